#include "browser/CatalogLegendCell.h"

#include <cmath>

#include "browser/CatalogCells.h"
#include "menus/MenuAppearanceProxy.h"

namespace velmora {

namespace {
std::shared_ptr<ui::Label> legendCellLabel(double alpha) {
  auto label = std::make_shared<ui::Label>();
  label->setBackgroundColor(std::nullopt);
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setAlpha(alpha);
  // A long name ("Daytime zeta-Perseids" in a tablet's column) takes a smaller font
  // rather than losing its end.
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.5);
  return label;
}

// The height of the label's line of text in its font; `fallback` without text.
double lineHeightOf(const ui::Label& label, double fallback) {
  const graphics::AttributedString text = label.displayText();
  return text.empty() ? fallback : std::ceil(graphics::measureText(text, 0, 1).height);
}
}  // namespace

CatalogLegendCell::CatalogLegendCell(const std::string& className, Placement placement, double legendAlpha)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, cellReuseIdentifier(className)), placement_(placement) {
  label_ = legendCellLabel(1);
  legendLabel_ = legendCellLabel(legendAlpha);
  addSubview(label_);
  addSubview(legendLabel_);
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void CatalogLegendCell::setTexts(graphics::AttributedString name, graphics::AttributedString legend) {
  label_->setAttributedText(std::move(name));
  legendLabel_->setAttributedText(std::move(legend));
}

void CatalogLegendCell::setListTexts(const std::string& name, const std::string& legend) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const bool selected = isSelected();
  setTexts(graphics::AttributedString(
               name, selected ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes()),
           graphics::AttributedString(legend, selected ? proxy.catalogListSelectedSmallFontAttributes()
                                                       : proxy.catalogListSmallFontAttributes()));
}

void CatalogLegendCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect c = contentView().frame();
  if (placement_ == Placement::Below) {
    // Each line as high as its text, the legend right under the name: a 30-point name
    // line with the legend 25 points down put the name's lower part on the legend
    // ("Quadrantids" over "From Dec 28 To Jan 12").
    const double nameHeight = lineHeightOf(*label_, 30);
    label_->setFrame({c.x(), c.y(), c.width(), nameHeight});
    legendLabel_->setFrame({c.x(), c.y() + nameHeight, c.width(), lineHeightOf(*legendLabel_, 22)});
  } else {
    label_->setFrame(c);
    legendLabel_->setFrame({c.x() + 30, c.y(), c.width() - 30, c.height()});
  }
}

std::shared_ptr<CatalogLegendCell> dequeueCatalogLegendCell(ui::TableView& table, const std::string& className,
                                                            CatalogLegendCell::Placement placement,
                                                            double legendAlpha) {
  auto cell = std::dynamic_pointer_cast<CatalogLegendCell>(
      table.dequeueReusableCellWithIdentifier(cellReuseIdentifier(className)));
  if (!cell || cell->placement() != placement)
    cell = std::make_shared<CatalogLegendCell>(className, placement, legendAlpha);
  return cell;
}

}  // namespace velmora
