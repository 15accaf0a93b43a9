/*
 * Turns product and story descriptors, numbers and hours into the short texts the shop rows show.
 * The functions keep no state apart from two date formatters, and a missing or mistyped field
 * leads to a shorter or default text, not an error. storyVisibilityText combines several of them:
 * the place first, then a phrase chosen from the half month's mask of hours.
 */
#include "shopmenus/ShopTexts.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localized.h"
#include "stories/Book.h"

namespace velmora {

// Units are decimal and the division cuts off: 1999 gives "1 Kb. ", 999999 gives "999 Kb. " and
// 1000000 gives "1 Mb. ". The closing space separates it from the text that follows.
std::string packageSizeText(uint64_t bytes) {
  char text[64];
  if (bytes < 1000)
    std::snprintf(text, sizeof text, "%llu bytes. ", static_cast<unsigned long long>(bytes));
  else if (bytes <= 999999)
    std::snprintf(text, sizeof text, "%llu Kb. ", static_cast<unsigned long long>(bytes / 1000));
  else
    std::snprintf(text, sizeof text, "%llu Mb. ", static_cast<unsigned long long>(bytes / 1000000));
  return text;
}

std::string productVersionText(const Value& version, int versionStatus, int productState) {
  // Versions are UTC stamps: read and shown in UTC, so the day shown is the one written.
  static const DateFormatter reader("yyyy-MM-dd'T'HH:mm:ss+00:00", TimeZone::utc());
  static const DateFormatter shortDate("M/d/yy", TimeZone::utc());
  std::string date;
  if (version.isString())
    if (std::optional<Date> d = reader.date(version.string())) date = shortDate.string(*d);
  // A waiting update is tested first, so it wins even over a package already on the device. An
  // unreadable version leaves the date empty but keeps the words.
  if (versionStatus == 1) return "Update available " + date + " ";
  // Only a whole package on the device is up to date; any other is still to be fetched.
  if (productState == 3) return "Up-to-date (" + date + ") ";
  return "Available " + date + " ";
}

// Returns a reference to the descriptor or to an entry inside it, so the descriptor has to outlive
// the result.
const Value& shopTextsForLocale(const Value& descriptor, const std::string& locale) {
  if (locale == "en") return descriptor;
  const Value& localization = descriptor["localization"];
  if (!localization.isDictionary()) return descriptor;
  const Value& entry = localization[locale];
  return entry.isDictionary() ? entry : descriptor;
}

std::string userLanguageCode() {
  const std::string id = Locale::identifier();
  // "fr_CA" gives "fr"; without an underscore the whole identifier is kept.
  return id.substr(0, id.find('_'));
}

std::string storyLanguage(const std::string& locale) { return locale == "fr" ? "French" : "English"; }

std::string storyPlaceText(double longitude, double latitude) {
  char text[64];
  // The sign becomes a letter and the degrees are rounded: -73.6 and 45.5 give "74°W 46°N • ".
  std::snprintf(text, sizeof text, "%d°%s %d°%s • ", int(std::lround(std::fabs(longitude))), longitude >= 0 ? "E" : "W",
                int(std::lround(std::fabs(latitude))), latitude >= 0 ? "N" : "S");
  return text;
}

std::string bestHourString(int hour) {
  // 24 is accepted because storyVisibilityText passes the hour after the last one, which is 24
  // when the stretch stops at 23.
  if (hour == 0 || hour == 24) return localized("Midnight");
  char text[16];
  if (hour < 12)
    std::snprintf(text, sizeof text, "%dAM", hour);
  else if (hour == 12)
    std::snprintf(text, sizeof text, "12PM");
  else
    std::snprintf(text, sizeof text, "%dPM", hour - 12);
  return text;
}

std::string storyVisibilityText(const Value& visibilityEntry, int halfMonth, int hour, int shift, double longitude,
                                double latitude) {
  std::string text = storyPlaceText(longitude, latitude);
  if (!visibilityEntry.isDictionary()) return text;
  const Value& hours = visibilityEntry["visibilityHours"];
  // The same mask as the live check reads: the one of the present half month.
  if (!hours.isArray() || halfMonth < 0 || std::size_t(halfMonth) >= hours.size()) return text;
  const std::optional<std::string> mask = Book::halfMonthMask(visibilityEntry, halfMonth);
  if (!mask) return text;
  // Full and empty masks are answered before a stretch is sought, so these two answers do not
  // depend on shift.
  if (*mask == std::string(24, '1')) return text + localized("All night long");
  if (*mask == std::string(24, '0')) return text + localized("Not visible tonight");
  const std::optional<Book::Stretch> stretch = Book::visibleStretch(*mask, shift);
  if (!stretch) return text;
  if (Book::stretchHoldsHour(*stretch, hour)) return text + localized("Now in the sky");
  // The stop hour is itself still visible, hence the + 1 for a range: start 21 and stop 23 read
  // "9PM → Midnight", while a single hour 21 reads just "9PM".
  if (stretch->start == stretch->stop) return text + bestHourString(stretch->stop);
  // The place ends with its bullet and one space.
  return text + bestHourString(stretch->start) + " → " + bestHourString(stretch->stop + 1);
}

std::string difficultyText(const Value& ranking) {
  // A ranking that is not a number becomes -1 and, like 2 and above, reads "Advanced".
  const long long r = ranking.isNumber() ? ranking.toInteger() : -1;
  return localized(r == 0 ? "Beginners" : r == 1 ? "Intermediate" : "Advanced");
}

std::string storyCoverImageName(const Value& descriptor) {
  std::string id = descriptor["id"].isString() ? descriptor["id"].string() : "";
  if (descriptor["language"].isString() && descriptor["language"].string() == "French") {
    // A French story shows the cover of its English twin.
    const std::string french = std::string(kStoryIdentifierPrefix) + "1",
                      english = std::string(kStoryIdentifierPrefix) + "0";
    // Only the one digit after the prefix changes, at its first occurrence; the rest of the
    // identifier stays.
    if (auto at = id.find(french); at != std::string::npos) id.replace(at, french.size(), english);
  }
  return id + ".jpg";
}

// The reference's first character lands where storyCoverImageName looks for the "1" of a French
// story.
std::string storyIdentifierForReference(const std::string& reference) { return kStoryIdentifierPrefix + reference; }

}  // namespace velmora
