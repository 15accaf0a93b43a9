#pragma once
// Option lists and section headers of the menu columns.
//
//   SelectionList    options between a top and a bottom one-point line in the actuator
//                    colour; collapsed (its standard size) it is zero high, expanded it
//                    stacks its options with menuItemsMargin (G) above, between and below
//                    them; linkedMenuItem is the item that opened it (not owned)
//   MenuItemHeader   a section title over a thin bar
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/ColoredImageView.h"
#include "menus/MenuItem.h"

namespace velmora {

class SelectionList : public MenuItem {
 public:
  explicit SelectionList(ui::Rect frame = {});

  void addItem(std::shared_ptr<MenuItem> item);
  // Right after `after` (by identity), or at the end when it is not an option.
  void addItem(std::shared_ptr<MenuItem> item, const MenuItem* after);
  void removeItem(const MenuItem* item);
  const std::vector<std::shared_ptr<MenuItem>>& menuItems() const { return menuItems_; }

  // Stores it, passes it to every option and picks the lines' pictures.
  void setAlignment(int alignment) override;
  int alignment() const { return alignment_; }
  MenuItem* linkedMenuItem() const { return linkedMenuItem_; }
  void setLinkedMenuItem(MenuItem* item) { linkedMenuItem_ = item; }

  ui::Size standardSize() const override { return standardSize_; }
  ui::Size expandedSize() const override { return expandedSize_; }
  const std::shared_ptr<ColoredImageView>& topLine() const { return topLine_; }
  const std::shared_ptr<ColoredImageView>& bottomLine() const { return bottomLine_; }

  void layoutSubviews() override;
  void updateAppearance();

 private:
  void computeSizes();
  std::vector<std::shared_ptr<MenuItem>> menuItems_;
  int alignment_ = 0;
  std::shared_ptr<ColoredImageView> topLine_, bottomLine_;
  ui::Size expandedSize_, standardSize_;
  MenuItem* linkedMenuItem_ = nullptr;
  ObserverToken nightVision_;
};

class MenuItemHeader : public MenuItem {
 public:
  explicit MenuItemHeader(ui::Rect frame = {});
  void setLegend(const std::string& legend);
  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }
  const std::shared_ptr<ColoredImageView>& sectionBar() const { return sectionBar_; }

  // (the look's menuWidth, 30)
  ui::Size standardSize() const override;
  ui::Size expandedSize() const override { return standardSize(); }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> legendLabel_;
  std::shared_ptr<ColoredImageView> sectionBar_;
};

}  // namespace velmora
