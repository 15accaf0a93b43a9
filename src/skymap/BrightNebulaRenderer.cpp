/*
 * Puts an icon and a designation on the object a map search names. The search notification is
 * filtered by kind and its index passed to setNebulaIndex, which fetches the record through the
 * virtual hooks, keeps its J2000 direction and builds a new icon and label.
 * updateAfterEyeViewChange turns that direction into a flat point, and both draw methods read that
 * point. Until a first object is marked there is no icon, so view changes and draws do nothing.
 */
#include "skymap/BrightNebulaRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "catalogues/CatalogPlace.h"
#include "catalogues/NebulaCatalog.h"
#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

constexpr int kIconAlphaSlot = 4;
// Added to the channel bases 238, 146 and 54 to give the appearance index: red is 238 + 10 = 248
// here, and 238 + 64 = 302 for the label.
constexpr int kIconColour = 10;  // red 248, green 156, blue 64
constexpr int kLabelAlphaSlot = 10;
constexpr int kLabelColour = 64;     // red 302, green 210, blue 118
constexpr float kIconHalfSize = 15;  // flat units
constexpr float kLabelOffset = 20;   // flat units right of the place
constexpr int kLabelFont = 1;

}  // namespace

const BrightNebulaRenderer::Member BrightNebulaRenderer::kMember{"Dbrg", "brightNebulaItem.png", true};

BrightNebulaRenderer::BrightNebulaRenderer(const Member& member) : member_(member) {
  searchToken_ = NotificationCenter::defaultCenter().addObserver(
      kMapSearchRequested, nullptr, [this](const Notification& n) { mapSearchRequested(n.userInfo); });
}

// The observer's callback captures this, so its token is replaced by an empty one before the
// members are destroyed.
BrightNebulaRenderer::~BrightNebulaRenderer() { searchToken_ = ObserverToken(); }

// The designation is left as it was when the index is unknown. The cast needs an index of zero or
// more, which setNebulaIndex has checked: -1 would turn into 4294967295.
Value BrightNebulaRenderer::objectForIndex(int index, std::string& designation) {
  NebulaCatalog& catalog = NebulaCatalog::sharedCatalog();
  Value nebula = catalog.brightNebulaForIndex(static_cast<uint32_t>(index));
  if (!nebula.isNull()) designation = catalog.brightNebulaNameForIndex(static_cast<uint32_t>(index));
  return nebula;
}

void BrightNebulaRenderer::sourceHasMarked(int index) {
  NebulaCatalog::sharedCatalog().setSelectedBrightNebulaIndex(static_cast<uint32_t>(index));
}

void BrightNebulaRenderer::mapSearchRequested(const Value& userInfo) {
  const Value& object = userInfo["searchedObject"];
  if (object["kind"].toString() != member_.kind) return;
  const Value* index = object.isDictionary() ? object.dictionary().find("index") : nullptr;
  if (!index) {
    logLine("Searched object of kind %s without an index: not marked", member_.kind);
    return;
  }
  const int64_t i = index->toInteger(-1);
  // Tested in 64 bits before narrowing: 4294967301 cut to 32 bits would be 5 and mark another
  // object.
  if (i < 0 || i > INT_MAX) return;
  setNebulaIndex(static_cast<int>(i));
}

// Everything that can fail is tried before a member changes, so a failed search leaves the earlier
// marker whole.
void BrightNebulaRenderer::setNebulaIndex(int index) {
  if (index < 0) return;
  std::string designation;
  const Value object = objectForIndex(index, designation);
  if (object.isNull()) return;
  double ra = 0, de = 0;
  // The linked object's place comes first; the record's own serves when the member wants no link
  // or the link yields no place.
  const bool placed =
      (member_.linkedPlace && objectPlace(object["linkedObject"], ra, de)) || objectPlace(object, ra, de);
  if (!placed) {
    // A record with neither a place nor a linked object has nowhere to be marked.
    logLine("Searched object %d of kind %s has no place: not marked", index, member_.kind);
    return;
  }
  selectedIndex_ = index;
  sourceHasMarked(index);
  // Right ascension 90 degrees and declination 0 give (0, 1, 0).
  equatorialVec_ = {{float(std::cos(de) * std::cos(ra)), float(std::cos(de) * std::sin(ra)), float(std::sin(de))}};

  icon_ = std::make_unique<DynamicImageRenderer>();
  icon_->setColorR(mapAppearanceValue(238 + kIconColour));
  icon_->setColorG(mapAppearanceValue(146 + kIconColour));
  icon_->setColorB(mapAppearanceValue(54 + kIconColour));
  icon_->setColorA(mapAppearanceValue(kIconAlphaSlot));
  icon_->setSilhouetteImageName(member_.iconImage);
  icon_->setWidth(kIconHalfSize);
  icon_->setHeight(kIconHalfSize);

  label_ = std::make_unique<DynamicText>(designation, kLabelFont, DynamicText::kLeft, DynamicText::kNoBox);
  label_->setColorR(mapAppearanceValue(238 + kLabelColour));
  label_->setColorG(mapAppearanceValue(146 + kLabelColour));
  label_->setColorB(mapAppearanceValue(54 + kLabelColour));
  label_->setColorA(mapAppearanceValue(kLabelAlphaSlot));
  // The new icon and label have had no insertion point set yet; this places them without waiting
  // for the next view change.
  updateAfterEyeViewChange();
}

void BrightNebulaRenderer::updateAfterEyeViewChange() {
  if (!icon_) return;
  // The catalogue place is J2000; the map is of date.
  const double ra = std::atan2(equatorialVec_[1], equatorialVec_[0]);
  const double de = std::asin(std::clamp(double(equatorialVec_[2]), -1.0, 1.0));
  // Starts from the stored J2000 direction at each call, so the correction to the map's date does
  // not add up over repeated calls.
  const RaDec date = CatalogPlace::shared().toDate(ra, de);
  const float v[3] = {std::cos(date.de) * std::cos(date.ra), std::cos(date.de) * std::sin(date.ra), std::sin(date.de)};
  projectionManager().setFlatEquatorialCoordinates(v, flatInsertionPoint_.v, 1);
  icon_->setInsertionPoint({{flatInsertionPoint_[0], flatInsertionPoint_[1], 0}});
  if (label_) label_->setInsertionPoint({{flatInsertionPoint_[0] + kLabelOffset, flatInsertionPoint_[1], 0}});
}

void BrightNebulaRenderer::drawNebula() {
  if (icon_ && flatPointIsShown(flatInsertionPoint_)) icon_->draw();
}

void BrightNebulaRenderer::drawNebulaLabel() {
  // Tests the object's own point, not the label's shifted one, so designation and icon appear and
  // vanish together.
  if (label_ && flatPointIsShown(flatInsertionPoint_)) label_->drawText();
}

}  // namespace velmora
