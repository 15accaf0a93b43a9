/*
 * Reads bright and dark nebulae from two record files and offers each as a full dictionary, a
 * dictionary of designations or a single display name. A dark nebula carries its own position,
 * while a bright one may instead be a link to a deep-sky object, which is fetched from the
 * deep-sky catalogue and nested in the result. The distance methods start from the selected index,
 * build the same dictionary and measure to the position found there. Records are read from the
 * file on each call, and a designation number of 0 means that the nebula is not in that list.
 */
#include "catalogues/NebulaCatalog.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/RootCatalog.h"
#include "formats/NebulaRecords.h"
#include "formats/RecordFile.h"
#include "maths/Angles.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

// A stored letter byte as text: printable ASCII only (a zero or control byte
// would end up inside the label).
std::string letterText(char c) {
  // char may be signed, so it is compared as unsigned: a byte of 0xE9 is 233 and is refused. A
  // space is refused as well, since the range starts above 0x20.
  const auto u = static_cast<unsigned char>(c);
  return (u > 0x20 && u < 0x7f) ? std::string(1, c) : std::string();
}

// A letter of a display name: bytes below 'A' (signed, so 128 and above too) count as none.
std::string displayLetter(char c) { return static_cast<signed char>(c) < 'A' ? std::string() : letterText(c); }

std::optional<BrightNebulaRecord> readBright(const std::string& path, uint32_t index) {
  auto bytes = readRecord(path, index, BrightNebulaRecord::kSize);
  return bytes ? BrightNebulaRecord::decode(*bytes) : std::nullopt;
}

std::optional<DarkNebulaRecord> readDark(const std::string& path, uint32_t index) {
  auto bytes = readRecord(path, index, DarkNebulaRecord::kSize);
  return bytes ? DarkNebulaRecord::decode(*bytes) : std::nullopt;
}

// Distance in radians from plain coordinate differences, without scaling right ascension by
// declination. A nebula without a position gives 99, far above any real result: differences of at
// most 2 pi and pi stay below about 7.1.
float flatDistance(const Value& nebula, float ra, float de) {
  if (nebula.isNull() || !nebula.dictionary().contains("rightAscension")) return 99.0f;
  double an = nebula["rightAscension"].toDouble();
  // Brings a right ascension stored as 0..2 pi into -pi..pi, the range expected of ra. For example
  // 6.0 becomes about -0.283, close to a ra of -0.28 instead of a full turn away.
  if (an > kPi) an -= kTwoPi;
  const double dn = nebula["declination"].toDouble();
  return static_cast<float>(std::sqrt((de - dn) * (de - dn) + (ra - an) * (ra - an)));
}

}  // namespace

NebulaCatalog& NebulaCatalog::sharedCatalog() {
  static std::atomic<NebulaCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    return new NebulaCatalog(resourcePath(sharedResourceLookup(), "brightNebula.bin"),
                             resourcePath(sharedResourceLookup(), "darkNebula.bin"), CatalogPlace::shared(),
                             &DeepSkyCatalog::sharedCatalog());
  });
}

// The deep-sky catalogue is kept as a plain pointer and must outlive this object. It may be null,
// in which case links stay unresolved.
NebulaCatalog::NebulaCatalog(std::string brightPath, std::string darkPath, CatalogPlace place,
                             const DeepSkyCatalog* deepSkyCatalog)
    : brightNebulaCataloguePath_(std::move(brightPath)),
      darkNebulaCataloguePath_(std::move(darkPath)),
      place_(place),
      deepSkyCatalog_(deepSkyCatalog) {}

Value NebulaCatalog::catalogContentForKey(const std::string& key) {
  return catalogEntry(key,
                      {{"VDB", "Van den Bergh", false},
                       {"LBN", "Lynds Bright Nebulae", false},
                       {"SH-2", "Sharpless", false},
                       {"BND", "Barnard Dark Objects", false},
                       {"LDN", "Lynds Dark Nebulae", false},
                       {"DCLd", "Southern Dark Clouds", false}},
                      "NebulaCatalog");
}

