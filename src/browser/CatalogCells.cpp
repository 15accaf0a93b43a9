/*
 * Builds three small label views: a right-aligned list cell, a section title with a coloured bar
 * under it, and a one-line menu title. Each creates its child views once in its constructor, takes
 * its text later through a setter, and places the children in layoutSubviews from the current
 * size. Fonts and margins come from the shared MenuAppearanceProxy at the moment of the call, so
 * text already set keeps its attributes until the setter runs again.
 */
#include "browser/CatalogCells.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/graphics/Text.h"

namespace velmora {

std::string cellReuseIdentifier(const std::string& cellClassName) { return cellClassName + "_ID"; }

CatalogCell::CatalogCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()) {
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setTextAlignment(ui::TextAlignment::Right);
  // A name longer than the list is wide ("Lynds Bright Nebulae" on a tablet) takes a
  // smaller font rather than lose its end.
  label_->setAdjustsFontSizeToFitWidth(true);
  label_->setMinimumScaleFactor(0.6);
  label_->setAlpha(1);
  addSubview(label_);
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// A missing entryName, or one that is not a string, gives empty text, which also clears what a
// reused cell showed before.
void CatalogCell::setDataDictionary(Value::Dictionary row) {
  data_ = std::move(row);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const Value* name = data_.find("entryName");
  std::string text = name && name->isString() ? name->string() : std::string();
  label_->setAttributedText(graphics::AttributedString(
      text, isSelected() ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes()));
  label_->setAlpha(1);
}

void CatalogCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // The label is a subview of the cell, not of its content view, so it takes the content view's
  // frame, in the cell's coordinates, and not its bounds.
  label_->setFrame(contentView().frame());
}

CatalogSectionHeader::CatalogSectionHeader(ui::Rect frame) : ui::View(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  legendLabel_ = std::make_shared<ui::Label>();
  legendLabel_->setBackgroundColor(std::nullopt);
  legendLabel_->setTextAlignment(ui::TextAlignment::Left);
  addSubview(legendLabel_);
  sectionBar_ = std::make_shared<ColoredImageView>();
  sectionBar_->setImage(menuImage(idiomImageName("catalogFileSectionBar")));
  sectionBar_->setColor(proxy.baseColor());
  addSubview(sectionBar_);
}

// The text is kept beside the label because layoutSubviews measures it again; without the layout
// request the label would keep the width of the previous title.
void CatalogSectionHeader::setLegend(const std::string& legend) {
  legend_ = legend;
  legendLabel_->setAttributedText(
      graphics::AttributedString(legend, MenuAppearanceProxy::proxy().detailedViewSectionHeaderFontAttributes()));
  setNeedsLayout();
}

void CatalogSectionHeader::layoutSubviews() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  double inset = proxy.isIPad() ? 0 : proxy.menuItemsMargin();
  double h = frame().size.height;
  double textWidth =
      graphics::measureText(graphics::AttributedString(legend_, proxy.detailedViewSectionHeaderFontAttributes())).width;
  legendLabel_->setFrame({2 * inset, 0, textWidth, h});
  sectionBar_->setFrame({inset, h - 1, kBarLength, 1});
}

ShortMenuTitle::ShortMenuTitle(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setClipsToBounds(false);
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setTextAlignment(ui::TextAlignment::Left);
  titleLabel_->setBackgroundColor(std::nullopt);
  titleLabel_->setText("");
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  addSubview(titleLabel_);
  // Gives the label a frame at once; inside the constructor the call runs this class's own
  // version.
  layoutSubviews();
}

void ShortMenuTitle::setTitle(const std::optional<std::string>& title) {
  if (!title) return;
  titleLabel_->setAttributedText(
      graphics::AttributedString(*title, MenuAppearanceProxy::proxy().menuTitleFontAttributes()));
  setNeedsLayout();
}

void ShortMenuTitle::layoutSubviews() {
  double th = MenuAppearanceProxy::proxy().titleHeight();
  graphics::Size size = frame().size;
  // In a view 100 points high with a title height of 30, the label starts at y = 70. In a view
  // lower than the title, y is negative and the label rises above the top edge, which still shows
  // because clipping is off.
  titleLabel_->setFrame({0, size.height - th, size.width, th});
}

}  // namespace velmora
