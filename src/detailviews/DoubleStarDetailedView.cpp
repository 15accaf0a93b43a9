/*
 * Shows a multiple star's record as a drawing and as lines of text. For the drawing, extentOf
 * reduces the record to one scale, componentCenter maps each component with it and labelRectForX
 * looks for a free place for the name. Placement runs after the fade that setObject starts, and
 * again from setFrame once placed_ is set. Circles and components share one radius, half the
 * shorter side, so both have to be recomputed when the size changes. In the section, a touch only
 * asks the holder; the open state arrives through setExtented.
 */
#include "detailviews/DoubleStarDetailedView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace velmora {

namespace {

// Two rectangles that share some area; an empty one (a label never placed) meets nothing.
bool doubleStarRectsMeet(const ui::Rect& a, const ui::Rect& b) {
  if (a.size.width <= 0 || a.size.height <= 0 || b.size.width <= 0 || b.size.height <= 0) return false;
  // The comparisons are strict, so rectangles that only touch do not meet: a box ending at x = 107
  // leaves one starting at 107 free.
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Infinite values are refused as well as text: one infinite coordinate would make the extent
// infinite and the diagram's scale 0.
bool doubleStarNumber(const Value& v) { return v.isNumber() && std::isfinite(v.toDouble()); }

// Characters of a UTF-8 string (continuation bytes not counted).
std::size_t doubleStarCharacters(const std::string& text) {
  std::size_t n = 0;
  // A Greek alpha is the bytes CE B1; B1 masked with C0 gives 80 and is skipped, so the letter
  // counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// --- the diagram --------------------------------------------------------------------------

DoubleStarDiagramView::DoubleStarDiagramView() : centralGlow_(std::make_shared<ColoredImageView>()) {
  setBackgroundColor(std::nullopt);
  const bool pad = proxy_.isIPad(), night = proxy_.nightVision();
  centralGlow_->setImage(
      menuImage(pad ? "catalogDoubleStarDiagramGlowIpad.png" : "catalogDoubleStarDiagramGlowIphone.png"));
  centralGlow_->setColor(proxy_.glowColor());
  addSubview(centralGlow_);
  for (auto& bar : barImages_) {
    bar = std::make_shared<ui::ImageView>(
        menuImage(night ? "catalogDoubleStarDiagramNightvisionIpad.png" : "catalogDoubleStarDiagramIpad.png"));
    bar->setContentMode(ui::ContentMode::Center);
    addSubview(bar);
  }
  const auto dot = menuImage(idiomImageName("graphicDot"));
  // All the dots and labels are made once, invisible, and reused for each star; index i ties a dot
  // to its name.
  for (int i = 0; i < kMaximumComponents; ++i) {
    auto& star = starImages_[static_cast<std::size_t>(i)];
    star = std::make_shared<ColoredImageView>();
    star->setImage(dot);
    star->setColor(night ? graphics::Color::rgba(1, 0, 0, 1) : graphics::Color::rgba(1, 1, 1, 1));
    star->setAlpha(0);
    addSubview(star);
    auto& label = labels_[static_cast<std::size_t>(i)];
    label = std::make_shared<ui::Label>();
    label->setBackgroundColor(std::nullopt);
    label->setFont(graphics::Font::systemFont(10));
    // The boxes are narrow (7 points for one letter): the name may run past its box.
    label->setLineBreakMode(graphics::LineBreakMode::Clip);
    label->setClipsToBounds(false);
    label->setTextColor(proxy_.textColor());
    label->setAlpha(0);
    addSubview(label);
  }
}

DoubleStarDiagramView::~DoubleStarDiagramView() = default;

void DoubleStarDiagramView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  // The old names fade out, then dots and names move to their new places and fade in;
  // the places are taken from the frame the diagram has when the fade-out ends.
  std::weak_ptr<ui::View> weak = weak_from_this();
  ui::View::animate(
      0.3,
      [this] {
        for (const auto& label : labels_) label->setAlpha(0);
      },
      [weak](bool) {
        // The diagram may be gone by the time the fade ends, and then nothing is placed. The cast
        // holds because the weak pointer was taken from this very object.
        const std::shared_ptr<ui::View> self = weak.lock();
        if (!self) return;
        auto* diagram = static_cast<DoubleStarDiagramView*>(self.get());
        ui::View::animate(0.4, [diagram] { diagram->defineStarImagePosition(); });
      });
  setNeedsDisplay();
}

void DoubleStarDiagramView::setFrame(const ui::Rect& frame) {
  // Taken before the base call changes the bounds; comparing the two sizes lets a mere move skip
  // the new placement.
  const ui::Size before = bounds().size;
  DetailedViewElement::setFrame(frame);
  createScalePath();
  defineBarPositions();
  const double side = proxy_.isIPad() ? 310 : 176;
  const ui::Size size = bounds().size;
  centralGlow_->setFrame({(size.width - side) / 2, (size.height - side) / 2, side, side});
  // The circles follow the new size: so must the components, or the primary stands off
  // the axes' crossing and the farthest companion off its circle (a page laid out again
  // wider after its components were placed).
  if (size != before && placed_) defineStarImagePosition();
  setNeedsDisplay();
}

void DoubleStarDiagramView::createScalePath() {
  const ui::Size size = bounds().size;
  const double r = std::min(size.width, size.height) / 2;
  // A 320 x 300 diagram gets radii 150, 100 and 50. Until the first setFrame they are all 0, and
  // drawRect skips those.
  scaleRadii_ = {r, 2 * r / 3, r / 3};
}

void DoubleStarDiagramView::defineBarPositions() {
  const ui::Size size = bounds().size;
  const double r = std::min(size.width, size.height) / 2;
  for (std::size_t i = 0; i < barImages_.size(); ++i) {
    auto& bar = barImages_[i];
    // The rotation left by an earlier pass is taken off first, so that the upright frame is set
    // without it; the angle goes back on last.
    bar->setTransform(ui::AffineTransform::identity());
    bar->setFrame({size.width / 2, (size.height - r) / 2, 1, r});
    bar->setCenter({size.width / 2, size.height / 2});
    // The angles are 0, 60 and 120 degrees; as each bar runs through the centre, they make six
    // arms 60 degrees apart.
    bar->setTransform(ui::AffineTransform::rotation(double(i) * std::numbers::pi / 3));
  }
}

void DoubleStarDiagramView::drawRect(graphics::Context& g, const ui::Rect&) {
  const ui::Size size = bounds().size;
  g.setStrokeColor(proxy_.baseColor());
  g.setLineWidth(1);
  for (double r : scaleRadii_)
    if (r > 0) g.strokeEllipseInRect({size.width / 2 - r, size.height / 2 - r, 2 * r, 2 * r});
}

double DoubleStarDiagramView::extentOf(const Value& record) {
  double e = 0;
  for (const char* key : {"minX", "maxX", "minY", "maxY"}) {
    // A bound that is absent or no number should count as 0, and one that is not finite is passed
    // over, so neither can enlarge the scale.
    const double v = record[key].toDouble(0);
    if (std::isfinite(v)) e = std::max(e, std::fabs(v));
  }
  // A component off both axes lies farther out than its bounds say (Alcor, 709" from Mizar
  // at 225" north and 672" east, would stand outside the outer circle): the scale takes the
  // farthest component's distance.
  const Value& stars = record["individualStars"];
  for (std::size_t j = 0; stars.isArray() && j < stars.size(); ++j)
    if (doubleStarNumber(stars[j]["x"]) && doubleStarNumber(stars[j]["y"]))
      e = std::max(e, std::hypot(stars[j]["x"].toDouble(), stars[j]["y"].toDouble()));
  // componentCenter divides by the extent, so 0 must not get out; with 1 a primary alone at (0, 0)
  // lands on the centre.
  return e == 0 ? 1 : e;
}

ui::Point DoubleStarDiagramView::componentCenter(double x, double y, double extent, double w, double h) {
  // In a 320 x 300 diagram with extent 100, k is 1.5 points per unit: x = 40, y = -20 lands at
  // (160 - 30, 150 - 60) = (130, 90). The record's x is subtracted because screen y grows
  // downwards. The extent must not be 0, which extentOf ensures.
  const double k = (std::min(w, h) / 2) / extent;
  return {w / 2 + k * y, h / 2 - k * x};
}

double DoubleStarDiagramView::dotSize(double magnitude) {
  // The callers pass 0 when a magnitude is missing, so 0 gets the smallest dot; the formula alone
  // would give it the largest, 10.
  if (magnitude == 0 || !std::isfinite(magnitude)) return 2;
  // Magnitude 5 and brighter gives 10 points, 8 gives 7.6, and 15 and fainter gives 2.
  return std::clamp(14 - 0.8 * magnitude, 2.0, 10.0);
}

// Only labels are tested, not dots. Alpha plays no part: a label blocks with the frame it last
// had, even when faded out. The default own of -1 matches no label, so then all of them count.
bool DoubleStarDiagramView::intersectsExistinglabel(const ui::Rect& rect, int own) const {
  for (std::size_t i = 0; i < labels_.size(); ++i)
    if (static_cast<int>(i) != own && doubleStarRectsMeet(rect, labels_[i]->frame())) return true;
  return false;
}

// Tries up to four places in turn. For a 6-point dot at (100, 50) and a one-letter name they start
// at (103, 50), (90, 50), (103, 38) and (90, 38). The 3 is half the dot, and on the left the box's
// own width of 7 is taken off too.
ui::Rect DoubleStarDiagramView::labelRectForX(double x, double y, double starSize, const std::string& label,
                                              int own) const {
  const double w = doubleStarCharacters(label) == 2 ? 14 : 7, h = 10;
  ui::Rect r{x + starSize / 2, y, w, h};
  if (!intersectsExistinglabel(r, own)) return r;
  r.origin.x = x - starSize / 2 - w;
  if (!intersectsExistinglabel(r, own)) return r;
  // Of the two raised places the right one is tested and wins if free; the left one is the last
  // resort and is returned untested, so a label always gets some place.
  r.origin.y = y - 12;
  const ui::Rect right{x + starSize / 2, y - 12, w, h};
  if (!intersectsExistinglabel(right, own)) r.origin.x = right.origin.x;
  return r;
}

void DoubleStarDiagramView::defineStarImagePosition() {
  const Value& record = object()["doubleStarAddition"];
  if (!record.isDictionary()) return;
  // From now on setFrame places the components again at each new size; until then it leaves the
  // dots and names alone.
  placed_ = true;
  const ui::Size size = bounds().size;
  const double extent = extentOf(record);
  const Value& stars = record["individualStars"];
  // shown counts the slots filled, j the records read. A skipped component thus leaves no gap, and
  // the limit applies to what is drawn: of 12 components with 3 lacking coordinates, all the other
  // 9 appear.
  std::size_t shown = 0;
  const std::size_t count = stars.isArray() ? stars.size() : 0;
  if (count > kMaximumComponents)
    logLine("DoubleStarDiagramView: %zu components, the diagram shows the first %d", count, kMaximumComponents);
  for (std::size_t j = 0; j < count && shown < kMaximumComponents; ++j) {
    const Value& star = stars[j];
    // The same test as in extentOf, so a component left out here has not stretched the scale
    // either.
    if (!doubleStarNumber(star["x"]) || !doubleStarNumber(star["y"])) continue;
    const ui::Point c = componentCenter(star["x"].toDouble(), star["y"].toDouble(), extent, size.width, size.height);
    const double s = dotSize(star["mag"].toDouble(0));
    const std::string name = star["component"].toString();
    // Half the size is taken off both coordinates so that the dot's middle, not its corner, falls
    // on the component's place.
    starImages_[shown]->setFrame({c.x - s / 2, c.y - s / 2, s, s});
    starImages_[shown]->setAlpha(1);
    // A label never dodges the place it had itself before this pass.
    labels_[shown]->setFrame(labelRectForX(c.x, c.y, s, name, static_cast<int>(shown)));
    labels_[shown]->setText(name);
    labels_[shown]->setAlpha(1);
    ++shown;
  }
  if (shown == 0) {
    // No usable component: the primary alone, at the centre.
    const double s = dotSize(object()["magnitude"].toDouble(0));
    const ui::Point c{size.width / 2, size.height / 2};
    starImages_[0]->setFrame({c.x - s / 2, c.y - s / 2, s, s});
    starImages_[0]->setAlpha(1);
    labels_[0]->setFrame(labelRectForX(c.x, c.y, s, "A", 0));
    labels_[0]->setText("A");
    labels_[0]->setAlpha(1);
    // Counts slot 0 as used, or the loop below would hide the primary again.
    shown = 1;
  }
  // Slots that an earlier star with more components had filled would otherwise stay visible.
  for (std::size_t j = shown; j < kMaximumComponents; ++j) {
    starImages_[j]->setAlpha(0);
    labels_[j]->setAlpha(0);
  }
}

// --- the section --------------------------------------------------------------------------

DoubleStarDetailedView::DoubleStarDetailedView()
    : header_(std::make_shared<DetailedViewSectionHeader>()),
      wdsLine_(std::make_shared<DetailedViewLine>()),
      diagram_(std::make_shared<DoubleStarDiagramView>()) {
  setBackgroundColor(std::nullopt);
  header_->setLegend(localized("Double star"));
  // Gives the plus button its target: a press on it names this section, just as touchesEnded does.
  header_->setSection(this);
  addElement(header_);
  addElement(wdsLine_);
  addElement(diagram_);
}

DoubleStarDetailedView::~DoubleStarDetailedView() = default;

std::string DoubleStarDetailedView::pairValue(double positionAngle, double separation) {
  char text[96];
  // snprintf cuts the text at the buffer's end, which matters because %f writes a huge value out
  // in hundreds of digits.
  std::snprintf(text, sizeof text, "%.1f\u00b0 N \u2014 %.2f\"", positionAngle, separation);
  return text;
}

void DoubleStarDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  const Value& record = object["doubleStarAddition"];
  if (!record.isDictionary()) return;
  wdsLine_->setValue("WDS" + record["wdsId"].toString());
  // removeElement gets a bare pointer, so the lines are taken out while the vector still holds
  // them. Clearing first would lose the pointers and leave the former star's lines in the section.
  for (const auto& line : componentsLines_) removeElement(line.get());
  componentsLines_.clear();
  for (const auto& line : positionLines_) removeElement(line.get());
  positionLines_.clear();
  const Value& stars = record["individualStars"];
  // Unlike the diagram, this lists every component, also those past the tenth or without
  // coordinates.
  for (std::size_t j = 0; stars.isArray() && j < stars.size(); ++j) {
    char text[96];
    // Component "A" with magnitude 2.234 reads "A mag 2.23". The temporary string behind c_str()
    // lives until the call is over.
    std::snprintf(text, sizeof text, "%s mag %.2f", stars[j]["component"].toString().c_str(),
                  stars[j]["mag"].toDouble(0));
    auto line = std::make_shared<DetailedViewLine>();
    line->setVisibleOnExtension(true);
    line->setValue(text);
    componentsLines_.push_back(line);
    addElement(line);
  }
  const Value& pairs = record["pairsDescription"];
  for (std::size_t j = 0; pairs.isArray() && j < pairs.size(); ++j) {
    const Value& pair = pairs[j];
    auto line = std::make_shared<DetailedViewLine>();
    line->setVisibleOnExtension(true);
    // star1 "A" and star2 "B" give the legend "A-B".
    line->setLegend(pair["star1"].toString() + "-" + pair["star2"].toString());
    line->setValue(pairValue(pair["positionAngle"].toDouble(0), pair["separation"].toDouble(0)));
    positionLines_.push_back(line);
    addElement(line);
  }
  setNeedsLayout();
}

void DoubleStarDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  // Keeps the header's picture in step with the section: minus when extended, plus when not.
  header_->setHeaderIsOpen(extented);
}

void DoubleStarDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

}  // namespace velmora
