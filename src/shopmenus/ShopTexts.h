#pragma once
// The texts of the downloads and stories lists, worked out from a product's shop
// descriptor and the present place and hour, apart from the cells that show them.
//
// Contents
//   packageSizeText        "999 bytes. ", "1 Kb. ", "999 Kb. ", "1 Mb. " (integer divisions)
//   productVersionText     "Update available <date> ", "Up-to-date (<date>) " (package
//                          whole on the device) or "Available <date> " (not yet, or
//                          not wholly, fetched); the date of "Version" in the short
//                          style, "" when it does not read
//   shopTextsForLocale     the descriptor's "localization" entry of a language, or the
//                          descriptor itself ("en", no such entry, no "localization")
//   userLanguageCode       "fr" of the locale identifier "fr_FR"
//   storyLanguage          "French" for "fr", "English" for any other language
//   storyPlaceText         "2°W 49°N • ": whole degrees without sign, E/W then N/S
//   bestHourString         "Midnight" (0, 24), "11AM", "12PM", "1PM"
//   storyVisibilityText    the place, then "All night long", "Not visible tonight",
//                          "Now in the sky", one hour, or "8PM → Midnight", after "• "
//   difficultyText         "Beginners" (0), "Intermediate" (1), "Advanced" (else)
//   storyCoverImageName    "<id>.jpg"; a French story takes its English twin's cover
//   storyIdentifierForReference   the product identifier a story reference names
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace velmora {

inline constexpr char kVelmoraSharePackageId[] = "com.velmora.extensions.velmoraShare";
// The id content servers list the same package under too; either one is the package.
inline constexpr char kVelmoraSharePackageListedId[] = "dravo.velmora2.extensions.velmoraShare";
inline constexpr char kStoryIdentifierPrefix[] = "com.velmora.stories.";

std::string packageSizeText(uint64_t bytes);
// `versionStatus` and `productState` as Product reports them.
std::string productVersionText(const Value& version, int versionStatus, int productState);
const Value& shopTextsForLocale(const Value& descriptor, const std::string& locale);
std::string userLanguageCode();
std::string storyLanguage(const std::string& locale);
std::string storyPlaceText(double longitude, double latitude);
std::string bestHourString(int hour);
// `halfMonth` is the present half month (0..23, Book::halfMonthIndex), whose mask is read.
// `hour` is the present local hour, `shift` the daylight-saving hours in force.
std::string storyVisibilityText(const Value& visibilityEntry, int halfMonth, int hour, int shift, double longitude,
                                double latitude);
std::string difficultyText(const Value& ranking);
std::string storyCoverImageName(const Value& descriptor);
std::string storyIdentifierForReference(const std::string& reference);

}  // namespace velmora
