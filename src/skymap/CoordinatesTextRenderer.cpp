/*
 * Turns a grid's graduations into text labels, from unit vectors on the sky to places on the flat
 * map. A member's label function gives texts and points; the constructor makes one text object per
 * label and keeps texts, sky points and flat points in parallel vectors, matched by index. An
 * eye-view change projects the sky points through the member's frame and only then allows drawing.
 * A field change hands the shared fade factor to the texts, and drawing skips labels whose flat
 * point is not finite.
 */
#include "skymap/CoordinatesTextRenderer.h"

#include <cmath>
#include <cstdio>

#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "skymap/FontsManager.h"

namespace velmora {

namespace {

// Its address is kept by renderers as a fallback factor, so it has to outlive them, which
// namespace scope ensures.
const float kFullFactor = 1.0f;
constexpr float kLabelSize = 0.7f;
// The four circles of the graduations (degrees) and their steps.
constexpr int kCircles[] = {0, 90, 180, 270};
// Graduations stop at 80 because the four circles meet at 90, where their labels would pile up on
// one point.
constexpr int kLowest = -80, kHighest = 80, kGraduationStep = 20, kRingStep = 30;

// Also passed to ring as its text function, so it takes whole degrees, not radians.
std::string degrees(int value) { return std::to_string(value) + "\u00B0"; }

// The casts are needed because brace initialisation refuses to narrow double to float; the
// trigonometry itself runs in double.
vecteur3d<float> unit(double x, double y, double z) { return {{float(x), float(y), float(z)}}; }

// Labels on four circles (outer: the circle's angle) at graduations -80..80 (inner).
template <class Point>
std::vector<CoordinateLabel> graduations(Point point) {
  // Four circles of nine graduations make 36 labels, circle by circle: index 13 is the fifth label
  // of the 90 degree circle, "0°".
  std::vector<CoordinateLabel> labels;
  for (int outer : kCircles)
    for (int inner = kLowest; inner <= kHighest; inner += kGraduationStep)
      labels.push_back({degrees(inner), point(outer * kDegToRad, inner * kDegToRad)});
  return labels;
}

// Labels every 30 degrees round a great circle.
template <class Text, class Point>
std::vector<CoordinateLabel> ring(Text text, Point point) {
  std::vector<CoordinateLabel> labels;
  // Stops before 360, which would repeat the label at 0, so there are 12 labels. The text gets
  // degrees, the point radians.
  for (int angle = 0; angle < 360; angle += kRingStep) labels.push_back({text(angle), point(angle * kDegToRad)});
  return labels;
}

}  // namespace

std::vector<CoordinateLabel> CoordinatesTextRenderer::altitudeLabels() {
  // The minus on y makes azimuth run opposite to the mathematical sense: 90 degrees at altitude 0
  // gives (0, -1, 0). azimuthLabels must keep the same sign to agree with these circles.
  return graduations(
      [](double z, double a) { return unit(std::cos(a) * std::cos(z), -std::cos(a) * std::sin(z), std::sin(a)); });
}

std::vector<CoordinateLabel> CoordinatesTextRenderer::azimuthLabels() {
  return ring(degrees, [](double z) { return unit(std::cos(z), -std::sin(z), 0); });
}

std::vector<CoordinateLabel> CoordinatesTextRenderer::declinationLabels() {
  // Right ascension grows from x towards y: 90 degrees at declination 0 gives (0, 1, 0).
  return graduations([](double ra, double de) {
    return unit(std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de));
  });
}

std::vector<CoordinateLabel> CoordinatesTextRenderer::rightAscensionLabels() {
  // The 30 degree step is two hours, so the integer division is exact: 330 / 15 gives "22h".
  return ring([](int angle) { return std::to_string(angle / 15) + "h"; },
              [](double ra) { return unit(std::cos(ra), std::sin(ra), 0); });
}

std::vector<CoordinateLabel> CoordinatesTextRenderer::galacticLatitudeLabels() {
  // Longitude 0 lies on +y and 90 degrees on -x, a quarter turn ahead of the form used for right
  // ascension. galacticLongitudeLabels uses the same axes.
  return graduations(
      [](double l, double b) { return unit(-std::cos(b) * std::sin(l), std::cos(b) * std::cos(l), std::sin(b)); });
}

std::vector<CoordinateLabel> CoordinatesTextRenderer::galacticLongitudeLabels() {
  return ring(degrees, [](double l) { return unit(-std::sin(l), std::cos(l), 0); });
}

