/*
 * Looks a typed query up among planets, constellations, stars, deep-sky objects, comets and
 * asteroids, and on request in an online service. searchFor copies names and paths into a Run,
 * whose scans go through the sections on the background queue and post entries to the main loop in
 * batches. A posted closure acts only while its generation is the present one, so a superseded
 * search adds nothing. Star, deep-sky and comet files are read into folded indexes that successive
 * runs share. Completion is announced when both the local and the online half have ended.
 */
#include "catalogues/CatalogSearch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <set>
#include <span>

#include "catalogues/CatalogPlace.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "formats/CometAsteroidRecords.h"
#include "formats/DeepSkyRecords.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/TextCompare.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// Decides between the cheap byte comparison and TextCompare::fold: texts without a byte of 0x80 or
// above need only their A-Z lowered.
bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of the folded needle in an ASCII text compared without case; npos when absent.
std::size_t findAsciiFolded(std::string_view text, std::string_view foldedNeedle, bool atStartOnly) {
  // Also keeps the unsigned subtraction on the next line from wrapping when the needle is the
  // longer one.
  if (foldedNeedle.size() > text.size()) return std::string_view::npos;
  const std::size_t last = atStartOnly ? 0 : text.size() - foldedNeedle.size();
  // With atStartOnly the loop runs for i = 0 alone. An empty needle would match at 0, which is why
  // the callers refuse an empty query first.
  for (std::size_t i = 0; i <= last; ++i) {
    std::size_t j = 0;
    while (j < foldedNeedle.size() && lowerAscii(text[i + j]) == foldedNeedle[j]) ++j;
    if (j == foldedNeedle.size()) return i;
  }
  return std::string_view::npos;
}

// Strips characters of a set, not a prefix: "sao 123" with the set "sao " gives "123". A text made
// of these characters alone gives the empty string.
std::string trimmedOf(std::string_view text, std::string_view characters) {
  std::size_t b = text.find_first_not_of(characters);
  if (b == std::string_view::npos) return {};
  std::size_t e = text.find_last_not_of(characters);
  return std::string(text.substr(b, e - b + 1));
}

