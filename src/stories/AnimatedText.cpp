#include "stories/AnimatedText.h"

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

void AnimatedText::draw() {
  if (shouldDraw_ && dynamicText_) dynamicText_->drawText();
}

}  // namespace velmora
