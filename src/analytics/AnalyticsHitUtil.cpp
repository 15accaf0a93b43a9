/*
 * Gathers the facts an analytics hit carries about the device and turns identifiers into hashes.
 * Language and country come from the locale environment variables: splitLocale takes a name apart,
 * localeName picks the variable, and the public methods lower the case and apply the fallbacks.
 * userAgentString joins these with what uname reports. The only state kept here is the main
 * screen's size, which a host must set before systemScreenResolution gives anything but "0x0". The
 * sampling hash decodes UTF-8 first and then walks the text backwards.
 */
#include "analytics/AnalyticsHitUtil.h"

#include <sys/utsname.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analytics/AnalyticsLogger.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {
namespace {

// What the host told of the main screen; made afresh with the other shared instances.
struct MainScreenSize {
  // Two separate atomics, both zero until setMainScreenSize stores a size; zero stands for "not
  // known".
  std::atomic<double> width{0.0}, height{0.0};
};

// The screen methods call this for each access and keep no reference to the instance.
MainScreenSize& mainScreenSize() {
  static std::atomic<MainScreenSize*> slot{nullptr};
  return SharedInstances::obtain(slot, [] { return new MainScreenSize; });
}

std::string lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 0x7F would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "en_US.UTF-8@euro" -> {"en", "US"}; "C" and "POSIX" name no language.
bool splitLocale(std::string_view name, std::string& language, std::string& country) {
  size_t cut = name.find_first_of(".@");
  // Cutting the encoding and modifier first lets "C.UTF-8" be recognised as "C" on the next line.
  if (cut != std::string_view::npos) name = name.substr(0, cut);
  if (name.empty() || name == "C" || name == "POSIX") return false;
  size_t sep = name.find_first_of("_-");
  language = std::string(name.substr(0, sep));
  // Without a separator the substr above has taken the whole name, so "de" gives the language "de"
  // and an empty country.
  country = sep == std::string_view::npos ? std::string() : std::string(name.substr(sep + 1));
  return !language.empty();
}

// The first variable that is set and not empty wins, so LC_ALL overrides LANG. With none set the
// result is empty, which splitLocale refuses.
std::string localeName() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return {};
}

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<uint32_t> codePoints(std::string_view s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0 && c < 0xF8) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    // A continuation byte without a lead, or a byte from 0xF8 up, costs one replacement character
    // and one step, so decoding picks up again at the next byte.
    if (c >= 0x80 && (c < 0xC0 || c >= 0xF8)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + static_cast<size_t>(extra) >= s.size()) {  // truncated sequence at the end
      out.push_back(0xFFFD);
      break;
    }
    // Each following byte adds its low six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
    // 0xE9.
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Code points that join the character before them (combining marks, variation
// selectors, joiners), so that a base and its marks form one composed sequence.
bool extendsPrevious(uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
         cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

}  // namespace

// Only the first entry counts; the rest of the list is ignored.
std::string AnalyticsHitUtil::systemLanguageFromLanguages(const std::vector<std::string>& languages) {
  if (languages.empty()) return "en";
  return lower(languages.front());
}

// LANGUAGE is a colon-separated list in order of preference. With "de_CH:fr" the list becomes
// "de-CH", "fr" and the result is "de-ch". Entries that name no language are skipped, and only
// when none remains is localeName asked; if that fails too, the empty list yields "en".
std::string AnalyticsHitUtil::systemLanguage() {
  std::vector<std::string> languages;
  auto add = [&](std::string_view name) {
    std::string language, country;
    if (splitLocale(name, language, country)) {
      languages.push_back(country.empty() ? language : language + "-" + country);
    }
  };
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      // The last entry has no colon. Without this break npos + 1 would wrap to 0, nothing would be
      // removed and the loop would not end.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (languages.empty()) add(localeName());
  return systemLanguageFromLanguages(languages);
}

std::optional<std::string> AnalyticsHitUtil::systemCountryFromLocale(std::string_view locale) {
  std::string language, country;
  if (!splitLocale(locale, language, country) || country.empty()) return std::nullopt;
  return lower(country);
}

// Reads localeName and not LANGUAGE, so the country can come from a different variable than the
// language does.
std::optional<std::string> AnalyticsHitUtil::systemCountry() { return systemCountryFromLocale(localeName()); }

// Pieces are inserted as given, without escaping. Model "x86_64", system "Linux" "6.1", language
// "en" and country "us" give "(x86_64; U; CPU Linux 6.1 like Mac OS X; en-us)" after product and
// version.
std::string AnalyticsHitUtil::userAgentStringWithProduct(std::string_view product, std::string_view version,
                                                         std::string_view deviceModel, std::string_view systemName,
                                                         std::string_view systemVersion, std::string_view language,
                                                         std::optional<std::string_view> country) {
  std::string text;
  text.append(product).append("/").append(version).append(" (").append(deviceModel);
  text.append("; U; CPU ").append(systemName).append(" ").append(systemVersion);
  text.append(" like Mac OS X; ").append(language);
  // Without a country the language stands alone.
  if (country && !country->empty()) text.append("-").append(*country);
  text.append(")");
  return text;
}

std::string AnalyticsHitUtil::userAgentString() {
  struct utsname info {};
  // These defaults stand when uname fails; the release is then empty.
  std::string model = "unknown", name = "Linux", release;
  if (uname(&info) == 0) {
    model = info.machine;
    name = info.sysname;
    release = info.release;
  }
  std::optional<std::string> country = systemCountry();
  std::string language = systemLanguage();
  // The language may already carry its region ("en-us"); the country is then not repeated.
  std::optional<std::string_view> countryView;
  // The view points into the local country string, which must stay alive until the call below has
  // built its text.
  if (country && language.find('-') == std::string::npos) countryView = *country;
  return userAgentStringWithProduct(kAnalyticsClientName, kAnalyticsVersion, model, name, release, language,
                                    countryView);
}

std::string AnalyticsHitUtil::systemScreenResolution() {
  double w = mainScreenSize().width.load(), h = mainScreenSize().height.load();
  // Written as a negated comparison so that a NaN would also end in "0x0".
  if (!(w > 0.0) || !(h > 0.0)) return "0x0";
  char buffer[48];
  // Fractions are dropped, so 390.5 by 844 gives "390x844". The setter's limit of 1e6 keeps both
  // values within int and the text within the buffer.
  std::snprintf(buffer, sizeof buffer, "%dx%d", static_cast<int>(std::trunc(w)), static_cast<int>(std::trunc(h)));
  return buffer;
}

// Non-finite sizes are stored as 0 and negative ones are clamped to 0, so either makes the
// resolution read "0x0".
void AnalyticsHitUtil::setMainScreenSize(double widthPoints, double heightPoints) {
  mainScreenSize().width.store(std::isfinite(widthPoints) ? std::clamp(widthPoints, 0.0, 1e6) : 0.0);
  mainScreenSize().height.store(std::isfinite(heightPoints) ? std::clamp(heightPoints, 0.0, 1e6) : 0.0);
}

// From 10.0 to 12.5 gives 2500; the result is negative when the end lies before the start, and 0
// when the difference is not finite.
int64_t AnalyticsHitUtil::millisecondsElapsedFrom(double fromSeconds, double toSeconds) {
  double ms = (toSeconds - fromSeconds) * 1000.0;
  if (!std::isfinite(ms)) return 0;
  // The bounds lie just inside the int64_t range of about 9.22e18; converting a double outside
  // that range is undefined.
  ms = std::clamp(ms, -9.2e18, 9.2e18);
  return static_cast<int64_t>(std::trunc(ms));
}

// Empty text has the fixed hash 1, where the loop would have left 0. For "a" (97) the loop runs
// once: 97 + (97 << 14) = 1589345, and the fold changes nothing as that is below 1 << 21.
uint32_t AnalyticsHitUtil::hitHash(std::string_view text) {
  if (text.empty()) return 1;
  std::vector<uint32_t> cps = codePoints(text);
  uint32_t h = 0;
  // Composed sequences from the last to the first; each contributes the first UTF-16
  // code unit of its first code point.
  size_t end = cps.size();
  while (end > 0) {
    // Steps back over marks to their base, so "e" followed by U+0301 counts as "e" alone. A mark
    // at the very start of the text has no base and counts as its own sequence.
    size_t start = end - 1;
    while (start > 0 && extendsPrevious(cps[start])) --start;
    uint32_t cp = cps[start];
    // Above U+FFFF this is the high surrogate: U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D.
    uint32_t c = cp > 0xFFFF ? 0xD800 + ((cp - 0x10000) >> 10) : cp;
    // The mask keeps the shifted hash below 1 << 28, so the sum with c and c << 14 stays within 32
    // bits.
    h = ((h << 6) & 0x0FFFFFC0u) + c + (c << 14);
    h = h ^ ((h >> 21) & 0x7Fu);
    end = start;
  }
  return h;
}

std::string AnalyticsHitUtil::generateClientId() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  // 36 characters of UUID text and the terminating zero.
  char text[37];
  uuid_unparse_lower(uuid, text);
  return text;
}

std::string AnalyticsHitUtil::hashIdfa(std::string_view idfa, std::string_view clientId) {
  std::string joined;
  // The colon keeps different pairs apart: "ab" with "c" and "a" with "bc" would otherwise join to
  // the same text.
  joined.append(idfa).append(":").append(clientId);
  return Digest::md5Hex(joined);
}

}  // namespace velmora
