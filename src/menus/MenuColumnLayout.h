#pragma once
// A vertical, scrollable column of menu items. Items stack from listTopMargin (P) down,
// each at its needed size, with menuItemsMargin (G) after each item that takes room;
// alignment 0 puts them at the left edge, any other value at the right edge. The column
// is itself an item: its sizes follow from its items'.
//
//   addItem / addItem(item, after)   append, or insert after an item and mark it expanded
//                                    (an option list opened under the item that opens it)
//   removeItem
//   animateLayoutSubviews            the layout inside a 0.2 s animation
//   animateLayoutSubviews(item, bottom)   the same, then scrolls the pair into view
//   makeItemsVisibleIfNeeded         scrolls so that item .. bottom shows below P (absolute
//                                    target offsets)
// Main thread only.
#include <memory>
#include <vector>

#include "menus/MenuItem.h"
#include "platform/ui/ScrollView.h"

namespace velmora {

class MenuColumnLayout : public MenuItem {
 public:
  static constexpr double kAnimationDuration = 0.2;  // seconds

  explicit MenuColumnLayout(ui::Rect frame = {});

  void addItem(std::shared_ptr<MenuItem> item);
  void addItem(std::shared_ptr<MenuItem> item, const MenuItem* after);
  void removeItem(const MenuItem* item);
  // For items added later and for where the column places every item.
  void setAlignment(int alignment) override { alignment_ = alignment; }
  int alignment() const { return alignment_; }
  const std::vector<std::shared_ptr<MenuItem>>& menuItems() const { return menuItems_; }

  ui::Size standardSize() const override { return standardSize_; }
  ui::Size expandedSize() const override { return expandedSize_; }

  void layoutSubviews() override;
  void animateLayoutSubviews();
  void animateLayoutSubviews(const MenuItem* item, const MenuItem* bottomItem);
  void makeItemsVisibleIfNeeded(const MenuItem* item, const MenuItem* bottomItem);

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

 private:
  void computeSizes();
  std::vector<std::shared_ptr<MenuItem>> menuItems_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> contentView_;
  int alignment_ = 0;
  ui::Size standardSize_, expandedSize_;
};

}  // namespace velmora
