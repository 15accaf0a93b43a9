/*
 * Flows touchable names into rows and turns a touch on one of them into a single action of the
 * whole view. A touched label reports to labelTouched, which copies the label's tag to the view
 * before sending the view's own action, so the receiver reads the choice from the sender's tag.
 * Rows are broken in layoutSubviews, which also stores the height that neededHeight reports; after
 * names are added or cleared that height stays the old one until the next layout.
 */
#include "detailviews/PlanetsSatellitesIdentifiersDetailedView.h"

#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Label.h"

namespace velmora {

PlanetsSatellitesIdentifierLabel::PlanetsSatellitesIdentifierLabel() : label_(std::make_shared<ui::Label>()) {
  setBackgroundColor(std::nullopt);
  label_->setBackgroundColor(std::nullopt);
  label_->setTextAlignment(graphics::TextAlignment::Center);
  const graphics::Color a = proxy_.actuatorColor();
  label_->setBorderColor(graphics::Color::rgba(a.red, a.green, a.blue, 0.5));
  label_->setBorderWidth(0.5);
  label_->setCornerRadius(3);
  // The enclosing element handles the touch in touchesEnded, so the inner label must not take it.
  label_->setUserInteractionEnabled(false);
  addSubview(label_);
}

void PlanetsSatellitesIdentifierLabel::setIdentifier(const std::string& identifier) {
  identifier_ = identifier;
  const graphics::AttributedString text(identifier, proxy_.detailedViewIdentifierFontAttributes());
  label_->setAttributedText(text);
  // Ten points more than the text, 5 on each side as it is centred: a text 42.6 wide gives
  // floor(52.6) = 52.
  neededWidth_ = static_cast<float>(std::floor(graphics::measureText(text).width + 10));
  setNeedsLayout();
}

void PlanetsSatellitesIdentifierLabel::layoutSubviews() {
  // The box is 20 high in an element of 25, which leaves 5 points between the boxes of two rows.
  label_->setFrame({std::floor((frame().size.width - neededWidth_) / 2), 0, neededWidth_, 20});
}

void PlanetsSatellitesIdentifierLabel::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (elementAction()) elementAction()(*this);
}

PlanetsSatellitesIdentifiersDetailedView::PlanetsSatellitesIdentifiersDetailedView() {
  setBackgroundColor(std::nullopt);
  setClipsToBounds(false);
  setVisibleOnExtension(true);
}

void PlanetsSatellitesIdentifiersDetailedView::addSatteliteIndex(int bodyIndex) {
  addIdentifier(SolarSystemCatalog::sharedCatalog().planetNameForIndex(static_cast<uint32_t>(bodyIndex)), bodyIndex);
}

void PlanetsSatellitesIdentifiersDetailedView::addIdentifier(const std::string& text, int tag) {
  auto label = std::make_shared<PlanetsSatellitesIdentifierLabel>();
  label->setIdentifier(text);
  label->setTag(tag);
  // The cast holds because this target is set only on labels made here, and touchesEnded passes
  // the label itself as the sender.
  label->setElementTarget(
      [this](DetailedViewElement& touched) { labelTouched(static_cast<PlanetsSatellitesIdentifierLabel&>(touched)); });
  labels_.push_back(label);
  addSubview(label);
  // One more name can open a new row, so the holder is asked to lay out again.
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
  setNeedsLayout();
}

void PlanetsSatellitesIdentifiersDetailedView::clearIdentifiers() {
  for (const auto& label : labels_) label->removeFromSuperview();
  labels_.clear();
}

void PlanetsSatellitesIdentifiersDetailedView::labelTouched(PlanetsSatellitesIdentifierLabel& label) {
  setTag(label.tag());
  if (elementAction()) elementAction()(*this);
}

void PlanetsSatellitesIdentifiersDetailedView::layoutSubviews() {
  DetailedViewElement::layoutSubviews();
  const double m = margin();
  const double available = proxy_.calendarSize().width - 2 * m;
  std::vector<std::vector<PlanetsSatellitesIdentifierLabel*>> rows(1);
  double running = 0;
  for (const auto& label : labels_) {
    const double w = label->neededWidth();
    // With 300 available, names of 100, 100 and 90 share the first row: 0 + 100, 105 + 100 and 210
    // + 90 = 300 all fit.
    if (running + w <= available) {
      rows.back().push_back(label.get());
      running += std::floor(w + 5);
    } else {
      rows.push_back({label.get()});
      running = w;
    }
  }
  double y = 5;
  for (const auto& row : rows) {
    double rowWidth = 0;
    for (const auto* label : row) rowWidth += label->neededWidth() + 5;
    double x = std::floor(m + (available - rowWidth) / 2);
    for (auto* label : row) {
      const double w = label->neededWidth();
      label->setFrame({x, std::floor(y), std::floor(w), std::floor(label->neededHeight())});
      // The label centres its box from its own frame width, so this has to follow setFrame.
      label->layoutSubviews();
      x += std::floor(w + 5);
    }
    // The first row stays empty when there are no names or the first one is too wide; it then adds
    // no height.
    if (!row.empty()) y += row.back()->neededHeight();
  }
  totalNeededHeight_ = static_cast<float>(y);
}

}  // namespace velmora