std::string withoutCharacters(std::string_view text, std::string_view characters) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (characters.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

// Fixed records read front to back in large blocks (one read per block, not per
// record). A short last record ends the stream.
class RecordStream {
 public:
  // A start record is reached by offset alone, without reading what precedes it. An empty path or
  // a failed open leaves fd_ at -1, and next() then reports the end at once.
  RecordStream(const std::string& path, std::size_t recordSize, uint64_t firstRecord = 0)
      : recordSize_(recordSize), offset_(firstRecord * recordSize) {
    if (!path.empty()) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    buffer_.resize(recordSize_ * kRecordsPerBlock);
  }
  ~RecordStream() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;

  bool isOpen() const { return fd_ >= 0; }

  // The next whole record; an empty span at the end of the file or on a read error.
  std::span<const uint8_t> next() {
    // Both positions start at 0, so the first call fills the buffer. The returned span points into
    // that buffer and holds only until the next call, which may overwrite it.
    if (position_ + recordSize_ > length_ && !fill()) return {};
    std::span<const uint8_t> record(buffer_.data() + position_, recordSize_);
    position_ += recordSize_;
    return record;
  }

 private:
  static constexpr std::size_t kRecordsPerBlock = 2048;

  bool fill() {
    if (fd_ < 0) return false;
    std::size_t got = 0;
    // pread may deliver less than was asked, so reading goes on until the block is full or the
    // file ends.
    while (got < buffer_.size()) {
      ssize_t n = ::pread(fd_, buffer_.data() + got, buffer_.size() - got, static_cast<off_t>(offset_ + got));
      // A signal interrupted the read before any byte came; it is simply repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Keeps whole records only. With records of 100 bytes and 250 bytes read, 200 are kept and
    // offset_ moves by 200; the next fill sees the 50 left over, rounds them down to 0 and ends
    // the stream.
    got -= got % recordSize_;
    offset_ += got;
    position_ = 0;
    length_ = got;
    return got > 0;
  }

  int fd_ = -1;
  std::size_t recordSize_;
  uint64_t offset_;
  std::vector<uint8_t> buffer_;
  std::size_t position_ = 0, length_ = 0;
};

// The fields that entries of all sections have in common; callers add their own. index means a
// body index for "P", the constellation's id for "C", a record number for "S", "D", "K" and "A",
// and the name code for "W".
Value foundEntry(const char* kind, int64_t index, std::string name) {
  Value::Dictionary d;
  d.set("objectKind", kind);
  d.set("index", index);
  d.set("visibleToObserver", true);
  d.set("name", std::move(name));
  return Value(std::move(d));
}

// The text by which online results are told apart: it decides which stored result a new one
// replaces, and nameCode is computed from it.
std::string identifierOf(const Value& result) { return result["objectDisplay"]["explainText"].toString(); }

}  // namespace

// ---------------------------------------------------------------------------
// CatalogSearchQuery

CatalogSearchQuery::CatalogSearchQuery(std::string_view query) {
  const std::string trimmed = trimmedOf(query, " \t\r\n");
  asciiQuery_ = isAscii(trimmed);
  // folded_ has to be ready before the numberCatalogue calls below, which all read it.
  folded_ = asciiQuery_ ? std::string(trimmed) : TextCompare::fold(trimmed);
  if (asciiQuery_) std::transform(folded_.begin(), folded_.end(), folded_.begin(), lowerAscii);
  // Designations are compared without slashes and blanks, so "c/1995 o1" is kept here as
  // "c1995o1".
  foldedWithoutSlashes_ = withoutCharacters(folded_, "/ ");

  // Asteroid names are compared in capitals without blanks and hyphens: "ab-1 c" becomes "AB1C".
  // Bytes outside a-z stay as they are.
  asteroidQuery_ = withoutCharacters(trimmed, " -");
  for (char& c : asteroidQuery_)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

  sao_ = numberCatalogue("sao", "sao ");
  hd_ = numberCatalogue("hd", "hd ");
  hip_ = numberCatalogue("hip", "hip ");
  messier_ = numberCatalogue("m", "m ");
  ngc_ = numberCatalogue("ngc", "ngc ");
  ic_ = numberCatalogue("ic", "ic ");
  pgc_ = numberCatalogue("pgc", "pgc ");
}

// Tells whether the query can name a number of one catalogue and which digits it gives. "ngc 22"
// applies to "ngc" with "22" but not to "m", since it has letters and another beginning; a bare
// "22" applies to each catalogue. "mars" does apply to "m", with "ars", which then matches no
// decimal number.
CatalogSearchQuery::NumberCatalogue CatalogSearchQuery::numberCatalogue(const char* prefix, const char* trimmed) const {
  NumberCatalogue n;
  n.prefix = prefix;
  bool hasLetters = false;
  // Bytes from 0x80 belong to characters outside ASCII and count as letters, so such a query isn't
  // taken for a bare number.
  for (unsigned char c : folded_)
    if (std::isalpha(c) || c >= 0x80) hasLetters = true;
  n.digits = trimmedOf(folded_, trimmed);
  // A query of the prefix alone names no number: it must not list the whole catalogue.
  n.applies = !n.digits.empty() && (!hasLetters || folded_.starts_with(prefix));
  return n;
}

// Compares decimal text, so 1234 starts with "12" but not with "23". Zero stands for no number in
// that catalogue and matches nothing.
bool CatalogSearchQuery::numberStartsWith(uint32_t number, const std::string& digits) {
  if (number == 0) return false;
  // The largest 32-bit number has ten digits, so to_chars always has room. It writes no
  // terminator; the view's length comes from the returned end.
  char text[16];
  auto [end, ec] = std::to_chars(text, text + sizeof text, number);
  std::string_view decimal(text, static_cast<std::size_t>(end - text));
  return decimal.starts_with(digits);
}

bool CatalogSearchQuery::containedIn(std::string_view text) const {
  if (folded_.empty() || text.empty()) return false;
  // An ASCII text is compared in place without an allocation. A folded query that holds other
  // characters can't be found in it, and the byte comparison says so by itself.
  if (isAscii(text)) return findAsciiFolded(text, folded_, false) != std::string_view::npos;
  return TextCompare::fold(text).find(folded_) != std::string::npos;
}

bool CatalogSearchQuery::prefixOf(std::string_view text) const {
  if (folded_.empty() || text.empty()) return false;
  if (isAscii(text)) return findAsciiFolded(text, folded_, true) == 0;
  return TextCompare::fold(text).starts_with(folded_);
}

// One star can match under several catalogues: the query "12" on SAO 12, HD 1234 and HIP 5 gives
// "SAO 12" and "HD 1234".
std::vector<std::string> CatalogSearchQuery::starNumberNames(const Numbers& n) const {
  std::vector<std::string> names;
  const std::pair<const NumberCatalogue*, uint32_t> tests[] = {{&sao_, n.sao}, {&hd_, n.hd}, {&hip_, n.hip}};
  // In the same order as tests above; the loop pairs them by position.
  static const char* const kPrefixes[] = {"SAO ", "HD ", "HIP "};
  for (int k = 0; k < 3; ++k) {
    const auto& [catalogue, number] = tests[k];
    if (catalogue->applies && numberStartsWith(number, catalogue->digits))
      names.push_back(kPrefixes[k] + std::to_string(number));
  }
  return names;
}

// Like starNumberNames, but prefix and number stay apart, because the deep-sky entries store the
// prefix as a field of its own. The pointers refer to string literals and stay valid after the
// call.
std::vector<std::pair<const char*, uint32_t>> CatalogSearchQuery::deepSkyNumberMatches(const DeepSkyNumbers& n) const {
  std::vector<std::pair<const char*, uint32_t>> found;
  const std::pair<const NumberCatalogue*, uint32_t> tests[] = {
      {&messier_, n.messier}, {&ngc_, n.ngc}, {&ic_, n.ic}, {&pgc_, n.pgc}};
  static const char* const kPrefixes[] = {"M", "NGC", "IC", "PGC"};
  for (int k = 0; k < 4; ++k) {
    const auto& [catalogue, number] = tests[k];
    if (catalogue->applies && numberStartsWith(number, catalogue->digits)) found.emplace_back(kPrefixes[k], number);
  }
  return found;
}

// Slashes and blanks are removed on both sides, so "c1995" finds "C/1995 O1". A query made of them
// alone matches nothing.
bool CatalogSearchQuery::designationMatches(std::string_view designation) const {
  if (foldedWithoutSlashes_.empty()) return false;
  const std::string stripped = withoutCharacters(designation, "/ ");
  if (stripped.empty()) return false;
  if (isAscii(stripped)) return findAsciiFolded(stripped, foldedWithoutSlashes_, false) != std::string_view::npos;
  return TextCompare::fold(stripped).find(foldedWithoutSlashes_) != std::string::npos;
}

// The index builders fold each text once with this, so that a search needs only plain finds. It
// must fold just as the constructor folds the query, or the two would no longer meet.
std::string CatalogSearchQuery::foldedText(std::string_view text) {
  if (!isAscii(text)) return TextCompare::fold(text);
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), lowerAscii);
  return folded;
}

// Folding an ASCII text lowers its letters and nothing else, so these agree with
// containedIn, prefixOf and designationMatches on the text before folding.
bool CatalogSearchQuery::containedInFolded(std::string_view folded) const {
  return !folded_.empty() && folded.find(folded_) != std::string_view::npos;
}