// The place keys both kinds of nebula share: J2000 position (radians), type, index
// and the altitude and azimuth (radians) at the map time and place.
template <class Record>
void NebulaCatalog::setPlaceKeys(Value::Dictionary& d, const Record& r, uint32_t index) const {
  // Works for either record type because it needs only rightAscension, declination and type. The
  // angles are computed in double and narrowed to float only for storage.
  const double ra = nebulaFieldToRadians(r.rightAscension), de = nebulaFieldToRadians(r.declination);
  const AltAz altAz = place_.altAzOfJ2000(ra, de);
  d.set("rightAscension", static_cast<float>(ra));
  d.set("declination", static_cast<float>(de));
  d.set("type", r.type);
  d.set("index", index);
  d.set("altitude", altAz.alt);
  d.set("azimuth", altAz.az);
}

Value NebulaCatalog::brightNebulaForIndex(uint32_t index) const {
  std::optional<BrightNebulaRecord> r = readBright(brightNebulaCataloguePath_, index);
  if (!r) return Value();
  Value::Dictionary d;
  // A link gets no position, type or index at the top level; callers must look for them inside
  // "linkedObject".
  if (r->isLink()) {
    Value linked;
    if (deepSkyCatalog_) {
      if (r->linkKind == BrightNebulaRecord::kMessier)
        linked = deepSkyCatalog_->deepSkyForMessiervalue(r->linkNumber);
      else if (r->linkKind == BrightNebulaRecord::kNgc || r->linkKind == BrightNebulaRecord::kNgcAlternate)
        linked = deepSkyCatalog_->deepSkyForNGCvalue(r->linkNumber);
    }
    // The key is left out when the catalogue is null, the link kind is none of the three above or
    // the object isn't found. The dictionary then has no position at all, and the distance methods
    // answer 99.
    if (!linked.isNull()) d.set("linkedObject", std::move(linked));
  } else {
    setPlaceKeys(d, *r, index);
  }
  d.set("sh2", r->sh2);
  d.set("VdB", r->vdb);
  d.set("LBN", r->lbn);
  d.set("sh2Letter", letterText(r->sh2Letter));
  d.set("VdBLetter", letterText(r->vdbLetter));
  d.set("kind", "Dbrg");
  return Value(std::move(d));
}

Value NebulaCatalog::darkNebulaForIndex(uint32_t index) const {
  std::optional<DarkNebulaRecord> r = readDark(darkNebulaCataloguePath_, index);
  if (!r) return Value();
  Value::Dictionary d;
  // Dark nebulae have no link records, so the place keys are always set at the top level.
  setPlaceKeys(d, *r, index);
  d.set("barnard", r->barnard);
  d.set("dcld", r->darkCloud);
  d.set("LDN", r->ldn);
  d.set("barnardLetter", letterText(r->barnardLetter));
  d.set("ldnLetter", letterText(r->ldnLetter));
  d.set("kind", "Ddrk");
  return Value(std::move(d));
}

namespace {
uint32_t recordsInFile(const std::string& path, std::size_t recordSize) {
  std::error_code error;
  // With the error code a missing file gives 0 records instead of an exception. The division
  // ignores an incomplete last record.
  const auto bytes = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<uint32_t>(bytes / recordSize);
}
}  // namespace

uint32_t NebulaCatalog::numberOfBrightNebulae() const {
  return recordsInFile(brightNebulaCataloguePath_, BrightNebulaRecord::kSize);
}

uint32_t NebulaCatalog::numberOfDarkNebulae() const {
  return recordsInFile(darkNebulaCataloguePath_, DarkNebulaRecord::kSize);
}

// Builds all three labels, even for a number of 0, which reads "LBN 0". The plain numbers are
// returned alongside so that the caller can pick the labels that apply.
Value NebulaCatalog::brightNebulaNamesForIndex(uint32_t index) const {
  std::optional<BrightNebulaRecord> r = readBright(brightNebulaCataloguePath_, index);
  if (!r) return Value();
  Value::Dictionary d;
  d.set("sh2-name", "SH 2-" + std::to_string(r->sh2) + letterText(r->sh2Letter));
  d.set("VdB-name", "VdB " + std::to_string(r->vdb) + letterText(r->vdbLetter));
  d.set("LBN-name", "LBN " + std::to_string(r->lbn));
  d.set("sh2", r->sh2);
  d.set("VdB", r->vdb);
  d.set("LBN", r->lbn);
  d.set("sh2ComponentLetter", letterText(r->sh2Letter));
  d.set("VdBComponentLetter", letterText(r->vdbLetter));
  return Value(std::move(d));
}

