#include "stories/AnimatedText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "skymap/DynamicText.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/FontsManager.h"
#include "skymap/ZoneDataBlocks.h"
#include "stories/AnimationDynamicFloat.h"

namespace velmora {

namespace {

// A place of "Names": fixed coordinates, degrees, in the text's referential, as a unit
// vector of its frame; false for one without them.
bool namedPlace(const Value& place, bool equatorial, vecteur3d<float>& out) {
  if (!place.isDictionary()) return false;
  if (equatorial) {
    if (place["ra"].isNull() || place["de"].isNull()) return false;
    const float ra = AnimationDynamicFloat::raFromString(place["ra"]);
    const float de = AnimationDynamicFloat::deFromString(place["de"]);
    if (!std::isfinite(ra) || !std::isfinite(de)) return false;
    out = AnimatedObject::pointFromRa(ra, de);
  } else {
    if (place["az"].isNull() || place["alt"].isNull()) return false;
    const auto az = float(place["az"].toDouble(NAN)), alt = float(place["alt"].toDouble(NAN));
    if (!std::isfinite(az) || !std::isfinite(alt)) return false;
    out = AnimatedObject::pointFromAlt(alt, 180.0f - az);
  }
  return true;
}

}  // namespace

bool AnimatedText::hasRequiredKeys(const Value& entry) {
  if (!entry["Text"].isString()) return missing("Text");
  if (!entry["Position"].isDictionary()) return missing("Position");
  return true;
}

AnimatedText::AnimatedText(const Value& d, std::string bookFolder, ProjectionManager* projection)
    : AnimatedObject(d, std::move(bookFolder)), text_(d["Text"].string()) {
  if (projection) setProjectionManager(projection);
  initPosition(d["Position"], &ra, &de, &az, &alt);
  const std::string& justify = d["Justification"].string();
  justification = justify == "Left" ? kLeft : justify == "Right" ? kRight : kCentered;
  const std::string& font = d["Font"].string();
  fontType = font == "Font9" ? 0 : font == "Font12" ? 1 : font == "Font14" ? 2 : 3;
  initColor(d["Color"], &red, &green, &blue, &alpha);

  const int labelJustification = justification == kLeft    ? DynamicText::kLeft
                                 : justification == kRight ? DynamicText::kRight
                                                           : DynamicText::kCentered;
  dynamicText_ = std::make_unique<DynamicText>(text_, kFontArial, labelJustification);
  dynamicText_->setColorR(&red);
  dynamicText_->setColorG(&green);
  dynamicText_->setColorB(&blue);
  dynamicText_->setColorA(&alpha);
  // What the text names: a place, or a few.
  const Value& names = d["Names"];
  const bool equatorial = referentialMode_ == kEquatorial;
  auto name = [&](const Value& place) {
    vecteur3d<float> v{};
    if (namedPlace(place, equatorial, v))
      named_.push_back(v);
    else
      logLine("AnimatedText: a place of Names without its %s is passed over", equatorial ? "ra and de" : "az and alt");
  };
  if (names.isDictionary()) {
    name(names);
  } else if (names.isArray()) {
    for (const Value& place : names.array()) {
      if (named_.size() == kNamedPlaces) {
        logLine("AnimatedText: Names past the first %zu are passed over", kNamedPlaces);
        break;
      }
      name(place);
    }
  }
  placeInsertionPoint();
}

AnimatedText::~AnimatedText() = default;

void AnimatedText::placeInsertionPoint() {
  insertionPoint_ = referentialMode_ == kEquatorial ? pointFromRa(ra, de) : pointFromAlt(alt, 180.0f - az);
}

void AnimatedText::updateAfterEyeViewChange() {
  if (dynamicText_) {
    if (referentialMode_ == kEquatorial)
      projectionManager().setFlatEquatorialCoordinates(insertionPoint_.v, flatInsertionPoint_.v, 1);
    else
      projectionManager().setFlatLocalCoordinates(insertionPoint_.v, flatInsertionPoint_.v, 1);
    dynamicText_->setInsertionPoint(flatInsertionPoint_);
    // What it names, where the map draws it: the catalogues' places (J2000) carried to
    // the date.
    flatNamed_.clear();
    float toDate[16];
    const bool carried = referentialMode_ == kEquatorial && !named_.empty() && currentJ2000ToDateMatrix(toDate);
    for (const vecteur3d<float>& v : named_) {
      vecteur3d<float> date = v, flat{};
      if (carried) rotateToDate(toDate, v.v[0], v.v[1], v.v[2], date.v);
      if (referentialMode_ == kEquatorial)
        projectionManager().setFlatEquatorialCoordinates(date.v, flat.v, 1);
      else
        projectionManager().setFlatLocalCoordinates(date.v, flat.v, 1);
      if (flatPointIsShown(flat)) flatNamed_.push_back({flat.v[0], flat.v[1]});
    }
  }
  setCanBeRendered(true);
}

bool AnimatedText::advanceToStep(unsigned step) {
  const bool finished = AnimatedObject::advanceToStep(step);
  placeInsertionPoint();
  updateAfterEyeViewChange();
  return finished;
}

void AnimatedText::layOut(LabelPlacement& placement) {
  if (!shouldDraw_ || !dynamicText_) return;
  dynamicText_->setInsertionPoint(flatInsertionPoint_);
  dynamicText_->setLeftOut(false);
  if (!dynamicText_->isShown()) return;
  std::vector<LabelPlacement::Box> boxes;
  dynamicText_->footprint(boxes);
  if (boxes.empty()) return;
  float height = 0;
  for (const LabelPlacement::Box& b : boxes) height = std::max(height, b.y1 - b.y0);
  auto moved = [](const LabelPlacement::Box& b, float dx, float dy) {
    return LabelPlacement::Box{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
  };
  // Free of names and marks, and read as naming what the text names when it names
  // something in the view: clearly nearer it than any other body (`reading` 0), else
  // plainly nearer, by two points (1), else plainly nearer it than any deep-sky symbol
  // (2: a ring as wide as a phone shows it at a wide field holds the stars of an
  // asterism and the symbols round them, and no place outside it stands by them alone).
  int reading = 0;
  auto fits = [&](float dx, float dy) {
    // A hundredth of a point round it: the text is drawn from its moved point, which
    // rounds its edges otherwise than the box moved here; one touching another would
    // cross it.
    constexpr float kRounding = 0.01f;
    for (const LabelPlacement::Box& b : boxes)
      if (!placement.isFree(moved({b.x0 - kRounding, b.y0 - kRounding, b.x1 + kRounding, b.y1 + kRounding}, dx, dy)))
        return false;
    if (flatNamed_.empty()) return true;
    for (const LabelPlacement::Box& b : boxes)
      if (!placement.standsByOneOf(moved(b, dx, dy), flatNamed_, reading ? 1 : 1.5f, 2, reading == 2)) return false;
    return true;
  };
  // Along the line first, on the side the text runs (both for a centred one), then
  // a line up or down, a point at a time out to a few lines.
  const float along = justification == kLeft ? 1 : justification == kRight ? -1 : 0;
  float shiftX = 0, shiftY = 0;
  bool found = false;
  const float reach = 6 * std::max(height, 1.0f);
  for (reading = 0; reading < (flatNamed_.empty() ? 1 : 3) && !found; ++reading) {
    found = fits(0, 0);
    for (float d = 1; !found && d <= reach; d += 1) {
      const float a = along != 0 ? along : 1;
      const float tries[][2] = {{a * d, 0},  {0, d},      {0, -d},     {a * d, d},
                                {a * d, -d}, {-a * d, 0}, {-a * d, d}, {-a * d, -d}};
      for (const auto& t : tries)
        if (fits(t[0], t[1])) {
          shiftX = t[0], shiftY = t[1], found = true;
          break;
        }
    }
  }
  // Far from what it names: just outside it (its disc, a symbol or ring round it), all
  // round each place, then half a line and a line further, read by the symbols alone.
  if (!found && !flatNamed_.empty()) {
    reading = 2;
    LabelPlacement::Box whole = boxes.front();
    for (const LabelPlacement::Box& b : boxes)
      whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0), std::max(whole.x1, b.x1), std::max(whole.y1, b.y1)};
    const float halfW = (whole.x1 - whole.x0) / 2, halfH = (whole.y1 - whole.y0) / 2;
    const float cx = (whole.x0 + whole.x1) / 2, cy = (whole.y0 + whole.y1) / 2;
    constexpr int kAngles = 16;
    for (const std::array<float, 2>& q : flatNamed_)
      for (float out : {2.0f, 2 + halfH, 2 + 2 * halfH})
        for (int k = 0; k < kAngles && !found; ++k) {
          const float c = std::cos(float(k) * 2 * float(M_PI) / kAngles);
          const float s = std::sin(float(k) * 2 * float(M_PI) / kAngles);
          // The box's centre so far along that its nearest point stands `out` beyond what
          // marks the place.
          const float clear = placement.reachOfMarksAround(q[0], q[1]) + out;
          float lo = 0, hi = clear + halfW + halfH;
          for (int h = 0; h < 20; ++h) {
            const float mid = (lo + hi) / 2;
            (std::hypot(std::max(std::abs(c) * mid - halfW, 0.0f), std::max(std::abs(s) * mid - halfH, 0.0f)) < clear
                 ? lo
                 : hi) = mid;
          }
          const float dx = q[0] + c * hi - cx, dy = q[1] + s * hi - cy;
          if (fits(dx, dy)) shiftX = dx, shiftY = dy, found = true;
        }
  }
  if (!found) {
    dynamicText_->setLeftOut(true);
    return;
  }
  if (shiftX != 0 || shiftY != 0) {
    vecteur3d<float> at = flatInsertionPoint_;
    at.v[0] += shiftX, at.v[1] += shiftY;
    dynamicText_->setInsertionPoint(at);
  }
  for (const LabelPlacement::Box& b : boxes) placement.take(moved(b, shiftX, shiftY));
}

void AnimatedText::draw() {
  if (shouldDraw_ && dynamicText_) dynamicText_->drawText();
}

}  // namespace velmora