bool CatalogSearchQuery::prefixOfFolded(std::string_view folded) const {
  return !folded_.empty() && folded.starts_with(folded_);
}

bool CatalogSearchQuery::designationMatchesFolded(std::string_view foldedWithoutSlashes) const {
  return !foldedWithoutSlashes_.empty() && foldedWithoutSlashes.find(foldedWithoutSlashes_) != std::string_view::npos;
}

const CatalogSearchQuery::NumberCatalogue& CatalogSearchQuery::starCatalogue(StarCatalogue catalogue) const {
  return catalogue == kSao ? sao_ : catalogue == kHd ? hd_ : hip_;
}

// Turns "numbers whose decimal starts with these digits" into ranges that can be looked up in a
// sorted list. For "12" they are 12-12, 120-129, 1200-1299 and so on up to 1200000000-1299999999.
std::vector<std::pair<uint32_t, uint32_t>> CatalogSearchQuery::starNumberIntervals(StarCatalogue catalogue) const {
  std::vector<std::pair<uint32_t, uint32_t>> intervals;
  const NumberCatalogue& c = starCatalogue(catalogue);
  // A decimal never starts with 0 nor holds anything but digits.
  if (!c.applies || c.digits.size() > 10 || c.digits[0] == '0') return intervals;
  // At most ten digits get here, so 64 bits can't overflow. A value above the largest 32-bit
  // number, such as 9999999999, yields no range.
  uint64_t value = 0;
  for (char d : c.digits) {
    if (d < '0' || d > '9') return intervals;
    value = value * 10 + static_cast<uint64_t>(d - '0');
  }
  // The numbers of the digits followed by k more digits, k = 0, 1, ...
  constexpr uint64_t kLargest = 0xFFFFFFFFu;
  // The last range is cut at the largest 32-bit number: for "42" it is 4200000000-4294967295
  // instead of ending at 4299999999.
  for (uint64_t first = value, count = 1; first <= kLargest; first *= 10, count *= 10)
    intervals.emplace_back(static_cast<uint32_t>(first), static_cast<uint32_t>(std::min(first + count - 1, kLargest)));
  return intervals;
}

std::string CatalogSearchQuery::starNumberName(StarCatalogue catalogue, uint32_t number) const {
  static const char* const kPrefixes[] = {"SAO ", "HD ", "HIP "};
  const NumberCatalogue& c = starCatalogue(catalogue);
  // An empty name tells the caller that the number doesn't match the query.
  if (!c.applies || !numberStartsWith(number, c.digits)) return {};
  return kPrefixes[catalogue] + std::to_string(number);
}

// Cut to the length of the names in the asteroid index, which searchAsteroids compares with it. A
// query with characters outside ASCII has no key.
std::string CatalogSearchQuery::asteroidKey() const {
  if (!isAscii(asteroidQuery_)) return {};
  return asteroidQuery_.substr(0, 6);
}

// ---------------------------------------------------------------------------
// The record files' search texts, read and folded once per version of a file.

namespace {

// A file is read again when any of these changed (a new comet list replaces its file).
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;  // nanoseconds
  bool operator==(const FileVersion&) const = default;
};

