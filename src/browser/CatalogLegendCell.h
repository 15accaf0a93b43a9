#pragma once
// The two-line row of the catalogue lists: a name and a legend (a shower's period, a
// crater section's first and last crater, a comet's name). The legend stands either under
// the name (each line as high as its text in its font, the legend right under the name)
// or across the row beside it (moved 30 points to the right). A text wider than the row
// takes a smaller font, down to half its size. The cell keeps no reference to the row it
// shows.
//
//   CatalogLegendCell(className, placement, legendAlpha)   reuse identifier "<className>_ID"
//   setTexts(name, legend)          given attributed texts
//   setListTexts(name, legend)      in the list fonts: normal and small, or their selected
//                                   variants when the cell is selected as it is given its row
//   dequeueCatalogLegendCell(...)   a reusable cell of that class and placement, else a new one
// Main thread only.
#include <memory>
#include <string>

#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

class CatalogLegendCell : public ui::TableViewCell {
 public:
  enum class Placement { Below, Beside };

  CatalogLegendCell(const std::string& className, Placement placement, double legendAlpha);

  void setTexts(graphics::AttributedString name, graphics::AttributedString legend);
  void setListTexts(const std::string& name, const std::string& legend);
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }
  Placement placement() const { return placement_; }

 private:
  std::shared_ptr<ui::Label> label_, legendLabel_;
  Placement placement_;
};

std::shared_ptr<CatalogLegendCell> dequeueCatalogLegendCell(ui::TableView& table, const std::string& className,
                                                            CatalogLegendCell::Placement placement, double legendAlpha);

}  // namespace velmora
