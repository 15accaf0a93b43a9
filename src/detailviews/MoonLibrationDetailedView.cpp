/*
 * Samples the Moon's libration once a day over 31 days around a Julian date, then shows it as two
 * lines of text and a drawn track. The first request samples on a background queue and hands the
 * result to the diagram on the main queue; the lines and the drawing both read the path kept
 * there. A flag stops a second request from starting while one runs, and a finished path is not
 * computed again.
 */
#include "detailviews/MoonLibrationDetailedView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "detailviews/DetailedViewSectionHeader.h"
#include "ephemeris/SolarSystemComputer.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/Context.h"

namespace velmora {

namespace {

std::string librationText(float degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f\u00b0", degrees);
  return text;
}

}  // namespace

// Index i stands for jd + i - 15: 0 is fifteen days before, 15 is jd itself and 30 fifteen days
// after.
MoonLibrationPath computeMoonLibrationPath(double jd) {
  MoonLibrationPath path;
  // The libration does not depend on the observer's place: the centre of the Earth will do.
  for (int i = 0; i < MoonLibrationPath::kDays; ++i)
    SolarSystemComputer::moonLibration(jd + double(i - MoonLibrationPath::kPresent), 0.f, 0.f, path.latitudes[i],
                                       path.longitudes[i]);
  return path;
}

// --- diagram ---------------------------------------------------------------------------

MoonLibrationDiagramView::MoonLibrationDiagramView() {
  setBackgroundColor(std::nullopt);
  gridImage_ = menuImage(proxy_.nightVision() ? "graphicLibrationNightvision.png" : "graphicLibration.png");
}

void MoonLibrationDiagramView::setLibrationPath(const MoonLibrationPath& path) {
  path_ = path;
  setNeedsDisplay();
}

// Gives 0 until a path is set, so the lines must be written after setLibrationPath.
float MoonLibrationDiagramView::presentLatitude() const {
  return path_ ? static_cast<float>(path_->latitudes[MoonLibrationPath::kPresent]) : 0.f;
}

float MoonLibrationDiagramView::presentLongitude() const {
  return path_ ? static_cast<float>(path_->longitudes[MoonLibrationPath::kPresent]) : 0.f;
}

// One degree takes m / 20 points, and y is subtracted because it grows downward. In a 320 x 309
// view m is 309, so longitude 4 and latitude 2 give x = 160 + 61.8 = 221.8 and y = 154.5 - 30.9 =
// 123.6. Nothing is clamped.
ui::Point MoonLibrationDiagramView::pixelForLongitude(double longitude, double latitude) const {
  const double w = bounds().size.width, h = bounds().size.height;
  const double m = std::min(w, h);
  return {w / 2 + m * longitude / 20, h / 2 - m * latitude / 20};
}

void MoonLibrationDiagramView::drawRect(graphics::Context& context, const ui::Rect& rect) {
  if (!path_) {
    DetailedViewElement::drawRect(context, rect);
    return;
  }
  const double w = bounds().size.width, h = bounds().size.height;
  // The grid keeps its fixed size while the points scale with the view; the two agree when the
  // smaller side is 309.
  if (gridImage_) context.drawImage(*gridImage_, {{(w - 320) / 2, (h - 309) / 2}, {320, 309}});

  std::array<ui::Point, MoonLibrationPath::kDays> p;
  for (int i = 0; i < MoonLibrationPath::kDays; ++i)
    p[i] = pixelForLongitude(path_->longitudes[i], path_->latitudes[i]);

  // The save also covers the translate and rotate used for the arrow head, so the caller's
  // coordinates come back with restore.
  context.save();
  context.setFillColor(proxy_.baseColor());
  context.setStrokeColor(proxy_.baseColor());
  for (int i = 0; i < MoonLibrationPath::kDays; ++i)
    if (i != MoonLibrationPath::kPresent) context.fillEllipseInRect({{p[i].x - 2, p[i].y - 2}, {4, 4}});
  context.setLineWidth(1);
  context.beginPath();
  context.moveTo(p[0]);
  for (int i = 1; i < MoonLibrationPath::kDays; ++i) context.lineTo(p[i]);
  context.strokePath();

  const ui::Point now = p[MoonLibrationPath::kPresent];
  context.setFillColor(proxy_.actuatorColor());
  context.setStrokeColor(proxy_.actuatorColor());
  context.fillEllipseInRect({{now.x - 4, now.y - 4}, {8, 8}});
  // The arrow runs beside the present point, from the day before toward the day after.
  const ui::Point before = p[MoonLibrationPath::kPresent - 1], after = p[MoonLibrationPath::kPresent + 1];
  // Days 14 and 16 are both inside the path, so the neighbours need no range check.
  const double o = std::atan2(after.y - before.y, after.x - before.x);
  // (sin o, -cos o) is the unit normal to the motion. For motion to the right o is 0, so q lies 10
  // points above the present dot and the shaft runs from 15 points left of it to 15 points right.
  const ui::Point q{now.x + 10 * std::sin(o), now.y - 10 * std::cos(o)};
  const ui::Point tail{q.x - 15 * std::cos(o), q.y - 15 * std::sin(o)};
  const ui::Point tip{q.x + 15 * std::cos(o), q.y + 15 * std::sin(o)};
  context.beginPath();
  context.moveTo(tail);
  context.lineTo(tip);
  context.strokePath();
  // With the origin at the tip and the x axis along the motion, the head is one fixed triangle for
  // every direction.
  context.translate(tip.x, tip.y);
  context.rotate(o);
  context.beginPath();
  context.moveTo({5, 0});
  context.lineTo({0, 3.5});
  context.lineTo({0, -3.5});
  context.closePath();
  context.fillPath();
  context.restore();
}

// --- section ---------------------------------------------------------------------------

MoonLibrationDetailedView::MoonLibrationDetailedView()
    : header_(std::make_shared<DetailedViewSectionHeader>()),
      latitude_(std::make_shared<DetailedViewLine>()),
      longitude_(std::make_shared<DetailedViewLine>()),
      diagram_(std::make_shared<MoonLibrationDiagramView>()) {
  header_->setLegend(localized("Libration"));
  header_->setSection(this);
  latitude_->setLegend(localized("Latitude"));
  longitude_->setLegend(localized("Longitude"));
  diagram_->setVisibleOnExtension(true);
  addElement(header_);
  addElement(latitude_);
  addElement(longitude_);
  addElement(diagram_);
  // Needs header_ in place, because this class's setExtented also sets the header's open state.
  setExtented(false);
}

void MoonLibrationDetailedView::computeLibration() {
  computeLibrationAt(SolarSystemComputer::julianDate(SolarSystemComputer::mapDate()));
}

// jd counts only for the call that starts the computation; afterwards the stored path is shown
// whatever date is passed.
void MoonLibrationDetailedView::computeLibrationAt(double jd) {
  if (diagram_->librationsAreComputed()) {
    showPresentValues();
    return;
  }
  // One computation per diagram: a call while it runs waits for the same answer.
  if (computing_) return;
  computing_ = true;
  // The section must be owned by a shared_ptr, or this pointer is empty and the result is dropped.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  Dispatch::backgroundThenMain([jd] { return computeMoonLibrationPath(jd); },
                               [weakSelf](MoonLibrationPath path) {
                                 auto self = std::static_pointer_cast<MoonLibrationDetailedView>(weakSelf.lock());
                                 if (!self) return;
                                 self->computing_ = false;
                                 // The path goes in before the lines are written, since they read
                                 // it back from the diagram.
                                 self->diagram_->setLibrationPath(path);
                                 self->showPresentValues();
                               });
}

void MoonLibrationDetailedView::showPresentValues() {
  latitude_->setValue(librationText(diagram_->presentLatitude()));
  longitude_->setValue(librationText(diagram_->presentLongitude()));
  diagram_->setNeedsDisplay();
  setNeedsLayout();
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
}

void MoonLibrationDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  header_->setHeaderIsOpen(extented);
}

// The section does not toggle itself: the holder calls setExtented and lays the page out again.
void MoonLibrationDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

}  // namespace velmora