using Frame = CoordinatesTextRenderer::Frame;

// Shares its frame and slots with the azimuth member, so the two differ only in label list and
// justification.
const CoordinatesTextRenderer::Member AltitudeTextRenderer::kMember{
    &CoordinatesTextRenderer::altitudeLabels, Frame::Local, DynamicText::kRight, 314, 222, 130, 44};
const CoordinatesTextRenderer::Member AzimuthTextRenderer::kMember{
    &CoordinatesTextRenderer::azimuthLabels, Frame::Local, DynamicText::kLeft, 314, 222, 130, 44};
const CoordinatesTextRenderer::Member DeclinationTextRenderer::kMember{
    &CoordinatesTextRenderer::declinationLabels, Frame::Equatorial, DynamicText::kRight, 261, 169, 77, 7};
const CoordinatesTextRenderer::Member RightAscensionTextRenderer::kMember{
    &CoordinatesTextRenderer::rightAscensionLabels, Frame::Equatorial, DynamicText::kLeft, 261, 169, 77, 7};
const CoordinatesTextRenderer::Member GalacticLatitudeTextRenderer::kMember{
    &CoordinatesTextRenderer::galacticLatitudeLabels, Frame::Galactic, DynamicText::kRight, 309, 217, 125, 40};
const CoordinatesTextRenderer::Member GalacticLongitudeTextRenderer::kMember{
    &CoordinatesTextRenderer::galacticLongitudeLabels, Frame::Galactic, DynamicText::kLeft, 309, 217, 125, 40};

CoordinatesTextRenderer::CoordinatesTextRenderer(const Member& member) : member_(member) {
  for (CoordinateLabel& l : member.labels()) {
    auto text = std::make_unique<DynamicText>(l.text, kFontArial, member.justification);
    text->setColorR(mapAppearanceValue(member.red));
    text->setColorG(mapAppearanceValue(member.green));
    text->setColorB(mapAppearanceValue(member.blue));
    text->setColorA(mapAppearanceValue(member.alphaSlot));
    text->setSize(kLabelSize);
    // Both vectors grow together, since placement pairs a text with its sky point by index alone.
    dynamicTexts_.push_back(std::move(text));
    insertionPoints_.push_back(l.point);
  }
  // Sized here because placement writes into existing elements and never grows the vector.
  flatInsertionPoints_.assign(insertionPoints_.size(), vecteur3d<float>{{0, 0, 0}});
  alphaForFov_ = fovComputer().fovMulitplierWithFov00(180, 100, 20, 4, 1, 0);
  // The factor is dereferenced without a check at field changes, so a null pointer has to be
  // replaced here.
  if (!alphaForFov_) {
    logLine("Coordinate labels: no field-of-view factor left, labels kept at every field");
    alphaForFov_ = &kFullFactor;
  }
  // Nothing to draw before the first placement.
  setCanBeRendered(false);
}

CoordinatesTextRenderer::~CoordinatesTextRenderer() = default;

void CoordinatesTextRenderer::updateAfterEyeViewChange() {
  ProjectionManager& projection = projectionManager();
  for (std::size_t j = 0; j < dynamicTexts_.size(); ++j) {
    const float* in = insertionPoints_[j].v;
    float* out = flatInsertionPoints_[j].v;
    // The frame is fixed per renderer; it decides which projection call reads the unit vector and
    // writes the flat point.
    switch (member_.frame) {
      case Frame::Local: projection.setFlatLocalCoordinates(in, out, 1); break;
      case Frame::Equatorial: projection.setFlatEquatorialCoordinates(in, out, 1); break;
      case Frame::Galactic: projection.setFlatGalacticCoordinates(in, out, 1); break;
    }
    dynamicTexts_[j]->setInsertionPoint(flatInsertionPoints_[j]);
  }
  // From here on flatInsertionPoints_ holds projected places instead of the zeros set at
  // construction.
  setCanBeRendered(true);
}

void CoordinatesTextRenderer::updateAfterFovChange() {
  // The pointer is read afresh at each call, so the texts get the factor's value of that moment.
  for (auto& text : dynamicTexts_) text->setAlphaForFov(*alphaForFov_);
}

void CoordinatesTextRenderer::drawCoordinates() {
  if (!canBeRendered()) return;
  for (std::size_t j = 0; j < dynamicTexts_.size(); ++j) {
    const float* p = flatInsertionPoints_[j].v;
    // A point on the projection's singular direction has no place on the map.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    dynamicTexts_[j]->drawText();
  }
}

}  // namespace velmora