// An empty path and a file that can't be examined both give nullopt, and CachedIndex then hands
// out no index.
std::optional<FileVersion> versionOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  // The nanoseconds tell two writes of the same size within one second apart, where the file
  // system records them.
  return FileVersion{st.st_dev, st.st_ino, st.st_size,
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// text is what the result row shows and folded is what the query is compared with; record is the
// position in the file.
struct FoldedText {
  uint32_t record = 0;
  std::string text, folded;
};

// What a star search needs of the star file, held in memory. Texts are scanned one by one, while
// the sorted number lists are searched by range.
struct StarIndex {
  std::vector<FoldedText> designations, names;  // the records that have one, in record order
  // {number, record} sorted, per catalogue (SAO, HD, HIP); 0 (none) left out.
  std::array<std::vector<std::pair<uint32_t, uint32_t>>, 3> numbers;
  // {record, HIP number} of the records whose HIP number other records share (the
  // components of one Hipparcos star), sorted by record.
  std::vector<std::pair<uint32_t, uint32_t>> sharedHip;

  // The HIP number of a record that shares it with others, else 0.
  uint32_t sharedHipOf(uint32_t record) const {
    // No entry of a record sorts before {record, 0}, so the search lands on that record's entry if
    // there is one.
    auto it = std::lower_bound(sharedHip.begin(), sharedHip.end(), std::pair<uint32_t, uint32_t>(record, 0));
    return it != sharedHip.end() && it->first == record ? it->second : 0;
  }

  static std::optional<StarIndex> build(const std::string& path) {
    StarIndex index;
    RecordStream file(path, StarRecord::kSize);
    if (!file.isOpen()) return std::nullopt;
    for (uint32_t i = 0;; ++i) {
      std::span<const uint8_t> bytes = file.next();
      if (bytes.empty()) break;
      std::optional<StarRecord> star = StarRecord::decode(bytes);
      // i has already counted this record: results refer to the position in the file, so one that
      // can't be decoded must still take up a number.
      if (!star) continue;
      if (!star->designation.empty())
        index.designations.push_back({i, star->designation, CatalogSearchQuery::foldedText(star->designation)});
      if (!star->name.empty()) index.names.push_back({i, star->name, CatalogSearchQuery::foldedText(star->name)});
      const uint32_t numbers[] = {star->sao, star->hd, star->hip};
      for (int k = 0; k < 3; ++k)
        if (numbers[k] != 0) index.numbers[k].emplace_back(numbers[k], i);
    }
    // searchStars finds the start of a range by binary search, and the neighbour test below relies
    // on equal HIP numbers standing side by side.
    for (auto& list : index.numbers) {
      std::sort(list.begin(), list.end());
      list.shrink_to_fit();
    }
    const auto& hips = index.numbers[CatalogSearchQuery::kHip];
    // A number is shared when the entry before or after holds it too. From {5, 1}, {7, 2}, {7, 9},
    // {8, 3} come {2, 7} and {9, 7}, now with the record first.
    for (std::size_t k = 0; k < hips.size(); ++k)
      if ((k > 0 && hips[k - 1].first == hips[k].first) || (k + 1 < hips.size() && hips[k + 1].first == hips[k].first))
        index.sharedHip.emplace_back(hips[k].second, hips[k].first);
    // The list was collected in order of HIP number; sharedHipOf searches it by record.
    std::sort(index.sharedHip.begin(), index.sharedHip.end());
    index.designations.shrink_to_fit();
    index.names.shrink_to_fit();
    return index;
  }
};

struct DeepSkySearchIndex {
  struct Object {
    bool valid = false;
    std::string name, foldedName;
    uint32_t messier = 0, ngc = 0, ic = 0, pgc = 0;
  };
  std::vector<Object> objects;  // one per record

  static std::optional<DeepSkySearchIndex> build(const std::string& path) {
    DeepSkySearchIndex index;
    RecordStream file(path, DeepSkyRecord::kSize);
    if (!file.isOpen()) return std::nullopt;
    for (;;) {
      std::span<const uint8_t> bytes = file.next();
      if (bytes.empty()) break;
      // Added before decoding, so that the position in objects equals the record number even after
      // a record that fails; such an object stays invalid and is skipped by the search.
      Object& o = index.objects.emplace_back();
      std::optional<DeepSkyRecord> object = DeepSkyRecord::decode(bytes);
      if (!object) continue;
      o.valid = true;
      // Folded before the next line moves the name out of the record.
      o.foldedName = CatalogSearchQuery::foldedText(object->name);
      o.name = std::move(object->name);
      o.messier = object->messier;
      o.ngc = object->ngc;
      o.ic = object->ic;
      o.pgc = object->pgc;
    }
    index.objects.shrink_to_fit();
    return index;
  }
};

struct CometIndex {
  struct Comet {
    std::string code, foldedCode, foldedName;  // foldedCode: without "/" and blanks
  };
  std::vector<Comet> comets;  // the records before the first that does not decode

  static std::optional<CometIndex> build(const std::string& path) {
    CometIndex index;
    RecordStream file(path, CometV2::kSize);
    if (!file.isOpen()) return std::nullopt;
    for (;;) {
      std::span<const uint8_t> bytes = file.next();
      if (bytes.empty()) break;
      std::optional<CometV2> comet = decodeCometV2(bytes);
      // Ending here, rather than skipping, keeps the position in comets equal to the record number
      // that searchComets reports.
      if (!comet) break;
      index.comets.push_back({comet->code, CatalogSearchQuery::foldedText(withoutCharacters(comet->code, "/ ")),
                              CatalogSearchQuery::foldedText(comet->name)});
    }
    return index;
  }
};

// Keeps the latest index of one file and builds it again when path or version differs. The mutex
// is held while building, so a second run waits and shares the result instead of reading the file
// too. A run that still uses an older index keeps it alive through its shared_ptr.
template <class Index>
class CachedIndex {
 public:
  // The index of the file as it is now; null when it cannot be opened.
  std::shared_ptr<const Index> of(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Taken before the file is read: if it is replaced meanwhile, the remembered version is the
    // older one and the next call builds again.
    std::optional<FileVersion> version = versionOf(path);
    if (!version) return nullptr;
    if (!index_ || path != path_ || !(*version == version_)) {
      std::optional<Index> built = Index::build(path);
      // A failed build leaves the cached index, its path and its version as they were.
      if (!built) return nullptr;
      index_ = std::make_shared<const Index>(std::move(*built));
      path_ = path;
      version_ = *version;
    }
    return index_;
  }

 private:
  std::mutex mutex_;
  std::string path_;
  FileVersion version_;
  std::shared_ptr<const Index> index_;
};

}  // namespace

// Held jointly by the catalogue and its runs, so a scan that outlasts the catalogue can still read
// its index.
struct CatalogSearch::Indexes {
  CachedIndex<StarIndex> stars;
  CachedIndex<DeepSkySearchIndex> deepSky;
  CachedIndex<CometIndex> comets;
};

// ---------------------------------------------------------------------------
// One search's scans, on the background queue.

struct CatalogSearch::Run {
  Run(uint64_t g, std::string_view text, std::shared_ptr<CatalogSearch*> o, std::shared_ptr<Indexes> i)
      : generation(g), query(text), owner(std::move(o)), indexes(std::move(i)) {}

  // Names and paths are filled in by searchFor before execute is queued and only read afterwards,
  // so they need no lock. The stop flag is what changes during the scan.
  const uint64_t generation;
  std::atomic<bool> stop{false};
  const CatalogSearchQuery query;
  // Points to the catalogue's own pointer, which its destructor sets to null; it is followed only
  // on the main loop.
  std::shared_ptr<CatalogSearch*> owner;
  std::shared_ptr<Indexes> indexes;
  std::vector<BodyName> bodies;
  std::vector<ConstellationNames> constellations;
  std::string starsPath, deepSkyPath, cometsPath, asteroidsPath, asteroidsIndexPath;
  std::string planetsName, constellationsName, starsName, deepSkyName, cometsName, asteroidsName;

  // Relaxed order is enough, since the flag guards no other data: results travel through the main
  // loop's queue.
  bool stopped() const { return stop.load(std::memory_order_relaxed); }

  // Runs f on the main loop when this run is still the owner's present search.
  void post(std::function<void(CatalogSearch&)> f) const {
    // Copies owner and generation instead of capturing this, because the run may be gone before
    // the main loop reaches the closure.
    Dispatch::main().async([owner = owner, generation = generation, f = std::move(f)] {
      CatalogSearch* search = *owner;
      if (search && search->generation_ == generation) f(*search);
    });
  }

