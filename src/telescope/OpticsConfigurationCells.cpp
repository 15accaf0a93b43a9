/*
 * Builds and lays out the rows of the optics list: plain text rows for the actions and an icon row
 * for an element. A text row is fixed at construction, whereas an element row is filled again for
 * each element it shows, with the extended flag set beforehand. Colours, fonts and sizes come from
 * the look passed in.
 */
#include "telescope/OpticsConfigurationCells.h"

#include "platform/foundation/Localized.h"

namespace velmora {

namespace {

// Both the cell and its content view are cleared, as either one could hide what lies behind the
// list. With the highlight off, an element row shows selection by font and colour instead.
void makeClear(ui::TableViewCell& cell) {
  cell.setBackgroundColor(graphics::Color::clear());
  cell.contentView().setBackgroundColor(graphics::Color::clear());
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

}  // namespace

OpticsConfigurationTextCell::OpticsConfigurationTextCell(const std::string& reuseIdentifier, const std::string& text,
                                                         const OpticsLook& look)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), margin_(look.menuItemsMargin) {
  makeClear(*this);
  label_ = std::make_shared<ui::Label>();
  label_->setText(text);
  label_->setTextColor(look.actuatorColor);
  label_->setFont(look.listSmallFont);
  label_->setTextAlignment(graphics::TextAlignment::Left);
  label_->setBackgroundColor(graphics::Color::clear());
  contentView().addSubview(label_);
}

void OpticsConfigurationTextCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  label_->setFrame(ui::Rect(margin_, 0, b.size.width - 2 * margin_, b.size.height));
}

// The identifier comes from a static function, so it can be called before the base class is
// constructed. The list looks up reusable cells by the same function.
OpticsConfigurationEditionCell::OpticsConfigurationEditionCell(const OpticsLook& look)
    : OpticsConfigurationTextCell(reuseIdentifier(), localized("edit"), look) {}

OpticsConfigurationAddCell::OpticsConfigurationAddCell(const OpticsLook& look)
    : OpticsConfigurationTextCell(reuseIdentifier(), localized("add element"), look) {}

OpticsElementCell::OpticsElementCell(const OpticsLook& look)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()), look_(look) {
  makeClear(*this);
  icon_ = std::make_shared<OpticsIconView>();
  contentView().addSubview(icon_);
  label_ = std::make_shared<ui::Label>();
  label_->setTextAlignment(graphics::TextAlignment::Left);
  label_->setNumberOfLines(3);
  label_->setBackgroundColor(graphics::Color::clear());
  contentView().addSubview(label_);
}

// Sets everything that depends on the element, because a reused cell still carries the previous
// one's look. The label text is chosen here from the extended flag, so changing that flag later
// has no effect until the next call.
void OpticsElementCell::setDataDictionary(const OpticElement& element, bool incomplete) {
  const bool selected = element.isSelected();
  setSelected(selected);
  std::string text = extended_ ? extendedElementLabel(element) : elementLabel(element);
  if (incomplete) text += " (" + localized("incomplete") + ")";
  graphics::TextAttributes a;
  a.font = selected ? look_.listSelectedSmallFont : look_.listSmallFont;
  a.foregroundColor = selected ? look_.titleColor : look_.altColor;
  // The attributes start fresh on each call, so an unselected element keeps no stroke from an
  // earlier selected one.
  if (selected) a.strokeWidth = look_.listSelectedStrokeWidth;
  label_->setAttributedText(graphics::AttributedString(text, a));
  std::optional<std::string> iconName = elementIconName(element, look_.iPad);
  // An empty name removes the icon left by the previous element.
  icon_->setImageName(iconName.value_or(""));
  icon_->setTintColor(selected ? look_.titleColor : look_.textColor);
  const double alpha = element.isEnabled() ? 1.0 : 0.2;
  icon_->setAlpha(alpha);
  label_->setAlpha(alpha);
  setNeedsLayout();
}

void OpticsElementCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  const double s = look_.iconSize, m = look_.menuItemsMargin;
  icon_->setFrame(ui::Rect(0, (b.size.height - s) / 2, s, s));
  // The label takes what the icon and one margin leave: 320 wide with an icon of 40 and a margin
  // of 10 gives 270. The clamp keeps the width from going negative while the cell is still
  // narrower than that.
  label_->setFrame(ui::Rect(s + m, 0, std::max(0.0, b.size.width - s - m), b.size.height));
}

}  // namespace velmora
