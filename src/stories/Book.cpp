/*
 * Reads a story's descriptor, builds its chapters for playing or for the table of contents, and
 * works out when the story suits the sky. The descriptor is cached and goes through
 * bookDescription(), which rereads it when the file in use changes. prepareToPlay() must fill the
 * chapter list before loadMedia() picks from it. The visibility methods form a chain: latitude
 * selects an entry, the date selects a mask in it, and the hour is tested against that mask.
 */
#include "stories/Book.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "stories/BookFolder.h"

namespace velmora {

namespace {

// Modification time of a file, seconds since 2001; nothing when it cannot be read.
std::optional<double> modificationDate(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // The nanoseconds are kept, so two changes within one second can still be told apart where the
  // file system records them.
  return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) * 1e-9 - kUnixEpochOffset;
}

// The descriptor at path as a dictionary; null (logged) otherwise.
Value readDescriptor(const std::string& path) {
  auto read = readPropertyListFile(path, Book::kMaximumDescriptorBytes);
  if (!read.ok()) return Value();
  if (!read.value().isDictionary()) {
    logLine("Warning story descriptor %s is not a dictionary", path.c_str());
    return Value();
  }
  return std::move(read).value();
}

bool idContains(const Value& descriptor, std::initializer_list<const char*> parts) {
  const Value& id = descriptor["id"];
  if (!id.isString()) return false;  // without an identity a book is nothing special
  // A match anywhere in the identity is enough: "21000" contains "1000" and so counts for that
  // part.
  for (const char* part : parts)
    if (id.string().find(part) != std::string::npos) return true;
  return false;
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The remainder of a negative number is negative in C++, hence the second step: -3 gives 21.
int modulo24(int v) { return ((v % 24) + 24) % 24; }

// A month or an hour of the descriptor within its range; the fallback (logged) otherwise.
int descriptorNumber(const Value& descriptor, const char* key, int low, int high, int fallback) {
  const Value& v = descriptor[key];
  const double n = v.toDouble(NAN);
  // NAN fails both comparisons, so a value without a number ends in the fallback. A fraction
  // within the range is cut off, 5.7 becoming 5.
  if (v.isNumber() && n >= low && n <= high) return int(n);
  logLine("Warning story %s: %s missing or outside %d..%d", descriptor["id"].string().c_str(), key, low, high);
  return fallback;
}

}  // namespace

// ------------------------------------------------------------------ creation

std::unique_ptr<Book> Book::create(const std::string& folder) {
  std::unique_ptr<Book> book(new Book(folder));
  // This first call fills the cache, and the identity and both story kinds are then taken from
  // that same reading.
  const Value& descriptor = book->bookDescription();
  if (!descriptor.isDictionary()) {
    logLine("Warning book folder %s holds no readable %s", folder.c_str(), kDescriptorName);
    return nullptr;
  }
  book->identifier_ = descriptor["id"].string();
  book->isTonightSkyDescription_ = isTonightStory(descriptor);
  book->isTutorial_ = isTutorialStory(descriptor);
  return book;
}

Book::Book(std::string folder) : bookFolder_(std::move(folder)) { level_ = kBookLevel; }

Book::~Book() {
  // The present chapter belongs to the list: let go of it before the list goes.
  setPresentMediaKeptElsewhere(nullptr);
}

std::unique_ptr<Book> Book::createTutorial(const std::string& language) {
  // A language other than "fr" gets the English tutorial.
  const char* name = language == "fr" ? "tutorialFR.vlr" : "tutorialEN.vlr";
  const std::string folder = Paths::bundle() + "/" + kTutorialFolder + "/" + name;
  return create(folder);
}

// Two letters suffice for the choice: "fr_CA" is cut to "fr".
std::unique_ptr<Book> Book::createTutorial() { return createTutorial(Locale::identifier().substr(0, 2)); }

std::string Book::description() const { return identity() + " " + cachedBookDescription_["title"].string(); }

// ------------------------------------------------------------------ descriptor

std::string Book::descriptorPath() const {
  // An index of 7 selects productDescription_7.xml. Values outside 1..12, such as the -1 set for
  // ordinary stories, select the usual descriptor.
  if (tonightSkyDescriptionIndex_ >= 1 && tonightSkyDescriptionIndex_ <= 12) {
    char name[40];
    std::snprintf(name, sizeof name, "productDescription_%d.xml", tonightSkyDescriptionIndex_);
    return bookFolder_ + "/" + name;
  }
  return bookFolder_ + "/" + kDescriptorName;
}

// The reference points at the cache, whose content a later call may replace. Callers that build
// chapters while walking through it take a copy.
const Value& Book::bookDescription() {
  const std::string path = descriptorPath();
  const std::optional<double> date = modificationDate(path);
  // Read again when another file is in use (tonight's sky) or the file changed.
  const bool stale = cachedBookDescription_.isNull() || path != cachedBookDescriptionPath_ ||
                     (date && *date > cachedBookDescriptionTimeStamp_);
  if (!stale) return cachedBookDescription_;
  Value read = readDescriptor(path);
  // The stored path and time stay as they were, so the next call finds the descriptor stale again
  // and makes another attempt.
  if (read.isNull() && !cachedBookDescription_.isNull()) {
    // A damaged replacement: the descriptor read before stays in use.
    logLine("Warning %s could not be read again; the story keeps its earlier descriptor", path.c_str());
    return cachedBookDescription_;
  }
  cachedBookDescription_ = std::move(read);
  cachedBookDescriptionPath_ = path;
  // Without a readable date 0 is stored, so a date after the start of 2001 counts as newer next
  // time.
  cachedBookDescriptionTimeStamp_ = date.value_or(0);
  return cachedBookDescription_;
}

Value Book::tableOfContent() {
  // The contents describe the whole book, so its own position is reset to the empty index that the
  // "orderIndex" entry also carries.
  setOrderIndex({});
  const Value descriptor = bookDescription();
  Value::Dictionary toc;
  for (const char* key : {"title", "subTitle", "abstract"})
    if (descriptor[key].isString()) toc.set(key, descriptor[key]);
  for (const char* key : {"coverIconRef", "coverImageRef"}) {
    if (!descriptor[key].isString()) continue;
    // An image whose path is not accepted is simply left out of the table.
    if (auto path = bookFilePath(bookFolder_, descriptor[key].string(), key)) toc.set(key, *path);
  }
  toc.set("orderIndex", Value(Value::Array{}));
  Value::Array entries;
  int n = 0;
  for (const Value& dictionary : descriptor["chapters"].array()) {
    std::unique_ptr<Chapter> chapter = Chapter::create(dictionary, bookFolder_);
    if (!chapter) continue;  // no entry and no position
    // Numbered after the check, so positions count only chapters that could be built. If the
    // second of three fails, the others get 0 and 1, the same places they take in chapters_ when
    // the book is prepared.
    chapter->setOrderIndex({n++});
    for (Value& e : chapter->tableOfContent()) entries.push_back(std::move(e));
  }
  toc.set("ToC", Value(std::move(entries)));
  return Value(std::move(toc));
}

// ------------------------------------------------------------------ playing

bool Book::prepareToPlay() {
  // The present chapter is owned by chapters_, so it is released before the list is cleared.
  setPresentMediaKeptElsewhere(nullptr);
  chapters_.clear();
  nbMedias_ = 0;
  leftOutChapterCount_ = 0;
  const Value descriptor = bookDescription();
  int n = 0;
  for (const Value& dictionary : descriptor["chapters"].array()) {
    // Counts every descriptor entry from 1, so the warning names the chapter's place in the file
    // and not its place in chapters_.
    ++n;
    StoryBuildProblem problem = StoryBuildProblem::kNone;
    std::unique_ptr<Chapter> chapter = Chapter::create(dictionary, bookFolder_, &problem);
    // A chapter that cannot be read is left out, as the table of contents leaves it out:
    // the rest of the story still plays.
    if (!chapter) {
      logLine("Warning book <%s> leaves out chapter %d: %s", description().c_str(), n,
              problem == StoryBuildProblem::kDamaged ? "a section list is missing or damaged" : "it is incomplete");
      ++leftOutChapterCount_;
      continue;
    }
    chapters_.push_back(std::move(chapter));
  }
  if (chapters_.empty()) {
    logLine("Warning book <%s> has no chapter to play: it cannot be played", description().c_str());
    return false;
  }
  nbMedias_ = unsigned(chapters_.size());
  return true;
}

void Book::releaseMediaAfterPlay() {
  if (chapters_.empty()) return;
  // Same order as in prepareToPlay: the present chapter is let go before its owner is emptied. The
  // count of left out chapters is kept.
  setPresentMediaKeptElsewhere(nullptr);
  chapters_.clear();
  nbMedias_ = 0;
}

bool Book::loadMedia(const std::vector<int>& orderIndex) {
  std::optional<int> index = indexAtLevel(orderIndex);
  if (!index) return false;
  // Only a change of chapter unloads the earlier one; loading another part of the same chapter
  // leaves it in place.
  if (presentMedia() && *index != playedMediaIndex_) presentMedia()->unload();
  playedMediaIndex_ = *index;
  Chapter* chapter = chapters_[std::size_t(*index)].get();
  setPresentMediaKeptElsewhere(chapter);
  // The book becomes the delegate before the base class loads, so that the chapter's reports
  // during loading already reach it.
  chapter->setDelegate(this);
  return MediaController::loadMedia(orderIndex);
}

float Book::duration() const {
  // Sums the prepared chapters, so the result is 0 before prepareToPlay and after
  // releaseMediaAfterPlay.
  float total = 0;
  for (const auto& chapter : chapters_) total += chapter->duration();
  return total;
}

// ------------------------------------------------------------------ live or couch

bool Book::isTonightStory(const Value& descriptor) { return idContains(descriptor, {"999"}); }
bool Book::isTutorialStory(const Value& descriptor) { return idContains(descriptor, {"0000", "1000"}); }

int Book::userLatitude(float latitudeDegrees) {
  // Converting NaN or infinity to int is undefined, so such a latitude is taken as the equator.
  if (!std::isfinite(latitudeDegrees)) return 0;
  // Rounds to the nearest ten: 48.85 gives 50, -45 gives -50, and 87 gives 90, which is then held
  // to 80.
  return std::clamp(roundHalfAway(double(latitudeDegrees) / 10.0) * 10, -80, 80);
}

int Book::userLatitude() { return userLatitude(GeolocationManager::sharedManager().presentLocationLatitude()); }

Value Book::visibilityForLatitude(const Value& descriptor, int roundedLatitude) {
  // The comparison is exact, so an entry must name a round ten to be found; an entry for 48 never
  // matches. The first match wins, and null means that the story has none for this latitude.
  for (const Value& entry : descriptor["visibilityLatitude"].array())
    if (entry["latitude"].isNumber() && entry["latitude"].toDouble() == double(roundedLatitude)) return entry;
  return Value();
}

Value Book::visibilityForLatitude(const Value& descriptor) { return visibilityForLatitude(descriptor, userLatitude()); }

int Book::halfMonthIndex(Date date, const TimeZone& zone) {
  const DateComponents c = Calendar(zone).components(date);
  // Gives 0..23, two per month: 14 March is 2 * 2 + 0 = 4 and 15 March is 5.
  return 2 * (c.month - 1) + (c.day > 14 ? 1 : 0);
}

int Book::presentMonthIndex() { return halfMonthIndex(Clock::current()->now(), presentZone()); }

std::optional<std::string> Book::halfMonthMask(const Value& visibilityEntry, int halfMonth) {
  const Value::Array& masks = visibilityEntry["visibilityHours"].array();
  // The sign is tested first, because a negative index converted to size_t would become huge.
  if (halfMonth < 0 || std::size_t(halfMonth) >= masks.size()) {
    logLine("Warning no visibility mask for half month %d at latitude %g", halfMonth,
            visibilityEntry["latitude"].toDouble());
    return std::nullopt;
  }
  const Value& mask = masks[std::size_t(halfMonth)];
  const std::string& text = mask.string();
  // visibleStretch and maskShowsHour rely on this form: one character per hour, index 0 being
  // midnight.
  if (!mask.isString() || text.size() != 24 || text.find_first_not_of("01") != std::string::npos) {
    logLine("Warning visibility mask %d at latitude %g is not 24 characters 0 or 1", halfMonth,
            visibilityEntry["latitude"].toDouble());
    return std::nullopt;
  }
  return text;
}

std::optional<Book::Stretch> Book::visibleStretch(const std::string& mask, int shift) {
  if (mask.size() != 24) return std::nullopt;
  std::optional<int> start, stop;
  // Looks for changes between neighbouring hours around the clock. Step 0 compares hour 0 with
  // itself and finds nothing; step 24 compares hour 23 with hour 0. With ones at 18..23, that last
  // step sets stop to (24 + 23) % 24 = 23.
  for (int i = 0; i <= 24; ++i) {
    const char before = mask[std::size_t(i == 0 ? 0 : (i - 1) % 24)];
    const char at = mask[std::size_t(i % 24)];
    if (before == '1' && at == '0') stop = (i + 23) % 24;  // the last visible hour
    if (before == '0' && at == '1') start = i;             // the first visible hour
  }
  // A mask of equal characters has no change to find and so gives no stretch.
  if (!start || !stop) return std::nullopt;
  // The shift may carry an end past midnight: 20..3 with a shift of 1 becomes 21..4. A start found
  // at step 24 is also brought back to 0 here.
  return Stretch{modulo24(*start + shift), modulo24(*stop + shift)};
}

bool Book::stretchHoldsHour(Stretch s, int h) {
  // Both ends belong to the stretch. For 20..3 the last line accepts 22 and 3 and refuses 12.
  if (s.stop > s.start) return s.start <= h && h <= s.stop;
  if (s.stop == s.start) return h == s.stop;
  return h >= s.start || h <= s.stop;  // past midnight
}

bool Book::maskShowsHour(const std::string& mask, int hour, int shift) {
  // Uniform masks are answered first, since visibleStretch cannot describe them; the shift makes
  // no difference to them.
  if (mask == std::string(24, '1')) return true;
  if (mask == std::string(24, '0')) return false;
  std::optional<Stretch> stretch = visibleStretch(mask, shift);
  return stretch && stretchHoldsHour(*stretch, hour);
}

int Book::daylightSavingShift() {
  const Value name = SettingsManager::sharedManager().objectForKey("TimeZone");
  // Without a time zone name in the settings, or with an unknown one, no shift is applied.
  if (!name.isString()) return 0;
  std::optional<TimeZone> zone = TimeZone::named(name.string());
  if (!zone) return 0;
  // Whole hours, rounded down: 3600 s gives 1 and 1800 s gives 0.
  return int(std::floor(zone->daylightSavingTimeOffset(Clock::current()->now()) / 3600.0));
}

TimeZone Book::presentZone() {
  if (std::optional<TimeZone> zone = TimeZone::named(GeolocationManager::sharedManager().presentTimeZoneName()))
    return *zone;
  return TimeZone::device();
}

bool Book::canBeReadInRealTimeAt(Date now, float latitude, const TimeZone& zone) {
  // Tutorials are readable at all times and need no visibility data. For other stories a missing
  // entry or an unusable mask means no.
  if (isTutorial_) return true;
  const Value entry = visibilityForLatitude(bookDescription(), userLatitude(latitude));
  if (entry.isNull()) return false;
  std::optional<std::string> mask = halfMonthMask(entry, halfMonthIndex(now, zone));
  if (!mask) return false;
  return maskShowsHour(*mask, Calendar(zone).components(now).hour, daylightSavingShift());
}

bool Book::bookCanBeReadInRealTime() {
  return canBeReadInRealTimeAt(Clock::current()->now(), GeolocationManager::sharedManager().presentLocationLatitude(),
                               presentZone());
}

Date Book::bestDateAt(Date now, const TimeZone& zone) {
  const Calendar calendar(zone);
  DateComponents c = calendar.components(now);
  if (isTonightSkyDescription_) {
    c.hour = 24;  // the coming midnight
  } else {
    const Value& descriptor = bookDescription();
    // The year stays that of now, so the date found may already be past. Without a usable month
    // the present one is kept.
    c.month = descriptorNumber(descriptor, "bestMonth", 1, 12, c.month);
    // Day 15 exists in every month, whereas keeping today's 31 would not fit a best month of
    // February.
    c.day = 15;
    c.hour = descriptorNumber(descriptor, "bestHour", 0, 23, 22);
  }
  c.minute = 0;
  c.second = 0;
  return calendar.date(c);
}

// The map reads its date as clock time at the present place in the device's
// calendar: the best hour is built there.
Date Book::bestDate() { return bestDateAt(Clock::current()->now(), TimeZone::device()); }

int Book::skyDescriptionIndex(double localSiderealTimeDegrees) {
  // Fifteen degrees of sidereal time make one hour.
  double t = localSiderealTimeDegrees / 15.0;
  if (!std::isfinite(t)) t = 0;
  const double hours = std::floor(t);
  const double minutes = std::floor((t - hours) * 60.0);
  // Drops the seconds, so the index changes only at whole minutes.
  t = hours + minutes / 60.0;
  // One index spans two sidereal hours. At 90 degrees t is 6 and 3 - 1.82769 rounds to 1; at 0
  // degrees the value rounds to -2, which wraps to 10.
  const int v = roundHalfAway(t * 0.5 - 1.82769);
  const int index = ((v % 12) + 12) % 12;
  // At 60 degrees the value rounds to 0, which is returned as 12, keeping the result within the
  // 1..12 that descriptorPath() accepts.
  return index == 0 ? 12 : index;
}

int Book::skyDescriptionIndex() { return skyDescriptionIndex(TimeManager::sharedManager().localSiderealTime()); }

void Book::computeTonightSkyDescriptionIndex() {
  // Changing the index changes descriptorPath(), so the next bookDescription() call sees another
  // path and reads that file.
  tonightSkyDescriptionIndex_ = isTonightSkyDescription_ ? skyDescriptionIndex() : -1;
}

}  // namespace velmora