  // A section's start or entries: dropped when they reach the main loop after the search
  // was stopped there, so that nothing joins the results once stopSearching returns,
  // however far the scan had got by then.
  void postFound(std::function<void(CatalogSearch&)> f) const {
    post([f = std::move(f)](CatalogSearch& s) {
      // post has already checked the generation, so run_, if set, is the run that sent this.
      if (s.run_ && s.run_->stopped()) return;
      f(s);
    });
  }

  // Entries of one section on their way to the main loop: the first entry at once
  // (the section appears), then in batches.
  class Section {
   public:
    // Announces the section even when nothing will be found in it. The section keeps a reference
    // to the run and must not outlive it.
    Section(const Run& run, const std::string& name) : run_(run), name_(name) {
      run_.postFound([name = name_](CatalogSearch& s) {
        if (s.delegate_) s.delegate_->catalogSearchIsNowSearching(name);
      });
    }
    void add(Value entry) {
      pending_.push_back(std::move(entry));
      ++count_;
      // For 600 entries the batches are 1, 256 and 256, and finish() sends the remaining 87.
      if (count_ == 1 || pending_.size() >= kBatch) flush();
    }
    std::size_t count() const { return count_; }
    // The section's end: what is pending joins the results; the delegate hears
    // of it unless the scan was stopped.
    void finish() {
      flush();
      if (run_.stopped()) return;
      run_.post([](CatalogSearch& s) {
        if (s.delegate_) s.delegate_->catalogSearchHasUpdated();
      });
    }

   private:
    static constexpr std::size_t kBatch = 256;
    void flush() {
      if (pending_.empty()) return;
      run_.postFound([name = name_, entries = std::move(pending_)](CatalogSearch& s) mutable {
        s.addSearchResult(std::move(entries), name);
      });
      // The move leaves the array in a state not to be relied on; this makes it empty for the next
      // batch.
      pending_.clear();
    }
    const Run& run_;
    std::string name_;
    Value::Array pending_;
    std::size_t count_ = 0;
  };

  // The order of the scans is the order in which local sections appear, since addSearchResult
  // appends them. Stopped scans return early, yet the end is still posted, so a search ended by
  // stopSearching reports its completion as well.
  void execute() {
    searchPlanets();
    searchConstellations();
    searchStars();
    searchDeepsky();
    searchComets();
    searchAsteroids();
    const uint64_t g = generation;
    post([g](CatalogSearch& s) { s.localSearchEnded(g); });
  }

  void searchPlanets() {
    if (stopped()) return;
    Section section(*this, planetsName);
    for (const BodyName& body : bodies) {
      if (query.containedIn(body.locName)) {
        Value entry = foundEntry("P", body.index, body.locName);
        // foundEntry always builds a dictionary, so the pointer isn't null here or in the other
        // scans.
        entry.asDictionary()->set("locName", body.locName);
        section.add(std::move(entry));
      }
      if (stopped()) break;
    }
    section.finish();
  }

  void searchConstellations() {
    if (stopped()) return;
    Section section(*this, constellationsName);
    for (const ConstellationNames& c : constellations) {
      // The first of the three texts that matches becomes the row's name, so a constellation is
      // listed once even when several match.
      const std::string* name = nullptr;
      if (query.containedIn(c.name))
        name = &c.name;
      else if (query.containedIn(c.usualName))
        name = &c.usualName;
      else if (query.containedIn(c.abreviation))
        name = &c.abreviation;
      if (name) {
        Value entry = foundEntry("C", c.id, *name);
        entry.asDictionary()->set("id", c.id);
        section.add(std::move(entry));
      }
      if (stopped()) break;
    }
    section.finish();
  }

