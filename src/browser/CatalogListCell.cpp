/*
 * Shows one text per row and recycles the cells that do so. The text key and the inset are fixed
 * when a cell is made, while the text and its font are set anew for each row through
 * setDataDictionary.
 */
#include "browser/CatalogListCell.h"

#include <algorithm>

#include "browser/CatalogCells.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/graphics/Text.h"
#include "platform/ui/TableView.h"

namespace velmora {

CatalogListCell::CatalogListCell(const std::string& className, std::string textKey, double inset)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, cellReuseIdentifier(className)),
      textKey_(std::move(textKey)),
      inset_(inset) {
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setTextAlignment(ui::TextAlignment::Left);
  addSubview(label_);
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Takes a dictionary, read under the text key, or a bare string; anything else shows as empty
// text. The font follows the selection at this moment, so a later change needs another call.
void CatalogListCell::setDataDictionary(const Value& row) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const Value& text = row.isDictionary() ? row[textKey_] : row;
  label_->setAttributedText(graphics::AttributedString(
      text.isString() ? text.string() : std::string(),
      isSelected() ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes()));
}

void CatalogListCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  ui::Rect c = contentView().frame();
  // With an inset of 30 in a row 20 wide, the width becomes 0 instead of -10.
  label_->setFrame({c.x() + inset_, c.y(), std::max(0.0, c.width() - inset_), c.height()});
}

std::shared_ptr<CatalogListCell> dequeueCatalogListCell(ui::TableView& table, const std::string& className,
                                                        const std::string& textKey, double inset) {
  auto cell = std::dynamic_pointer_cast<CatalogListCell>(
      table.dequeueReusableCellWithIdentifier(cellReuseIdentifier(className)));
  // A null cell means that none was free or that it had another type.
  if (!cell || cell->textKey() != textKey) cell = std::make_shared<CatalogListCell>(className, textKey, inset);
  return cell;
}

}  // namespace velmora
