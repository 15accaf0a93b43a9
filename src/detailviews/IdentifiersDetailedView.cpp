/*
 * Shows an object's names as small boxed tags, wrapped into centred rows under a section header.
 * Added names go into one of two lists; a layout pass places both, stores a height for each and
 * hides the list that does not match the open state. neededHeight only reads those stored heights,
 * so a change to the lists counts once layoutSubviews has run. That pass takes its width from the
 * section's frame, which must be set by then.
 */
#include "detailviews/IdentifiersDetailedView.h"

#include <cmath>

#include "detailviews/DetailedViewSectionHeader.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/Text.h"

namespace velmora {

// --- one tag ------------------------------------------------------------------------------

IdentifierLabel::IdentifierLabel() : label_(std::make_shared<ui::Label>()) {
  label_->setBackgroundColor(std::nullopt);
  label_->setTextAlignment(graphics::TextAlignment::Center);
  graphics::Color border = proxy_.textColor();
  border.alpha *= 0.5;
  label_->setBorderColor(border);
  label_->setBorderWidth(0.5);
  label_->setCornerRadius(3);
  addSubview(label_);
}

void IdentifierLabel::setIdentifier(const std::string& identifier) {
  // Measured before the text is moved into the label, and floored to a whole width: a text 43.7
  // points wide gives a box of 53. An empty name still gets a 10-point box.
  graphics::AttributedString text(identifier, proxy_.detailedViewIdentifierFontAttributes());
  neededWidth_ = identifier.empty() ? 10.f : static_cast<float>(std::floor(graphics::measureText(text).width + 10));
  label_->setAttributedText(std::move(text));
  layoutSubviews();
}

void IdentifierLabel::layoutSubviews() {
  label_->setFrame({std::floor((bounds().size.width - neededWidth_) / 2), 0, neededWidth_, 20});
}

// --- the section --------------------------------------------------------------------------

IdentifiersDetailedView::IdentifiersDetailedView() : header_(std::make_shared<DetailedViewSectionHeader>()) {
  addElement(header_);
  header_->setLegend(localized("Identifiers"));
  header_->setSection(this);
  setClipsToBounds(true);
}

void IdentifiersDetailedView::addIdentifier(const std::string& identifier, bool fromSimbad) {
  auto label = std::make_shared<IdentifierLabel>();
  addElement(label);
  (fromSimbad ? simbadLabels_ : labels_).push_back(label);
  label->setIdentifier(identifier);
  setNeedsLayout();
}

void IdentifiersDetailedView::addIdentifiers(const std::vector<std::string>& identifiers, bool fromSimbad) {
  for (const std::string& identifier : identifiers) addIdentifier(identifier, fromSimbad);
  setNeedsLayout();
}

void IdentifiersDetailedView::clear(std::vector<std::shared_ptr<IdentifierLabel>>& labels) {
  // Each tag leaves the section before the list is emptied; the other way round there would be
  // nothing left to loop over and the tags would stay in the section.
  for (const auto& label : labels) removeElement(label.get());
  labels.clear();
}

void IdentifiersDetailedView::clearIdentifiers() { clear(labels_); }
void IdentifiersDetailedView::clearSimbadIdentifiers() { clear(simbadLabels_); }

void IdentifiersDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  header_->setHeaderIsOpen(extented);
}

float IdentifiersDetailedView::layoutWithLabels(const std::vector<std::shared_ptr<IdentifierLabel>>& labels) {
  const double width = frame().size.width;
  const double avail = width - 2 * margin();
  // Rows of tags: a tag that would overflow the row starts the next one, counted without
  // the 5-point gap that the tags joining a row add.
  std::vector<std::vector<IdentifierLabel*>> rows(1);
  // With 300 points available, three tags of 100 count as 105, then 210; the third would reach
  // 310, so it opens a second row and the count restarts at 100.
  double running = 0;
  for (const auto& label : labels) {
    const double w = label->neededWidth();
    if (running + w > avail) {
      rows.push_back({label.get()});
      running = w;
    } else {
      rows.back().push_back(label.get());
      running += std::floor(w + 5);
    }
  }
  const double headerHeight = header_->neededHeight();
  header_->setFrame({0, 0, width, headerHeight});
  double y = headerHeight + (proxy_.isIPad() ? 30 : 15);
  for (const auto& row : rows) {
    double rowWidth = 0;
    for (const IdentifierLabel* label : row) rowWidth += label->neededWidth() + 5;
    double x = std::floor(margin() + (avail - rowWidth) * 0.5);
    for (IdentifierLabel* label : row) {
      const double w = label->neededWidth(), h = label->neededHeight();
      label->setFrame({x, std::floor(y), std::floor(w), std::floor(h)});
      label->layoutSubviews();
      x += std::floor(w + 5);
    }
    // The first row stays empty when there are no tags, or when the first tag alone is wider than
    // the space available. It adds no height, and back() on it would be undefined.
    if (!row.empty()) y += row.back()->neededHeight();
  }
  return static_cast<float>(y);
}

void IdentifiersDetailedView::layoutSubviews() {
  // Both lists are placed on each pass, hidden or not, so the height for the other state is ready
  // when the section opens or closes.
  totalNeededHeightExtended_ = layoutWithLabels(simbadLabels_);
  totalNeededHeightStandard_ = layoutWithLabels(labels_);
  for (const auto& label : simbadLabels_) label->setHidden(!extented());
  for (const auto& label : labels_) label->setHidden(extented());
}

void IdentifiersDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  sectionAsksForExtension(*this, *header_);
}

}  // namespace velmora
