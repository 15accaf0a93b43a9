/*
 * Fills a section of characteristic rows from two sources. The constructor creates the rows in
 * their display order, setObject writes the catalogue's values, and the lookup setters add to or
 * replace them later. Rows without a usable value are hidden, and neededHeight leaves hidden rows
 * out. setObject should run before the lookup setters, because setFluxes compares with its
 * magnitude, setSpectrumAddition takes the star colour from its object, and setParallax replaces
 * its distance.
 */
#include "detailviews/CharacteristicsDetailedView.h"

#include <cmath>
#include <cstdio>

#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/LookupNumbers.h"
#include "maths/Angles.h"
#include "platform/foundation/Localized.h"

namespace velmora {

namespace {

// The format must take exactly one double. snprintf cuts a text longer than 95 characters instead
// of overrunning the buffer.
std::string formatted(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// One astronomical unit in light years.
constexpr double kAstronomicalUnitInLightYears = 1.5813e-5;

}  // namespace

CharacteristicsDetailedView::CharacteristicsDetailedView()
    : header_(std::make_shared<DetailedViewSectionHeader>()),
      kind_(std::make_shared<DetailedViewLine>()),
      morphologicalType_(std::make_shared<DetailedViewLine>()),
      spectrum_(std::make_shared<SpectrumDetailedViewLine>()),
      magnitude_(std::make_shared<MagnitudeDetailedViewLine>()),
      distance_(std::make_shared<DistanceDetailedViewLine>()),
      parallax_(std::make_shared<DetailedViewLine>()),
      properMotionRa_(std::make_shared<DetailedViewLine>()),
      properMotionDec_(std::make_shared<DetailedViewLine>()),
      radialVelocity_(std::make_shared<DetailedViewLine>()),
      dimensions_(std::make_shared<DetailedViewLine>()) {
  // The header is the first element, so it stands above the rows added below.
  addElement(header_);
  header_->setLegend(localized("Characteristics"));
  header_->setSection(this);
  morphologicalType_->setLegend(localized("Morphological Type"));
  // The kind and the morphological type come from the online lookup only: no rows until
  // it names them.
  kind_->setHidden(true);
  morphologicalType_->setHidden(true);
  parallax_->setLegend(localized("Parallax"));
  properMotionRa_->setLegend(localized("Proper motion R.A."));
  properMotionDec_->setLegend(localized("Proper motion Dec."));
  radialVelocity_->setLegend(localized("Radial velocity"));
  dimensions_->setLegend(localized("Dimensions"));
  for (auto& flux : fluxes_) flux = std::make_shared<FluxDetailedViewLine>();

  // Each row is marked before it is added. With extensionOnly set, neededHeight counts the row
  // only while the section is open.
  auto add = [this](const std::shared_ptr<DetailedViewElement>& line, bool extensionOnly) {
    line->setVisibleOnExtension(extensionOnly);
    addElement(line);
  };
  add(kind_, false);
  add(morphologicalType_, true);
  add(spectrum_, false);
  add(magnitude_, false);
  for (const auto& flux : fluxes_) add(flux, true);
  add(distance_, false);
  for (const auto& line : {parallax_, properMotionRa_, properMotionDec_, radialVelocity_, dimensions_}) add(line, true);
  // Starts closed. During construction this runs this class's own setExtented, which needs header_
  // to exist already.
  setExtented(false);
}

// Null is passed to the base class but leaves the rows as they were.
void CharacteristicsDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  if (const std::optional<double> magnitude = lookupNumber(object["magnitude"])) {
    // Kept as well as shown, because setFluxes hands it to each flux row as the reference.
    referenceMagnitude_ = static_cast<float>(*magnitude);
    magnitude_->setMagnitude(referenceMagnitude_);
  } else {
    magnitude_->setValue("");
  }

  const std::uint32_t color = static_cast<std::uint32_t>(object["starColor"].toInteger());
  if (object["starSpectrumCode"].isNumber()) {
    spectrum_->setSpectrumCode(static_cast<std::int32_t>(object["starSpectrumCode"].toInteger()), color);
    spectrum_->setHidden(false);
  } else {
    spectrum_->setHidden(true);
  }

  const double distance = object["distance"].toDouble();
  // Zero or a non-finite number counts as no distance.
  distance_->setHidden(distance == 0 || !std::isfinite(distance));
  if (distance != 0 && std::isfinite(distance)) {
    objectDistance_ = static_cast<float>(distance);
    distance_->setDistance(objectDistance_);
  }

