/*
 * Turns star records on disk into dictionaries and finds the bright star nearest to a point.
 * starForIndex reads one fixed-size record, adds the altitude and azimuth from the catalogue place
 * and, when the record points to a block in the second file, attaches what doubleStarAddition
 * decodes. Both files are read again at each call, as no star is kept here. A failed read is
 * logged and gives a null Value, which mainStars skips. The nearest-star search works on the
 * in-memory tables alone and opens neither file.
 */
#include "catalogues/StarsCatalog.h"

#include <cmath>

#include "catalogues/RootCatalog.h"
#include "formats/BundleTables.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "maths/Angles.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// A double-star block is a header and a few dozen 16-byte records; anything far
// larger is a damaged record, not a star system.
constexpr int32_t kMaxDoubleBlockSize = 64 * 1024;

// Keeps the order of the block. A block without components gives an empty array, not a null Value.
Value componentList(const DoubleStarBlock& block) {
  Value::Array stars;
  for (const DoubleStarBlock::Component& c : block.components) {
    Value::Dictionary d;
    d.set("component", c.component);
    d.set("mag", c.mag);
    d.set("x", c.x);
    d.set("y", c.y);
    stars.push_back(Value(std::move(d)));
  }
  return Value(std::move(stars));
}

Value pairList(const DoubleStarBlock& block) {
  Value::Array pairs;
  for (const DoubleStarBlock::Pair& p : block.pairs) {
    Value::Dictionary d;
    d.set("star1", p.star1);
    d.set("star2", p.star2);
    d.set("positionAngle", p.positionAngle);
    d.set("separation", p.separation);
    // Any nonzero flag counts as true here, whereas the flags of a star record must equal 1.
    d.set("isVisualPair", p.isVisualPair != 0);
    pairs.push_back(Value(std::move(d)));
  }
  return Value(std::move(pairs));
}

}  // namespace

StarsCatalog& StarsCatalog::sharedCatalog() {
  static std::atomic<StarsCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    // The "VisibleOnly" setting is passed as a function, so each search reads its current value
    // and not the one at creation.
    return new StarsCatalog(
        resourcePath(sharedResourceLookup(), "stars_search.bin"),
        resourcePath(sharedResourceLookup(), "doubleStarsAdditions.bin"),
        Tables{bundle::mainStars(), bundle::brightStarRightAscensions(), bundle::brightStarDeclinations()},
        CatalogPlace::shared(), [] { return SettingsManager::sharedManager().boolForKey("VisibleOnly"); });
  });
}

StarsCatalog::StarsCatalog(std::string starPath, std::string doublePath, Tables tables, CatalogPlace place,
                           std::function<bool()> visibleOnly)
    : starSearchCataloguePath_(std::move(starPath)),
      doubleStarAdditionCataloguePath_(std::move(doublePath)),
      tables_(tables),
      place_(place),
      visibleOnly_(std::move(visibleOnly)) {}

Value StarsCatalog::catalogContentForKey(const std::string& key) {
  return catalogEntry(key, {{"Stars", "Stars", true}, {"DoubleStars", "Double stars", true}}, "StarsCatalog");
}

Value StarsCatalog::doubleStarAddition(int32_t offset, int32_t size) const {
  // Checked before any file access, because both numbers come from a star record and are cast to
  // unsigned types below, where a negative one would turn huge. A size of 65536 bytes is still
  // accepted, 65537 is not.
  if (offset < 0 || size < static_cast<int32_t>(DoubleStarBlock::kHeaderSize) || size > kMaxDoubleBlockSize) {
    logLine("WARNING: double-star block at %d of %d bytes is not a valid block", static_cast<int>(offset),
            static_cast<int>(size));
    return Value();
  }
  // Tested apart from the read so that the log tells a file that cannot be used from a bad block
  // within it.
  if (!fileSize(doubleStarAdditionCataloguePath_)) {
    logLine("Warning, DoubleStarAdditions.bin not open");
    return Value();
  }
  auto bytes =
      readFileRange(doubleStarAdditionCataloguePath_, static_cast<uint64_t>(offset), static_cast<std::size_t>(size));
  // A failed read and a failed decode both end as an empty optional and share the warning below.
  std::optional<DoubleStarBlock> block = bytes ? DoubleStarBlock::decode(*bytes) : std::nullopt;
  if (!block) {
    logLine("WARNING: double-star block at %d of %d bytes could not be read", static_cast<int>(offset),
            static_cast<int>(size));
    return Value();
  }
  Value::Dictionary d;
  d.set("wdsId", block->wdsId);
  d.set("isMultipleSystem", block->isMultipleSystem != 0);
  d.set("minX", block->minX);
  d.set("maxX", block->maxX);
  d.set("minY", block->minY);
  d.set("maxY", block->maxY);
  d.set("individualStars", componentList(*block));
  d.set("pairsDescription", pairList(*block));
  return Value(std::move(d));
}

