/*
 * Stacks menu options between two thin lines and lays out section headers. Adding or removing an
 * option refreshes two cached sizes, collapsed and expanded, while layout places each option by
 * the size it needs at that moment. The list recolours its lines on each night-vision
 * notification; a header takes its colours when it is built and when its legend is set.
 */
#include "menus/SelectionList.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "services/SettingsManager.h"

namespace velmora {

// --- SelectionList --------------------------------------------------------------------------

SelectionList::SelectionList(ui::Rect frame) : MenuItem(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  // Options are laid out at their needed size even when the list is zero high, so clipping is what
  // hides them while it is collapsed.
  setClipsToBounds(true);
  topLine_ = std::make_shared<ColoredImageView>();
  bottomLine_ = std::make_shared<ColoredImageView>();
  addSubview(topLine_);
  addSubview(bottomLine_);
  // Comes after the two lines are created, because it sets their pictures through the pointers.
  setAlignment(0);
  updateAppearance();
  nightVision_ =
      settingsManager_.addObserver(kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

void SelectionList::updateAppearance() {
  topLine_->setColor(proxy_.actuatorColor());
  bottomLine_->setColor(proxy_.actuatorColor());
}

void SelectionList::addItem(std::shared_ptr<MenuItem> item) { addItem(std::move(item), nullptr); }

void SelectionList::addItem(std::shared_ptr<MenuItem> item, const MenuItem* after) {
  // A null or unknown `after` matches no option and falls through to the end, which is how the
  // one-argument overload appends.
  auto it = std::find_if(menuItems_.begin(), menuItems_.end(), [after](const auto& i) { return i.get() == after; });
  auto at = it == menuItems_.end() ? menuItems_.end() : it + 1;
  item->setAlignment(alignment_);
  addSubview(item);
  menuItems_.insert(at, std::move(item));
  computeSizes();
}

void SelectionList::removeItem(const MenuItem* item) {
  auto it = std::find_if(menuItems_.begin(), menuItems_.end(), [item](const auto& i) { return i.get() == item; });
  if (it == menuItems_.end()) return;
  (*it)->removeFromSuperview();
  // Erased only after the detach, which still goes through the iterator; the erase may also drop
  // the last reference to the option.
  menuItems_.erase(it);
  computeSizes();
}

void SelectionList::setAlignment(int alignment) {
  alignment_ = alignment;
  for (auto& item : menuItems_) item->setAlignment(alignment);
  // Lines strong on the side the options lean to.
  std::string image = idiomImageName(alignment == 2 ? "onePxLeftBar" : "onePxRightBar");
  topLine_->setImage(menuImage(image));
  bottomLine_->setImage(menuImage(image));
  topLine_->setNeedsDisplay();
  bottomLine_->setNeedsDisplay();
}

// Widths are the widest option's, heights add up: with a margin of 8 and options 30 and 50 high,
// expanded is 8 + 38 + 58 = 104. An empty list is one margin high. It runs only on add and remove,
// so an option whose sizes change later is not counted until then.
void SelectionList::computeSizes() {
  float g = proxy_.menuItemsMargin();
  double standardW = 0, expandedW = 0, expandedH = g;
  for (const auto& item : menuItems_) {
    standardW = std::max(standardW, item->standardSize().width);
    ui::Size e = item->expandedSize();
    expandedW = std::max(expandedW, e.width);
    expandedH += e.height + g;
  }
  standardSize_ = {standardW, 0};
  expandedSize_ = {expandedW, expandedH};
}

void SelectionList::layoutSubviews() {
  float g = proxy_.menuItemsMargin();
  double w = frame().width(), h = frame().height(), y = g;
  for (const auto& item : menuItems_) {
    ui::Size s = item->neededSize();
    // Alignment 0 keeps options at the left edge, any other value pushes them right: 150 wide in a
    // list of 200 starts at 50.
    item->setFrame({alignment_ == 0 ? 0 : w - s.width, y, s.width, s.height});
    item->setAlignment(alignment_);
    // An option of zero height adds no margin, so its neighbours stay one margin apart.
    y += s.height + (s.height != 0 ? g : 0);
  }
  topLine_->setFrame({0, 0, w, 1});
  bottomLine_->setFrame({0, h - 2, w, 1});
  setNeedsDisplay();
}

// --- MenuItemHeader -------------------------------------------------------------------------

MenuItemHeader::MenuItemHeader(ui::Rect frame) : MenuItem(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  legendLabel_ = std::make_shared<ui::Label>();
  legendLabel_->setBackgroundColor(std::nullopt);
  legendLabel_->setOpaque(false);
  legendLabel_->setTextAlignment(graphics::TextAlignment::Left);
  addSubview(legendLabel_);
  sectionBar_ = std::make_shared<ColoredImageView>();
  sectionBar_->setImage(menuImage(idiomImageName("catalogFileSectionBar")));
  sectionBar_->setColor(proxy_.baseColor());
  addSubview(sectionBar_);
}

void MenuItemHeader::setLegend(const std::string& legend) {
  auto a = proxy_.detailedViewSectionHeaderFontAttributes();
  a.foregroundColor = proxy_.baseColor();
  legendLabel_->setText(legend);
  legendLabel_->setAttributedText(graphics::AttributedString(legend, a));
  setNeedsLayout();
}

ui::Size MenuItemHeader::standardSize() const { return {proxy_.menuWidth(), 30}; }

void MenuItemHeader::layoutSubviews() {
  double h = frame().height();
  // Without a legend the label gets zero width; otherwise rounding up keeps a fractional text
  // width from cutting the last letter.
  double w = legendLabel_->attributedText() ? graphics::measureText(*legendLabel_->attributedText()).width : 0;
  legendLabel_->setFrame({proxy_.listSideMargin(), 0, std::ceil(w), h});
  sectionBar_->setFrame({0, h - 1, 205, 1});
}

}  // namespace velmora
