#include "CraterSectionsWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include "Bundle.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

// The initial a crater is filed under: an ASCII letter in upper case, "#" for a digit or
// a sign, else the name's first UTF-8 character as it is.
std::string initialOf(const std::string& name) {
  const unsigned char c = name.empty() ? '#' : static_cast<unsigned char>(name[0]);
  if (c < 0x80) return std::isalpha(c) ? std::string(1, static_cast<char>(std::toupper(c))) : std::string("#");
  std::size_t length = 1;
  while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) ++length;
  return name.substr(0, length);
}

Value recordBytes(const std::vector<int32_t>& records) {
  Value::Bytes bytes;
  for (int32_t r : records)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(uint32_t(r) >> shift));
  return Value(std::move(bytes));
}

Value section(const std::string& name, const std::string& letter, const std::vector<int32_t>& records) {
  return Value(Value::Dictionary{{"sectionName", Value(name)},
                                 {"firstLetter", Value(letter)},
                                 {"firstCraterIndex", Value(records.empty() ? 0 : records.front())},
                                 {"lastCraterIndex", Value(records.empty() ? 0 : records.back())},
                                 {"indexes", recordBytes(records)}});
}

}  // namespace

Value craterSections(const std::vector<LunarFeature>& features) {
  std::map<std::string, std::vector<int32_t>> byLetter;
  std::vector<int32_t> large;
  for (std::size_t i = 0; i < features.size(); ++i) {
    const LunarFeatureRecord& r = features[i].record;
    if (r.kind != LunarFeatureRecord::kCrater) continue;
    byLetter[initialOf(r.name)].push_back(static_cast<int32_t>(i));
    if (r.diameter >= kLargeCraterDiameter) large.push_back(static_cast<int32_t>(i));
  }
  // Within a section, by name (the records of a letter need not follow one another).
  auto byName = [&](int32_t a, int32_t b) { return features[size_t(a)].record.name < features[size_t(b)].record.name; };
  Value::Array sections, others;
  for (auto& [letter, records] : byLetter) {
    std::stable_sort(records.begin(), records.end(), byName);
    // The Latin letters first, the rest (digits, accented initials) after them.
    (letter.size() == 1 && std::isupper(static_cast<unsigned char>(letter[0])) ? sections : others)
        .push_back(section("", letter, records));
  }
  for (Value& s : others) sections.push_back(std::move(s));
  if (!large.empty()) {
    std::stable_sort(large.begin(), large.end(), byName);
    sections.push_back(section("Largest craters", "", large));
  }
  return Value(std::move(sections));
}

bool writeCraterSections(const std::vector<LunarFeature>& features, const std::string& dir) {
  Value sections = craterSections(features);
  if (sections.array().empty()) {
    logLine("bundlegen: no craters for alphabeticMainCraters.xml");
    return false;
  }
  return writeBundleList(dir, "alphabeticMainCraters.xml", sections);
}

}  // namespace velmora::bundlegen