Value NebulaCatalog::darkNebulaNamesForIndex(uint32_t index) const {
  std::optional<DarkNebulaRecord> r = readDark(darkNebulaCataloguePath_, index);
  if (!r) return Value();
  Value::Dictionary d;
  d.set("barnard-name", "Barnard " + std::to_string(r->barnard) + letterText(r->barnardLetter));
  d.set("LDN-name", "LDN " + std::to_string(r->ldn) + letterText(r->ldnLetter));
  // The Southern Dark Clouds number is formatted by darkCloudDesignation, while "dcld" keeps the
  // stored value.
  d.set("dcld-name", "DCld " + darkCloudDesignation(r->darkCloud));
  d.set("barnard", r->barnard);
  d.set("dcld", r->darkCloud);
  d.set("LDN", r->ldn);
  d.set("barnardLetter", letterText(r->barnardLetter));
  d.set("ldnLetter", letterText(r->ldnLetter));
  return Value(std::move(d));
}

std::string NebulaCatalog::brightNebulaNameForIndex(uint32_t index) const {
  std::optional<BrightNebulaRecord> r = readBright(brightNebulaCataloguePath_, index);
  if (!r) return {};
  // A link record's letter bytes hold its link kind: it has no letters.
  const char sh2Letter = r->isLink() ? 0 : r->sh2Letter, vdbLetter = r->isLink() ? 0 : r->vdbLetter;
  // The first non-zero number wins, in the order Sharpless, Van den Bergh, Lynds. With sh2 0, vdb
  // 14 and letter 'a' the name is "VdB 14a"; a byte such as '1' (49, below 'A' at 65) would add
  // nothing.
  if (r->sh2) return "SH 2-" + std::to_string(r->sh2) + displayLetter(sh2Letter);
  if (r->vdb) return "VdB " + std::to_string(r->vdb) + displayLetter(vdbLetter);
  if (r->lbn) return "LBN " + std::to_string(r->lbn);
  return "Bright Nebula";
}

std::string NebulaCatalog::darkNebulaNameForIndex(uint32_t index) const {
  std::optional<DarkNebulaRecord> r = readDark(darkNebulaCataloguePath_, index);
  // An unreadable record gives an empty name, unlike a readable one without any number, which gets
  // the general name at the end.
  if (!r) return {};
  // Barnard comes before LDN, and LDN before DCld, so a nebula found in several lists shows one
  // name only.
  if (r->barnard) return "Barnard " + std::to_string(r->barnard) + letterText(r->barnardLetter);
  if (r->ldn) return "LDN " + std::to_string(r->ldn) + letterText(r->ldnLetter);
  if (r->darkCloud) return "DCld " + darkCloudDesignation(r->darkCloud);
  return "Dark Nebula";
}

float NebulaCatalog::distanceToBrightNebulaRa(float ra, float de) const {
  // Without a selection no record is read, and 99 keeps the nebula from looking close to any
  // point.
  if (selectedBrightNebulaIndex_ == kNoSelection) return 99.0f;
  Value nebula = brightNebulaForIndex(selectedBrightNebulaIndex_);
  // A link record is where its deep-sky object is.
  if (nebula.dictionary().contains("linkedObject")) return flatDistance(nebula["linkedObject"], ra, de);
  return flatDistance(nebula, ra, de);
}

float NebulaCatalog::distanceToDarkNebulaRa(float ra, float de) const {
  if (selectedDarkNebulaIndex_ == kNoSelection) return 99.0f;
  // An index past the end of the file gives a null nebula, which flatDistance also turns into 99.
  return flatDistance(darkNebulaForIndex(selectedDarkNebulaIndex_), ra, de);
}

}  // namespace velmora
