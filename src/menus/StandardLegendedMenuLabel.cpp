/*
 * Places a value line with its legend below it and ties the item's selection to the editing
 * session of the field laid over the value. computeNeededSizes measures both texts into the needed
 * frames and layoutSubviews only positions those results, so a text change needs the first before
 * the second. Selection and editing end together from either side: deselecting resigns the field,
 * and a field that ends editing deselects the item. resigning_ is shared by those two paths and
 * keeps them from calling each other in a loop.
 */
#include "menus/StandardLegendedMenuLabel.h"

#include "menus/MenuAppearanceProxy.h"

namespace velmora {

StandardLegendedMenuLabel::StandardLegendedMenuLabel(const std::string& text) : MenuLabel(text) {
  legendNameLabel_ = std::make_shared<ui::Label>();
  legendNameLabel_->setBackgroundColor(std::nullopt);
  legendNameLabel_->setOpaque(false);
  legendNameLabel_->setNumberOfLines(0);
  legendNameLabel_->setLineBreakMode(graphics::LineBreakMode::WordWrap);
  legendNameLabel_->setTextAlignment(textAlignment());
  legendNameLabel_->setAlpha(0.5);
  addSubview(legendNameLabel_);
  fakeTextfield_ = std::make_shared<ui::TextField>();
  fakeTextfield_->setDelegate(this);
  fakeTextfield_->setBackgroundColor(std::nullopt);
  fakeTextfield_->setOpaque(false);
  fakeTextfield_->setTintColor(graphics::Color::clear());  // no caret
  addSubview(fakeTextfield_);
  // During this constructor the virtual inputView() resolves to this class's version, which
  // returns nullptr; a subclass's picker is only found when the subclass calls refreshInputView()
  // again.
  refreshInputView();
  updateAppearance();
  computeNeededSizes();
}

void StandardLegendedMenuLabel::refreshInputView() {
  std::shared_ptr<ui::View> picker = inputView();
  fakeTextfield_->setInputView(picker);
  fakeTextfield_->setUserInteractionEnabled(picker != nullptr && displaysModalView_);
  updateAppearance();
}

void StandardLegendedMenuLabel::setLegend(const std::string& legend) {
  legendNameLabel_->setText(legend);
  updateAppearance();
  computeNeededSizes();
  // Run at once, so the new legend frame is in place when this returns.
  layoutSubviews();
}

// The base runs first, so the item already counts as deselected when the field's delegate call
// comes back. Deselecting an item being edited goes: resigning_ up, field resigns,
// textFieldShouldEndEditing calls setSelected(false) again, and that inner call stops at the flag.
void StandardLegendedMenuLabel::setSelected(bool on) {
  MenuLabel::setSelected(on);
  if (!on && !resigning_ && fakeTextfield_->isFirstResponder()) {
    resigning_ = true;
    fakeTextfield_->resignFirstResponder();
    resigning_ = false;
  }
}

// The flag is kept so that a later refreshInputView() still honours it.
void StandardLegendedMenuLabel::setDisplaysModalView(bool on) {
  displaysModalView_ = on;
  fakeTextfield_->setUserInteractionEnabled(on && fakeTextfield_->inputView() != nullptr);
}

void StandardLegendedMenuLabel::setAlignment(int alignment) {
  MenuLabel::setAlignment(alignment);
  if (!legendNameLabel_) return;
  legendNameLabel_->setTextAlignment(textAlignment());
  fakeTextfield_->setTextAlignment(textAlignment());
  updateAppearance();
}

void StandardLegendedMenuLabel::computeNeededSizes() {
  if (!legendNameLabel_) return;
  float c = proxy_.standardMenuColumWidth(), m = proxy_.listSideMargin();
  // Measured in the selected font even while unselected, so the needed size does not change with
  // the selection.
  ui::Size value = measure(proxy_.standardSelectedFontAttributes(), c - 2 * m, 120, 1);
  ui::Size legend;
  if (!legendNameLabel_->text().empty()) {
    ui::Size s = graphics::measureText(
        graphics::AttributedString(legendNameLabel_->text(), proxy_.catalogListSmallFontAttributes()), c - 2 * m);
    // Rounded up to whole points, with the height capped: a legend measured 340.2 high becomes
    // 341, then 300.
    legend = {std::ceil(s.width), std::min(std::ceil(s.height), 300.0)};
  }
  neededFrameLabel_ = {{0, 0}, value};
  neededFrameLegend_ = {{0, 0}, legend};
  neededSize_ = {c - 2 * m, value.height + legend.height};
}

void StandardLegendedMenuLabel::layoutSubviews() {
  MenuLabel::layoutSubviews();
  if (!legendNameLabel_) return;
  ui::Rect b = label_->bounds();
  float m = proxy_.listSideMargin(), c = proxy_.standardMenuColumWidth();
  double valueH = neededFrameLabel_.height();
  // With b.x() 0, b.width() 200, m 10 and a text 60 wide, alignment 0 gives x = 10; any other
  // value gives 150, so the text ends at 210.
  auto x = [&](double width) { return alignment_ == 0 ? b.x() + m : b.x() + m + b.width() - width; };
  label_->setFrame({x(neededFrameLabel_.width()), b.y(), neededFrameLabel_.width(), valueH});
  legendNameLabel_->setFrame(
      {x(neededFrameLegend_.width()), b.y() + valueH, neededFrameLegend_.width(), neededFrameLegend_.height()});
  // The field spans the column's text width, not just the value's, so a touch beside a short value
  // still lands on it. Its height stops at the value line and leaves the legend uncovered.
  fakeTextfield_->setFrame({b.x() + m, b.y(), c - 2 * m, valueH});
}

// A selected value with a picker keeps the standard font and takes the actuator colour; without
// one it takes the selected font and the text colour. The attribute sets used for the field must
// carry a font, since it is dereferenced.
void StandardLegendedMenuLabel::updateAppearance() {
  if (!legendNameLabel_) return;
  bool picker = fakeTextfield_->inputView() != nullptr;
  if (isSelected()) {
    styleLabel(picker ? proxy_.standardFontAttributes() : proxy_.standardSelectedFontAttributes(),
               picker ? proxy_.actuatorColor() : proxy_.textColor());
    auto fieldFont = isIPad_ ? proxy_.standardFontAttributes() : proxy_.standardSelectedFontAttributes();
    fakeTextfield_->setFont(*fieldFont.font);
    fakeTextfield_->setTextColor(proxy_.actuatorColor());
  } else {
    styleLabel(proxy_.standardFontAttributes(), proxy_.titleColor());
    fakeTextfield_->setFont(*proxy_.standardFontAttributes().font);
    fakeTextfield_->setTextColor(proxy_.titleColor());
  }
  auto small = proxy_.catalogListSmallFontAttributes();
  legendNameLabel_->setAttributedText(graphics::AttributedString(legendNameLabel_->text(), small));
}

bool StandardLegendedMenuLabel::textFieldShouldBeginEditing(ui::TextField&) {
  updateAppearance();
  return true;
}

bool StandardLegendedMenuLabel::textFieldShouldEndEditing(ui::TextField&) {
  // Called while the field resigns: deselect without resigning it again.
  bool was = resigning_;
  resigning_ = true;
  setSelected(false);
  // Put back, not cleared: if setSelected started the resign, the flag has to stay up until its
  // resignFirstResponder() call returns.
  resigning_ = was;
  updateAppearance();
  return true;
}

// Resigning leads to textFieldShouldEndEditing, so the return key also deselects the item.
bool StandardLegendedMenuLabel::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  updateAppearance();
  return true;
}

bool StandardLegendedMenuLabel::textFieldShouldChangeCharacters(ui::TextField& field, std::size_t, std::size_t,
                                                                const std::string&) {
  return field.inputView() == nullptr;
}

}  // namespace velmora