Value StarsCatalog::starForIndex(uint32_t index) const {
  if (!fileSize(starSearchCataloguePath_)) {
    logLine("WARNING: catalogue %s (stars_search) could not be opened", starSearchCataloguePath_.c_str());
    return Value();
  }
  auto bytes = readRecord(starSearchCataloguePath_, index, StarRecord::kSize);
  std::optional<StarRecord> star = bytes ? StarRecord::decode(*bytes) : std::nullopt;
  if (!star) {
    logLine("WARNING: star %u is not in %s", static_cast<unsigned>(index), starSearchCataloguePath_.c_str());
    return Value();
  }
  // The record holds degrees and the dictionary radians: 180 becomes about 3.14159. The double
  // values go into the horizon computation, and only the stored coordinates are narrowed to float.
  const double ra = star->rightAscension * kDegToRad, de = star->declination * kDegToRad;
  const AltAz altAz = place_.altAzOfJ2000(ra, de);
  Value::Dictionary d;
  d.set("index", index);
  d.set("name", star->name);
  d.set("idConst", star->designation);
  d.set("rightAscension", static_cast<float>(ra));
  d.set("declination", static_cast<float>(de));
  d.set("altitude", altAz.alt);
  d.set("azimuth", altAz.az);
  // These four flags are true only for a stored 1; any other value reads as false.
  d.set("bestDouble", star->bestDouble == 1);
  d.set("variableStar", star->variableStar == 1);
  d.set("doubleStar", star->doubleStar == 1);
  d.set("hasPlanet", star->hasPlanet == 1);
  d.set("magnitude", star->magnitude);
  d.set("distance", star->distance);
  d.set("spectrum", star->spectrum);
  d.set("SAO", star->sao);
  d.set("HD", star->hd);
  d.set("HIP", star->hip);
  // A star exactly on the horizon, at altitude 0, counts as not visible.
  d.set("visibleToObserver", altAz.alt > 0.0f);
  d.set("starColor", star->starColor);
  d.set("starSpectrumCode", star->spectrumCode);
  d.set("kind", "S");
  // An offset of -1 marks a star without a block. When a block is refused or unreadable the star
  // is still returned, just without the "doubleStarAddition" key, so readers must allow for its
  // absence.
  if (star->doubleBlockOffset != -1) {
    Value addition = doubleStarAddition(star->doubleBlockOffset, star->doubleBlockSize);
    if (!addition.isNull()) d.set("doubleStarAddition", std::move(addition));
  }
  return Value(std::move(d));
}

// Both lists follow the order of the table, and a star above the horizon appears in both. Each
// call reads every listed star from the file again, so altitudes match the place and time of the
// call.
Value StarsCatalog::mainStars() const {
  Value::Array all, visible;
  for (uint16_t record : tables_.mainStars) {
    Value star = starForIndex(record);
    if (star.isNull()) continue;
    // The copy for the visible list has to come first, since the next line moves the star away.
    if (star["visibleToObserver"].toBool()) visible.push_back(star);
    all.push_back(std::move(star));
  }
  Value::Dictionary d;
  d.set("allStars", Value(std::move(all)));
  d.set("visibleStars", Value(std::move(visible)));
  return Value(std::move(d));
}

RaDec StarsCatalog::coordinatesOfClosestLuminousStarTo(RaDec point) const {
  // The shorter table sets the number of rows, so the index stays inside both. Without rows the
  // point itself is returned.
  const std::size_t rows = std::min(tables_.brightRightAscensions.size(), tables_.brightDeclinations.size());
  if (rows == 0) return point;
  // Read once, so the whole search uses one setting. An empty function means no filtering.
  const bool visibleOnly = visibleOnly_ && visibleOnly_();
  // Directions are compared as unit vectors by their straight-line distance, which grows with the
  // angle between them. This needs no special case at the poles or where right ascension wraps.
  // Stars 90 degrees apart are about 1.414 from each other and opposite ones 2, so the starting
  // value 99 loses to any star.
  const double px = std::cos(point.de) * std::cos(point.ra), py = std::cos(point.de) * std::sin(point.ra),
               pz = std::sin(point.de);
  double best = 99.0;
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    const double a = tables_.brightRightAscensions[i], d = tables_.brightDeclinations[i];
    const double x = std::cos(d) * std::cos(a), y = std::cos(d) * std::sin(a), z = std::sin(d);
    const double distance = std::sqrt((x - px) * (x - px) + (y - py) * (y - py) + (z - pz) * (z - pz));
    // The distance test comes first, so the horizon is asked only about stars that would become
    // the nearest. On a tie the earlier row stays chosen.
    if (distance >= best) continue;
    // Must come before best is updated; otherwise a star below the horizon would shut out visible
    // ones farther away.
    if (visibleOnly && !place_.visibleToObserverJ2000(x, y, z)) continue;
    best = distance;
    chosen = i;
  }
  return {tables_.brightRightAscensions[chosen], tables_.brightDeclinations[chosen]};
}

// Tries the name, then the designation, then the first nonzero catalogue number. A single blank
// counts as no text and 0 as no number: with HD 0 and HIP 11767 the result is "HIP11767" and a
// line break. Only the last resort, the localized "Star", is returned without an added line break.
std::string StarsCatalog::displayedName(const Value& star) {
  const std::string& name = star["name"].string();
  if (!name.empty() && name != " ") return name + "\n";
  const std::string& designation = star["idConst"].string();
  if (!designation.empty() && designation != " ") return designation + "\n";
  for (const char* key : {"HD", "HIP", "SAO"}) {
    const int64_t number = star[key].toInteger();
    if (number != 0) return std::string(key) + std::to_string(number) + "\n";
  }
  return localized("Star");
}

}  // namespace velmora
