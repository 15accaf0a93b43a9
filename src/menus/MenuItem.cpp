#include "menus/MenuItem.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"
#include "services/SettingsManager.h"

namespace velmora {

// --- MenuItem -------------------------------------------------------------------------------

MenuItem::MenuItem(ui::Rect frame)
    : ui::Control(frame),
      proxy_(MenuAppearanceProxy::proxy()),
      settingsManager_(SettingsManager::sharedManager()),
      isIPad_(proxy_.isIPad()) {}

ui::Size MenuItem::neededSize() const {
  if (isHidden()) return {};
  return isExpanded_ ? expandedSize() : standardSize();
}

// --- MenuLabel ------------------------------------------------------------------------------

MenuLabel::MenuLabel(const std::string& text) : MenuItem(ui::Rect{}) {
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setOpaque(false);
  label_->setText(text);
  label_->setTextAlignment(graphics::TextAlignment::Left);
  label_->setNumberOfLines(0);
  label_->setLineBreakMode(graphics::LineBreakMode::WordWrap);
  addSubview(label_);
  Control::setSelected(false);
  setClipsToBounds(false);
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  nightVision_ =
      settingsManager_.addObserver(kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

void MenuLabel::setSelected(bool on) {
  Control::setSelected(on);
  updateAppearance();
}

void MenuLabel::setText(const std::string& text) {
  label_->setText(text);
  updateAppearance();
  computeNeededSizes();
  layoutSubviews();
}

graphics::TextAlignment MenuLabel::textAlignment() const {
  return alignment_ == 1   ? graphics::TextAlignment::Center
         : alignment_ == 2 ? graphics::TextAlignment::Right
                           : graphics::TextAlignment::Left;
}

void MenuLabel::setAlignment(int alignment) {
  alignment_ = alignment;
  label_->setTextAlignment(textAlignment());
  if (label_->attributedText()) updateAppearance();
}

void MenuLabel::layoutSubviews() {
  float m = proxy_.listSideMargin();
  label_->setFrame({m, 0, neededSize_.width - 2 * m, neededSize_.height});
}

void MenuLabel::styleLabel(const graphics::TextAttributes& attributes, graphics::Color color) {
  graphics::TextAttributes a = attributes;
  a.foregroundColor = color;
  graphics::ParagraphStyle p = a.paragraphStyle.value_or(graphics::ParagraphStyle{});
  p.alignment = textAlignment();
  a.paragraphStyle = p;
  label_->setAttributedText(graphics::AttributedString(label_->text(), a));
  label_->setTextAlignment(textAlignment());
}

ui::Size MenuLabel::measure(const graphics::TextAttributes& attributes, double width, double maxHeight,
                            int maxLines) const {
  if (label_->text().empty()) return {};
  ui::Size s = graphics::measureText(graphics::AttributedString(label_->text(), attributes), width, maxLines);
  return {std::ceil(s.width), std::min(std::ceil(s.height), maxHeight)};
}

void MenuLabel::touchesBegan(const ui::TouchSet&, const ui::Event&) { sendActionsForControlEvents(ui::kTouchDown); }

// A touch that ends anywhere counts as inside: a finger that slid off the row while the
// panel moved still completes its action.
void MenuLabel::touchesEnded(const ui::TouchSet&, const ui::Event&) { sendActionsForControlEvents(ui::kTouchUpInside); }

// --- StandardMenuLabel, SelectionListLabel ------------------------------------------------------

StandardMenuLabel::StandardMenuLabel(const std::string& text) : MenuLabel(text) {
  updateAppearance();
  computeNeededSizes();
}

void StandardMenuLabel::updateAppearance() {
  if (isSelected())
    styleLabel(proxy_.standardSelectedFontAttributes(), proxy_.textColor());
  else
    styleLabel(proxy_.standardFontAttributes(), proxy_.titleColor());
}

void StandardMenuLabel::computeNeededSizes() {
  float c = proxy_.standardMenuColumWidth(), m = proxy_.listSideMargin();
  ui::Size box = measure(proxy_.standardSelectedFontAttributes(), c - 2 * m, 120);
  neededSize_ = {box.width + 2 * m, box.height};
}

SelectionListLabel::SelectionListLabel(const std::string& text) : MenuLabel(text) {
  updateAppearance();
  computeNeededSizes();
}

void SelectionListLabel::updateAppearance() {
  styleLabel(isSelected() ? proxy_.selectionListSelectedFontAttributes() : proxy_.selectionListFontAttributes(),
             proxy_.actuatorColor());
}

void SelectionListLabel::computeNeededSizes() {
  float c = proxy_.standardMenuColumWidth(), m = proxy_.listSideMargin();
  ui::Size box = measure(proxy_.selectionListSelectedFontAttributes(), c - 2 * m, 80);
  neededSize_ = {box.width + 2 * m, box.height};
}

}  // namespace velmora