  void searchStars() {
    if (stopped()) return;
    std::shared_ptr<const StarIndex> index = indexes->stars.of(starsPath);
    // Without a readable file the section isn't announced at all.
    if (!index) return;
    Section section(*this, starsName);
    // Per record: its designation, its name, then its SAO, HD and HIP numbers.
    struct Hit {
      uint32_t record;
      int order;
      std::string name;
    };
    std::vector<Hit> hits;
    for (const FoldedText& d : index->designations)
      if (query.containedInFolded(d.folded)) hits.push_back({d.record, 0, d.text});
    // A name has to begin with the query, while a designation may hold it anywhere.
    for (const FoldedText& n : index->names)
      if (query.prefixOfFolded(n.folded)) hits.push_back({n.record, 1, n.text});
    for (int k = 0; k < 3; ++k) {
      const auto catalogue = static_cast<CatalogSearchQuery::StarCatalogue>(k);
      const auto& numbers = index->numbers[k];
      for (auto [first, last] : query.starNumberIntervals(catalogue)) {
        // Starts at the first entry whose number is not below the range; the loop then walks on to
        // its last number, inclusive.
        auto it = std::lower_bound(numbers.begin(), numbers.end(), std::pair<uint32_t, uint32_t>(first, 0));
        for (; it != numbers.end() && it->first <= last; ++it) {
          std::string name = query.starNumberName(catalogue, it->first);
          if (!name.empty()) hits.push_back({it->second, 2 + k, std::move(name)});
        }
        if (stopped()) break;
      }
    }
    // The hits were gathered text by text and number by number; sorting brings them back to file
    // order with the rows of one star together. No two hits share both record and order, so the
    // result is unambiguous.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
      return a.record != b.record ? a.record < b.record : a.order < b.order;
    });
    // The components of one Hipparcos star are listed once under a text they share (its
    // name or HIP number): rows that read the same open the same star for the user.
    std::set<std::pair<uint32_t, std::string>> listedOfHip;
    for (Hit& hit : hits) {
      if (stopped()) break;
      // With records 10 and 11 both HIP 500, the query "hip 500" lists "HIP 500" once, for record
      // 10. Their designations, if they differ, both stay, because the text is part of the key.
      // Stars with a HIP number of their own skip the test.
      const uint32_t hip = index->sharedHipOf(hit.record);
      if (hip != 0 && !listedOfHip.emplace(hip, hit.name).second) continue;
      section.add(foundEntry("S", hit.record, std::move(hit.name)));
    }
    section.finish();
  }

  void searchDeepsky() {
    if (stopped()) return;
    std::shared_ptr<const DeepSkySearchIndex> index = indexes->deepSky.of(deepSkyPath);
    if (!index) return;
    Section section(*this, deepSkyName);
    for (std::size_t i = 0; i < index->objects.size(); ++i) {
      const DeepSkySearchIndex::Object& object = index->objects[i];
      if (!object.valid) continue;
      const auto record = static_cast<int64_t>(i);
      if (query.containedInFolded(object.foldedName)) section.add(foundEntry("D", record, object.name));
      // An object gets a row for its name and one for each matching number: messier 10 and ngc
      // 1045 under the query "10" give "M10" and "NGC1045".
      for (auto [prefix, number] : query.deepSkyNumberMatches({object.messier, object.ngc, object.ic, object.pgc})) {
        Value entry = foundEntry("D", record, prefix + std::to_string(number));
        entry.asDictionary()->set("prefix", prefix);
        entry.asDictionary()->set("componentLetter", "");
        section.add(std::move(entry));
      }
      if (stopped()) break;
    }
    section.finish();
  }

  void searchComets() {
    if (stopped()) return;
    std::shared_ptr<const CometIndex> index = indexes->comets.of(cometsPath);
    if (!index) return;
    Section section(*this, cometsName);
    // A comet found by its name is still listed under its code.
    for (std::size_t i = 0; i < index->comets.size(); ++i) {
      const CometIndex::Comet& comet = index->comets[i];
      // A comet found by its designation is not listed a second time for its name.
      if (query.designationMatchesFolded(comet.foldedCode) || query.containedInFolded(comet.foldedName))
        section.add(foundEntry("K", static_cast<int64_t>(i), comet.code));
      if (stopped()) break;
    }
    section.finish();
  }

  // Unlike the other files, the asteroid records aren't held in memory: a small index picks the
  // blocks to read, and only these are streamed from the file.
  void searchAsteroids() {
    if (stopped()) return;
    const std::optional<uint64_t> recordsSize = fileSize(asteroidsPath);
    if (!recordsSize) return;
    // The division leaves out an incomplete record at the end.
    const uint64_t nbAsteroids = *recordsSize / Asteroid::kSize;
    const std::string& normalised = query.asteroidQuery();
    const std::string key = query.asteroidKey();

    // The index: the first six folded characters of every thousandth name. The
    // names of the key lie from the last block whose first name is not after the
    // key, through every following block whose first name still begins with it.
    std::vector<uint8_t> index;
    if (auto bytes = readWholeFile(asteroidsIndexPath, 16u << 20)) index = std::move(*bytes);
    const std::size_t nbIndexes = index.size() / kAsteroidIndexEntrySize;
    std::size_t after = nbIndexes;
    for (std::size_t k = 0; k < nbIndexes; ++k) {
      std::optional<std::string> entry = decodeAsteroidIndexEntry(index, k);
      // A comparison of bytes, so the search for the block relies on index entries in ascending
      // byte order.
      if (entry && std::strcmp(entry->c_str(), key.c_str()) > 0) {
        after = k;
        break;
      }
      if (stopped()) return;
    }
    // With the entries "ABC", "CERESA", "CERESB", "DAV" and the key "CERES", after is 1 and
    // firstBlock 0, as names with the key may begin inside block 0. The loop below then moves
    // endBlock to 3, so blocks 0, 1 and 2 are read.
    const std::size_t firstBlock = after == 0 ? 0 : after - 1;
    std::size_t endBlock = after;  // exclusive
    while (!key.empty() && endBlock < nbIndexes) {
      std::optional<std::string> entry = decodeAsteroidIndexEntry(index, endBlock);
      if (!entry || !entry->starts_with(key)) break;
      ++endBlock;
    }
    // At least one block is read, also when the key sorts before the first entry or the index is
    // empty.
    endBlock = std::max(endBlock, firstBlock + 1);
    // Must come before the next line, where nbAsteroids - 1 would wrap around for an empty file.
    if (nbAsteroids == 0) return;
    const uint64_t first = std::min<uint64_t>(firstBlock * kAsteroidsPerIndexEntry, nbAsteroids - 1);
    const uint64_t last = std::min<uint64_t>(nbAsteroids, endBlock * kAsteroidsPerIndexEntry);

    RecordStream file(asteroidsPath, Asteroid::kSize, first);
    if (!file.isOpen()) return;
    Section section(*this, asteroidsName);
    // The stream starts at record first, so j stays the record number in the whole file.
    for (uint64_t j = first; j < last; ++j) {
      std::span<const uint8_t> bytes = file.next();
      if (bytes.empty()) break;
      std::optional<Asteroid> asteroid = decodeAsteroid(bytes);
      // The blocks hold other names too, so each one is tested against the whole query, not just
      // the six-character key.
      if (asteroid && !normalised.empty() && foldedAsteroidName(asteroid->name).find(normalised) != std::string::npos) {
        section.add(foundEntry("A", static_cast<int64_t>(j), asteroid->name));
        // Caps the section, as a short query can match a great many names.
        if (section.count() >= kMaximumAsteroidEntries) break;
      }
      if (stopped()) break;
    }
    section.finish();
  }
};

