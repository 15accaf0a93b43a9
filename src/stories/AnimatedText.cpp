#include "stories/AnimatedText.h"

#include <algorithm>
#include <vector>

#include "projection/ProjectionManager.h"
#include "skymap/DynamicText.h"
#include "skymap/FontsManager.h"

namespace velmora {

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
  if (!dynamicText_->isShown()) return;
  std::vector<LabelPlacement::Box> boxes;
  dynamicText_->footprint(boxes);
  if (boxes.empty()) return;
  float height = 0;
  for (const LabelPlacement::Box& b : boxes) height = std::max(height, b.y1 - b.y0);
  // Along the line first, on the side the text runs (both for a centred one), then
  // a line up or down, a point at a time out to a few lines.
  const float along = justification == kLeft ? 1 : justification == kRight ? -1 : 0;
  auto clearAt = [&](float dx, float dy) {
    for (const LabelPlacement::Box& b : boxes)
      if (!placement.isFree({b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy})) return false;
    return true;
  };
  float shiftX = 0, shiftY = 0;
  bool found = clearAt(0, 0);
  const float reach = 6 * std::max(height, 1.0f);
  for (float d = 1; !found && d <= reach; d += 1) {
    const float a = along != 0 ? along : 1;
    const float tries[][2] = {{a * d, 0},  {0, d},      {0, -d},     {a * d, d},
                              {a * d, -d}, {-a * d, 0}, {-a * d, d}, {-a * d, -d}};
    for (const auto& t : tries)
      if ((t[0] != 0 || t[1] != 0) && clearAt(t[0], t[1])) {
        shiftX = t[0], shiftY = t[1], found = true;
        break;
      }
  }
  if (shiftX != 0 || shiftY != 0) {
    vecteur3d<float> moved = flatInsertionPoint_;
    moved.v[0] += shiftX, moved.v[1] += shiftY;
    dynamicText_->setInsertionPoint(moved);
    for (LabelPlacement::Box& b : boxes) b = {b.x0 + shiftX, b.y0 + shiftY, b.x1 + shiftX, b.y1 + shiftY};
  }
  for (const LabelPlacement::Box& b : boxes) placement.take(b);
}

void AnimatedText::draw() {
  if (shouldDraw_ && dynamicText_) dynamicText_->drawText();
}

}  // namespace velmora
