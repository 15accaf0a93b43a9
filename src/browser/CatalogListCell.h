#pragma once
// The one-label row of the catalogue lists: the row's text, left-aligned over the content
// (optionally shifted right by an inset), in the list font, or the selected list font when
// the cell is selected as it is given its row. The cell keeps no reference to the row.
//
//   CatalogListCell(className, textKey, inset)  reuse identifier "<className>_ID"; the
//                                               row's text is its value under textKey
//   setDataDictionary(row)                      shows the row's text
// Main thread only.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

class CatalogListCell : public ui::TableViewCell {
 public:
  CatalogListCell(const std::string& className, std::string textKey, double inset = 0);

  void setDataDictionary(const Value& row);
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::string& textKey() const { return textKey_; }

 private:
  std::shared_ptr<ui::Label> label_;
  std::string textKey_;
  double inset_;
};

// A cell of `className` from the table's reusable ones, else a new one.
std::shared_ptr<CatalogListCell> dequeueCatalogListCell(ui::TableView& table, const std::string& className,
                                                        const std::string& textKey, double inset = 0);

}  // namespace velmora