// ---------------------------------------------------------------------------
// CatalogSearch

CatalogSearch& CatalogSearch::sharedCatalog() {
  static std::atomic<CatalogSearch*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    return new CatalogSearch([] {
      // The sources are functions called anew for each search, so a file that has been replaced or
      // names that have changed are picked up by the next one.
      Sources sources;
      sources.bodies = [] {
        std::vector<BodyName> names;
        for (const SolarSystemCatalog::BodyName& b : SolarSystemCatalog::sharedCatalog().namesSnapshot())
          names.push_back({b.index, b.locName});
        return names;
      };
      sources.constellations = [] {
        std::vector<ConstellationNames> names;
        Value all = ConstellationsCatalog::sharedCatalog().constellations();
        for (const Value& c : all["allConstellations"].array())
          names.push_back(
              {c["id"].toInteger(), c["name"].toString(), c["usualName"].toString(), c["abreviation"].toString()});
        return names;
      };
      sources.starsPath = [] { return StarsCatalog::sharedCatalog().starSearchCataloguePath(); };
      sources.deepSkyPath = [] { return resourcePath(sharedResourceLookup(), "deepsky_search.bin"); };
      sources.cometsPath = [] { return CometCatalog::cometsElementsPath(); };
      sources.asteroidsPath = [] { return resourcePath(sharedResourceLookup(), "asteroids.bin"); };
      sources.asteroidsIndexPath = [] { return resourcePath(sharedResourceLookup(), "asteroidsIndex.bin"); };
      // Asks for the shared place at each call, so a horizon installed after the catalogue was
      // made is used.
      sources.altAzOfJ2000 = [](double ra, double de) { return CatalogPlace::shared().altAzOfJ2000(ra, de); };
      sources.settings = &SettingsManager::sharedManager();
      return sources;
    }());
  });
}

CatalogSearch::CatalogSearch(Sources sources)
    : sources_(std::move(sources)),
      indexes_(std::make_shared<Indexes>()),
      self_(std::make_shared<CatalogSearch*>(this)) {
  // Without settings, online results are neither loaded here nor written by storeSimbadSearch.
  if (!sources_.settings) return;
  Value stored = sources_.settings->objectForKey(kSimbadSearches);
  if (stored.isNull()) return;
  if (!stored.isArray()) {
    logLine("WARNING: stored online results (%s) are not a list; ignored", kSimbadSearches);
    return;
  }
  for (const Value& r : stored.array()) {
    if (!r.isDictionary() || identifierOf(r).empty()) {
      logLine("WARNING: a stored online result without identifier is ignored");
      continue;
    }
    // Takes the first ones up to the limit; storeSimbadSearch keeps the newest in front, so the
    // oldest are left out.
    if (simbadSearches_.size() < kMaximumStoredSimbadSearches) simbadSearches_.push_back(r);
  }
}

CatalogSearch::~CatalogSearch() {
  // The scan may outlast this object: the flag ends it early, and the null pointer set next turns
  // the closures it has already posted into no-ops. The requester must likewise lose its delegate
  // before this object goes.
  if (run_) run_->stop = true;
  *self_ = nullptr;
  if (simbadRequester_) simbadRequester_->setDelegate(nullptr);
}

void CatalogSearch::prepareSearch() {
  localSearchIsComplete_ = false;
  simbadSearchIsComplete_ = false;
  onlineLookupHasFailed_ = false;
  searchedResults_.clear();
  // No section name means that the search as a whole has started.
  if (delegate_) delegate_->catalogSearchIsNowSearching(std::nullopt);
}

void CatalogSearch::searchFor(const std::string& query) {
  if (run_) run_->stop = true;  // the previous scan ends at its next record
  ++generation_;                // and whatever it still posts is dropped
  if (simbadRequester_) {
    // Detached before it is stopped, so that the old lookup can't report into the new search.
    simbadRequester_->setDelegate(nullptr);
    simbadRequester_->stopSearching();
    simbadRequester_.reset();
  }
  prepareSearch();

  // Made after generation_ was raised, so that what this run posts passes the check.
  auto run = std::make_shared<Run>(generation_, query, self_, indexes_);
  run_ = run;
  // When no lookup is made, the online half counts as done at once; otherwise
  // sendSearchCompleteSignal would wait for an answer that doesn't come.
  if (sources_.onlineLookup && !run->query.isEmpty())
    simbadRequester_ = std::make_unique<SimbadRequester>(query, this, sources_.simbadServer);
  else
    simbadSearchIsComplete_ = true;

  // The sources are asked here, on the calling thread, and so is localized(); the background scan
  // works on the copies alone.
  if (sources_.bodies) run->bodies = sources_.bodies();
  if (sources_.constellations) run->constellations = sources_.constellations();
  auto path = [](const std::function<std::string()>& f) { return f ? f() : std::string(); };
  run->starsPath = path(sources_.starsPath);
  run->deepSkyPath = path(sources_.deepSkyPath);
  run->cometsPath = path(sources_.cometsPath);
  run->asteroidsPath = path(sources_.asteroidsPath);
  run->asteroidsIndexPath = path(sources_.asteroidsIndexPath);
  run->planetsName = localized("Planets");
  run->constellationsName = localized("Constellations");
  run->starsName = localized("Stars");
  run->deepSkyName = localized("Deep sky");
  run->cometsName = localized("Comets");
  run->asteroidsName = localized("Asteroids");
  // The closure shares ownership, so the run lives until its scan ends even if run_ is replaced or
  // reset.
  Dispatch::background().async([run] { run->execute(); });
}

