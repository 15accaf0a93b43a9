/*
 * Styles, measures and places the text rows of the menus. A change of text runs through three
 * steps in order: updateAppearance rebuilds the attributed text, computeNeededSizes stores the box
 * with its margins in neededSize_, and layoutSubviews fits the label into that box. A change of
 * selection or night vision needs only the first step, a new column width only the other two. The
 * concrete labels choose fonts, colours and limits; the shared work is in MenuLabel.
 */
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
  // The qualified call sets the flag without the restyling that MenuLabel::setSelected adds.
  Control::setSelected(false);
  setClipsToBounds(false);
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  nightVision_ =
      settingsManager_.addObserver(kNightVision, nullptr, [this](const Notification&) { updateAppearance(); });
}

// Nothing is measured again here: both concrete labels compute their size from the selected font
// in either state, so rows below do not shift.
void MenuLabel::setSelected(bool on) {
  Control::setSelected(on);
  updateAppearance();
}

void MenuLabel::setText(const std::string& text) {
  // The new text has to be in the label first, because styling and measuring both read it back
  // from there.
  label_->setText(text);
  updateAppearance();
  computeNeededSizes();
  layoutSubviews();
}

graphics::TextAlignment MenuLabel::textAlignment() const {
  // Values other than 1 and 2 fall back to left.
  return alignment_ == 1   ? graphics::TextAlignment::Center
         : alignment_ == 2 ? graphics::TextAlignment::Right
                           : graphics::TextAlignment::Left;
}

void MenuLabel::setAlignment(int alignment) {
  alignment_ = alignment;
  label_->setTextAlignment(textAlignment());
  // Attributed text carries its alignment in its paragraph style, so text already styled has to be
  // rebuilt to follow the change.
  if (label_->attributedText()) updateAppearance();
}

void MenuLabel::layoutSubviews() {
  float m = proxy_.listSideMargin();
  // Takes off the margins that computeNeededSizes added: with a margin of 10 and a needed width of
  // 120 the label gets x 10 and width 100.
  label_->setFrame({m, 0, neededSize_.width - 2 * m, neededSize_.height});
}

void MenuLabel::styleLabel(const graphics::TextAttributes& attributes, graphics::Color color) {
  // Works on a copy, as the attributes passed in belong to the proxy and serve other labels too.
  // Other paragraph settings are kept; only the alignment is replaced.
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
  // Rounds up to whole points so that the text is not cut by a fraction, then caps the height:
  // 40.2 becomes 41, and 130 under a maximum of 120 becomes 120.
  return {std::ceil(s.width), std::min(std::ceil(s.height), maxHeight)};
}

bool MenuLabel::setColumnWidth(double width) {
  if (width == columnWidth_) return false;
  // Stored before measuring, because textWidthLimit reads it.
  columnWidth_ = width;
  const ui::Size before = neededSize_;
  computeNeededSizes();
  if (neededSize_ == before) return false;
  layoutSubviews();
  return true;
}

double MenuLabel::textWidthLimit(const graphics::TextAttributes& attributes) const {
  const double m = proxy_.listSideMargin();
  const double standard = proxy_.standardMenuColumWidth() - 2 * m;
  // Example with a margin of 10, a standard column of 200 and a room of 280: a widest word of 150
  // gives 180, one of 220 gives 220, one of 400 gives 280. A column narrower than the standard one
  // still yields the standard limit.
  const double room = (columnWidth_ > 0 ? columnWidth_ : proxy_.maximumMenuColumnWidth()) - 2 * m;
  double widestWord = 0;
  const std::string& text = label_->text();
  for (std::size_t start = 0; start < text.size();) {
    // Words end at a space or newline only. Two separators in a row give an empty word, which is
    // skipped, and stepping past the end finishes the loop.
    std::size_t end = text.find_first_of(" \n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start)
      widestWord = std::max(
          widestWord,
          std::ceil(
              graphics::measureText(graphics::AttributedString(text.substr(start, end - start), attributes)).width));
    start = end + 1;
  }
  if (widestWord <= standard) return standard;
  return std::max(standard, std::min(widestWord, room));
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
  float m = proxy_.listSideMargin();
  const graphics::TextAttributes& font = proxy_.standardSelectedFontAttributes();
  // The limit comes from the same font as the measurement, otherwise the widest word might not fit
  // the box. An empty text still keeps its two margins as width, with height 0.
  ui::Size box = measure(font, textWidthLimit(font), 120);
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
  // The limit here is fixed by the standard column; neither columnWidth_ nor a long word widens
  // it.
  ui::Size box = measure(proxy_.selectionListSelectedFontAttributes(), c - 2 * m, 80);
  neededSize_ = {box.width + 2 * m, box.height};
}

}  // namespace velmora
