/*
 * Stacks menu items in one column inside a scroll view and keeps the column's own sizes in step
 * with them. Adding or removing an item changes both the item list and the content view,
 * recomputes the sizes at once and leaves the positions to the next layout pass. That pass first
 * gives the items the column's width, then places them from the top down and sizes the scrollable
 * content to match. The animated variants run the same pass inside an animation, and one of them
 * then scrolls a pair of items into view.
 */
#include "menus/MenuColumnLayout.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"

namespace velmora {

MenuColumnLayout::MenuColumnLayout(ui::Rect frame) : MenuItem(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  scrollView_ = std::make_shared<ui::ScrollView>(bounds());
  scrollView_->setClipsToBounds(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setAutoresizingMask(ui::kAutoresizingNone);
  scrollView_->setBackgroundColor(std::nullopt);
  scrollView_->setOpaque(false);
  addSubview(scrollView_);
  contentView_ = std::make_shared<ui::View>(ui::Rect{});
  contentView_->setBackgroundColor(std::nullopt);
  contentView_->setOpaque(false);
  contentView_->setClipsToBounds(false);
  scrollView_->addSubview(contentView_);
}

void MenuColumnLayout::addItem(std::shared_ptr<MenuItem> item) {
  item->setAlignment(alignment_);
  contentView_->addSubview(item);
  menuItems_.push_back(std::move(item));
  computeSizes();
  setNeedsLayout();
}

void MenuColumnLayout::addItem(std::shared_ptr<MenuItem> item, const MenuItem* after) {
  auto it = std::find_if(menuItems_.begin(), menuItems_.end(), [after](const auto& i) { return i.get() == after; });
  // An item that is not in the column, or a null one, puts the new item at the end.
  auto at = it == menuItems_.end() ? menuItems_.end() : it + 1;
  item->setAlignment(alignment_);
  contentView_->addSubview(item);
  // The shared pointer is moved into the list next, so a raw pointer is kept for the call that
  // follows.
  MenuItem* added = item.get();
  menuItems_.insert(at, std::move(item));
  computeSizes();
  added->setIsExpanded(true);
  setNeedsLayout();
}

void MenuColumnLayout::removeItem(const MenuItem* item) {
  auto it = std::find_if(menuItems_.begin(), menuItems_.end(), [item](const auto& i) { return i.get() == item; });
  if (it == menuItems_.end()) return;
  (*it)->removeFromSuperview();
  menuItems_.erase(it);
  computeSizes();
  setNeedsLayout();
}

void MenuColumnLayout::computeSizes() {
  float g = proxy_.menuItemsMargin();
  double sw = 0, sh = 0, ew = 0, eh = 0;
  for (const auto& item : menuItems_) {
    // The column is as wide as its widest item, while heights and margins add up, separately for
    // the standard and the expanded state.
    ui::Size s = item->standardSize(), e = item->expandedSize();
    sw = std::max(sw, s.width);
    sh += s.height + g;
    ew = std::max(ew, e.width);
    eh += e.height + g;
  }
  standardSize_ = {sw, sh};
  expandedSize_ = {ew, eh};
}

void MenuColumnLayout::layoutSubviews() {
  double w = frame().width(), y = proxy_.listTopMargin();
  float g = proxy_.menuItemsMargin();
  // Items whose text takes the column's room measure themselves for this width.
  bool resized = false;
  // setColumnWidth stands left of the || so that it runs for each item; the other way round, the
  // first true would skip the rest.
  for (const auto& item : menuItems_) resized = item->setColumnWidth(w) || resized;
  if (resized) computeSizes();
  for (const auto& item : menuItems_) {
    ui::Size s = item->neededSize();
    item->setFrame({alignment_ == 0 ? 0 : w - s.width, y, s.width, s.height});
    // An item of zero height takes no margin either. With a top margin of 10, a gap of 5 and
    // heights 40, 0 and 40, the items start at 10, 55 and 55, and the content ends at 100.
    y += s.height + (s.height != 0 ? g : 0);
  }
  contentView_->setFrame({0, 0, w, y});
  scrollView_->setContentSize({w, y});
  scrollView_->setFrame(bounds());
  scrollView_->layoutIfNeeded();
}

void MenuColumnLayout::animateLayoutSubviews() {
  ui::View::animate(kAnimationDuration, [this] {
    layoutSubviews();
    for (auto& item : menuItems_) item->layoutIfNeeded();
  });
}

void MenuColumnLayout::animateLayoutSubviews(const MenuItem* item, const MenuItem* bottomItem) {
  // The column or the items may go before the animation ends.
  std::weak_ptr<ui::View> weak = weak_from_this();
  ui::View::animate(
      kAnimationDuration,
      [this] {
        layoutSubviews();
        for (auto& i : menuItems_) i->layoutIfNeeded();
      },
      [weak, item, bottomItem](bool) {
        auto self = std::static_pointer_cast<MenuColumnLayout>(weak.lock());
        if (!self) return;
        auto holds = [&](const MenuItem* i) {
          return std::any_of(self->menuItems_.begin(), self->menuItems_.end(),
                             [i](const auto& m) { return m.get() == i; });
        };
        // The captured item pointers are only compared as addresses until both are found in the
        // list; an item removed during the animation is therefore never dereferenced.
        if (holds(item) && holds(bottomItem)) self->makeItemsVisibleIfNeeded(item, bottomItem);
      });
}

void MenuColumnLayout::makeItemsVisibleIfNeeded(const MenuItem* item, const MenuItem* bottomItem) {
  if (!item || !bottomItem) return;
  double p = proxy_.listTopMargin();
  double top = item->frame().y();
  double span = bottomItem->frame().y() - top + bottomItem->frame().height();
  double v = scrollView_->bounds().height() - p;
  // With p 10 and a view 210 high, v is 200. For top 150 and span 100, the end at 250 is too low,
  // so the offset becomes 150 + 100 - 200 - 10 = 40 and the pair ends exactly at the view's bottom
  // edge.
  if (top + span <= v) return;
  // A pair taller than the room cannot fit, so its top is aligned just below the top margin and
  // its end stays cut off.
  if (span > v)
    scrollView_->setContentOffset({0, top - p}, true);
  else
    scrollView_->setContentOffset({0, top + span - v - p}, true);
}

}  // namespace velmora