// Returns to the idle state without telling the delegate: the raised generation also drops the
// run's closing message, and both halves are marked as ended.
void CatalogSearch::clearResults() {
  if (run_) run_->stop = true;
  ++generation_;  // whatever the scan still posts is dropped
  run_.reset();
  if (simbadRequester_) {
    simbadRequester_->setDelegate(nullptr);
    simbadRequester_->stopSearching();
    simbadRequester_.reset();
  }
  localSearchIsComplete_ = true;
  simbadSearchIsComplete_ = true;
  onlineLookupHasFailed_ = false;
  searchedResults_.clear();
}

// Leaves the generation as it is, so the run's closing message still arrives. Entries already
// listed stay, and an online lookup goes on.
void CatalogSearch::stopSearching() {
  if (run_) run_->stop = true;
}

void CatalogSearch::localSearchEnded(uint64_t generation) {
  if (generation != generation_) return;
  localSearchIsComplete_ = true;
  run_.reset();
  sendSearchCompleteSignal();
}

// Called at the end of each half; the one that ends last finds both flags set and sends the
// signal.
void CatalogSearch::sendSearchCompleteSignal() {
  if (localSearchIsComplete_ && simbadSearchIsComplete_ && delegate_) delegate_->catalogSearchIsComplete();
}

// Sections are known by their name: later batches join the existing one, and the first batch
// creates it. An empty batch creates nothing.
void CatalogSearch::addSearchResult(Value::Array entries, const std::string& sectionName) {
  if (entries.empty()) return;
  for (Value& section : searchedResults_) {
    if (section["sectionName"].toString() != sectionName) continue;
    Value::Dictionary* d = section.asDictionary();
    Value* found = d->find("foundObjects");
    if (!found || !found->isArray()) {
      d->set("foundObjects", Value(Value::Array{}));
      found = d->find("foundObjects");
    }
    Value::Array* list = found->asArray();
    for (Value& e : entries) list->push_back(std::move(e));
    return;
  }
  Value::Dictionary section;
  section.set("sectionName", sectionName);
  section.set("foundObjects", Value(std::move(entries)));
  // The online section goes to the top, however late its answer comes.
  if (sectionName == "Web")
    searchedResults_.insert(searchedResults_.begin(), Value(std::move(section)));
  else
    searchedResults_.push_back(Value(std::move(section)));
}

// Sums 255 · position · character, modulo 2^32. "AB" gives 255·0·65 + 255·1·66 = 16830.
int32_t CatalogSearch::nameCode(std::string_view identifier) {
  uint32_t code = 0;
  for (std::size_t k = 0; k < identifier.size(); ++k) {
    // signed char is spelled out because plain char is unsigned on some platforms, where bytes
    // from 0x80 would give another code. The sum is unsigned, so that its overflow is defined.
    const int32_t c = static_cast<signed char>(identifier[k]);
    code += 255u * static_cast<uint32_t>(k) * static_cast<uint32_t>(c);
  }
  return static_cast<int32_t>(code);
}

void CatalogSearch::simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) {
  // An answer from a requester that has since been replaced is ignored.
  if (&requester != simbadRequester_.get()) return;
  // Any other answer adds no entry but still ends the online half below.
  if (result.isDictionary()) {
    const std::string identifier = identifierOf(result);
    const int32_t code = nameCode(identifier);
    Value stored = result;
    Value::Dictionary* d = stored.asDictionary();
    d->set("index", static_cast<int64_t>(code));
    AltAz altAz{0.0f, 0.0f};
    if (sources_.altAzOfJ2000)
      altAz = sources_.altAzOfJ2000(result["rightAscension"].toDouble(), result["declination"].toDouble());
    d->set("altitude", altAz.alt);
    d->set("azimuth", altAz.az);
    // The entry carries the code as unsigned and the stored data as signed: -1 there is 4294967295
    // here. simbadObjectForIndex converts before it compares, so either form leads to the same
    // result.
    Value entry = foundEntry("W", static_cast<int64_t>(static_cast<uint32_t>(code)), identifier);
    // Takes a copy, since stored itself is moved into the list two lines below.
    entry.asDictionary()->set("simbadData", stored);
    addSearchResult(Value::Array{std::move(entry)}, "Web");
    storeSimbadSearch(std::move(stored));
  }
  simbadSearchIsComplete_ = true;
  sendSearchCompleteSignal();
}

void CatalogSearch::simbadRequesterHasFailed(SimbadRequester& requester) {
  if (&requester != simbadRequester_.get()) return;
  // Only a failure that wasn't to be expected is remembered; in both cases the online half ends,
  // so the search can complete.
  onlineLookupHasFailed_ = !requester.failureIsExpected();
  simbadSearchIsComplete_ = true;
  sendSearchCompleteSignal();
}

// Keeps the results newest first, each identifier once. Storing B again in the list A, B, C gives
// B, A, C; beyond the limit the oldest drops out. The whole list is then written to the settings.
void CatalogSearch::storeSimbadSearch(Value result) {
  if (!result.isDictionary()) return;
  const std::string identifier = identifierOf(result);
  auto same = std::find_if(simbadSearches_.begin(), simbadSearches_.end(),
                           [&](const Value& r) { return identifierOf(r) == identifier; });
  if (same != simbadSearches_.end()) simbadSearches_.erase(same);
  simbadSearches_.insert(simbadSearches_.begin(), std::move(result));
  if (simbadSearches_.size() > kMaximumStoredSimbadSearches) simbadSearches_.resize(kMaximumStoredSimbadSearches);
  if (sources_.settings) sources_.settings->setObject(kSimbadSearches, Value(simbadSearches_));
}

// Gives the result whose code has the same 32 bits as index, or a default Value when none has. The
// loop doesn't stop at a match, so among equal codes the one stored longest ago is returned.
Value CatalogSearch::simbadObjectForIndex(uint32_t index) const {
  Value found;
  for (const Value& r : simbadSearches_)
    if (static_cast<uint32_t>(r["index"].toInteger()) == index) found = r;
  return found;
}

}  // namespace velmora