  const double a = object["dimAMin"].toDouble(), b = object["dimBMin"].toDouble();
  if (a == 0 || !std::isfinite(a)) {
    dimensions_->setHidden(true);
    // Leaving here is fine only because the dimensions come last; a new step for another row
    // belongs above this block.
    return;
  }
  // One usable axis is shown alone: a = 12.5 and b = 0 give 12.50', while b = 3 gives
  // 12.50'x3.00'.
  if (b == 0 || !std::isfinite(b))
    dimensions_->setValue(formatted("%.2f'\n", a));
  else
    dimensions_->setValue(formatted("%.2f'x", a) + formatted("%.2f'\n", b));
  dimensions_->setHidden(false);
}

// Walks the bands in kBands order, and i advances only when a band has a usable magnitude. With B,
// V and K given, they take rows 0, 1 and 2, and rows 3 to 8 are hidden.
void CharacteristicsDetailedView::setFluxes(const Value& fluxes) {
  std::size_t i = 0;
  for (const char* band : kBands) {
    const Value* entry = fluxes.dictionary().find(band);
    if (!entry) continue;
    const std::optional<double> magnitude = lookupNumber(*entry);
    if (!magnitude) continue;
    // The band letter travels with the magnitude, since a row's index does not tell which band it
    // holds.
    fluxes_[i]->setMagnitude(static_cast<float>(*magnitude), referenceMagnitude_, band);
    fluxes_[i]->setAlpha(1);
    fluxes_[i]->setHidden(false);
    ++i;
  }
  // Rows filled by an earlier answer must be cleared too, or old bands would stay below the new
  // ones.
  for (; i < fluxes_.size(); ++i) {
    fluxes_[i]->setAlpha(0);
    fluxes_[i]->setHidden(true);
  }
  // Showing or hiding rows changes neededHeight, so the holder is asked to lay out again. The
  // other lookup setters do not ask it directly, so calling this one last lets a single layout
  // cover them.
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
}

void CharacteristicsDetailedView::setSpectrumAddition(const std::string& spectrum) {
  // The lookup gives only the text; the colour still comes from the object held by the base class.
  spectrum_->setSpectrumString(spectrum, static_cast<std::uint32_t>(object()["starColor"].toInteger()));
}

void CharacteristicsDetailedView::setKind(const std::string& kind) {
  kind_->setValue(kind);
  kind_->setHidden(kind.empty());  // a blank row otherwise, under the header
}

void CharacteristicsDetailedView::setMorphologicalType(const std::optional<std::string>& type) {
  morphologicalType_->setValue(type.value_or(""));
  // A type the lookup did not give is no row at all, as an empty one is.
  morphologicalType_->setHidden(!type || type->empty());
}

void CharacteristicsDetailedView::setProperMotionRa(float value) {
  properMotionRa_->setValue(formatted("%.2f mas/yr", value));
  // Zero stands for no value. The test uses the raw number, so 0.001 is shown although it prints
  // as 0.00.
  properMotionRa_->setHidden(value == 0);
}

void CharacteristicsDetailedView::setProperMotionDe(float value) {
  properMotionDec_->setValue(formatted("%.2f mas/yr", value));
  properMotionDec_->setHidden(value == 0);
}

void CharacteristicsDetailedView::setRadialVelocity(float value) {
  radialVelocity_->setValue(formatted("%.2f km/s", value));
  radialVelocity_->setHidden(value == 0);
}

// The row shows any finite parallax other than zero, negative ones included; the distance has the
// stricter test below.
void CharacteristicsDetailedView::setParallax(float p) {
  parallax_->setValue(formatted("%.2f mas", p));
  parallax_->setHidden(p == 0 || !std::isfinite(p));
  // Only a positive parallax is a distance: a negative one (within the errors of a far
  // star) would give a negative distance, and the space view a place behind the Sun.
  if (!(p > 0) || !std::isfinite(p)) return;
  // Distance is one astronomical unit divided by the parallax in radians: p * 0.001 gives arc
  // seconds, and 180 * 3600 / pi converts them. A parallax of 100 mas gives about 32.6 light
  // years.
  const double d = kAstronomicalUnitInLightYears / (p * 0.001) * 180.0 * 3600.0 / kPi;
  distance_->setDistance(static_cast<float>(d));
  distance_->setHidden(d == 0);
  // Keeps objectDistance() in step with the row, in place of the catalogue's distance.
  objectDistance_ = static_cast<float>(d);
}

// Changes the row only; referenceMagnitude_ keeps the catalogue's value, so the flux bars are
// still measured against that.
void CharacteristicsDetailedView::setMagnitude(float magnitude) {
  magnitude_->setMagnitude(magnitude);
  magnitude_->setHidden(magnitude == 99 || !std::isfinite(magnitude));
}

// Replaces only the text of these four rows; whether each is hidden is decided by its setter or by
// abandonLoading.
void CharacteristicsDetailedView::markAsLoading() {
  properMotionRa_->setValue(" __.__ mas/yr");
  properMotionDec_->setValue(" __.__ mas/yr");
  radialVelocity_->setValue(" __.__ km/s");
  parallax_->setValue(" __.__ mas");
  for (const auto& flux : fluxes_) flux->markAsLoading();
}

// Clears the text as well as hiding the rows, so no placeholder is left if a row is shown again.
void CharacteristicsDetailedView::abandonLoading() {
  for (const auto& line : {properMotionRa_, properMotionDec_, radialVelocity_, parallax_}) {
    line->setValue("");
    line->setHidden(true);
  }
  // Comes last so that the layout request inside it already finds the four rows above hidden.
  setFluxes(Value());
}

void CharacteristicsDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  // The header's open state must follow the section's on every change, so both are set here.
  header_->setHeaderIsOpen(extented);
}

void CharacteristicsDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  sectionAsksForExtension(*this, *header_);
}

// Depends on the current hidden and extended states, so it must be asked again after either
// changes.
float CharacteristicsDetailedView::neededHeight() const {
  float height = 0;
  for (const auto& child : detailedViewElements())
    if (!child->isHidden() && (!child->visibleOnExtension() || extented())) height += child->neededHeight();
  return height;
}

}  // namespace velmora
