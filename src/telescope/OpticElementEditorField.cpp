/*
 * Shows one row made of a legend and a text field, and falls back to the last value set by the
 * program when the typed one is unusable. The setters store that value and display it;
 * coerceEntries checks the text when editing ends and before each read, so even a read may rewrite
 * the text and call the refusal handler. One formatter, which carries the units, serves both
 * display and parsing.
 */
#include "telescope/OpticElementEditorField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localized.h"

namespace velmora {

namespace {

// An empty string counts as blank too, because all_of holds for an empty range.
bool isBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

graphics::Size textSize(const std::string& text, const graphics::Font& font, double width) {
  graphics::TextAttributes a;
  a.font = font;
  return graphics::measureText(graphics::AttributedString(text, a), width, 0);
}

}  // namespace

OpticElementEditorField::OpticElementEditorField(ui::Rect frame, OpticsLook look) : View(frame), look_(look) {
  legend_ = std::make_shared<ui::Label>();
  legend_->setBackgroundColor(graphics::Color::clear());
  legend_->setTextAlignment(graphics::TextAlignment::Left);
  legend_->setTextColor(look_.textColor);
  legend_->setFont(look_.detailedViewFont);
  addSubview(legend_);

  textField_ = std::make_shared<ui::TextField>();
  textField_->setDelegate(this);
  textField_->setBackgroundColor(graphics::Color::clear());
  textField_->setTintColor(look_.actuatorColor);
  textField_->setTextColor(look_.actuatorColor);
  textField_->setKeyboardAppearance(ui::KeyboardAppearance::Dark);
  textField_->setAutocorrects(false);
  textField_->setAdjustsFontSizeToFitWidth(true);
  textField_->setClearsOnBeginEditing(true);
  textField_->setFont(look_.menuTitleFont);
  textField_->setTextAlignment(graphics::TextAlignment::Right);
  addSubview(textField_);

  numberFormatter_.setMaximumFractionDigits(2);
  setType(kEditorFieldText);
}

// The text field is shared and may outlive this view, so its pointer back to the view is cleared
// first.
OpticElementEditorField::~OpticElementEditorField() { textField_->setDelegate(nullptr); }

// The type also selects the branch taken in coerceEntries; text already in the field is left as it
// is.
void OpticElementEditorField::setType(int type) {
  type_ = type;
  textField_->setKeyboardType(type == kEditorFieldNumber ? ui::KeyboardType::DecimalPad : ui::KeyboardType::Default);
  textField_->setSecureTextEntry(type == kEditorFieldSecret);
}

// Text already shown is not reformatted, so the units have to be set before setFloatValue for the
// suffix to appear.
void OpticElementEditorField::setUnits(const std::string& units) {
  units_ = units;
  numberFormatter_.setPositiveSuffix(units);
  numberFormatter_.setNegativeSuffix(units);
}

void OpticElementEditorField::setPrefix(const std::string&) {}

void OpticElementEditorField::setLegendText(const std::string& text) {
  legend_->setText(text);
  setNeedsLayout();
}

void OpticElementEditorField::setPlaceHolder(const std::string& text) { textField_->setPlaceholder(text); }

void OpticElementEditorField::setStringValue(const std::string& value) {
  initialStringValue_ = value;
  textField_->setText(value);
  setNeedsLayout();
}

std::string OpticElementEditorField::stringValue() {
  coerceEntries();
  return textField_->text();
}

// The initial value is kept unrounded, while the field shows at most two decimals: 12.346 is
// displayed as 12.35.
void OpticElementEditorField::setFloatValue(float value) {
  initialFloatValue_ = value;
  textField_->setText(numberFormatter_.string(value));
  setNeedsLayout();
}

// The result comes from the text after clean-up, so it is the rounded number. Zero is returned
// when even the restored initial value does not read as a number.
float OpticElementEditorField::floatValue() {
  coerceEntries();
  std::optional<double> n = readNumber(textField_->text());
  return n ? float(*n) : 0.0f;
}

std::optional<double> OpticElementEditorField::readNumber(const std::string& text) const {
  // The decimal pad offers "," as well as "."; the format reads ".".
  std::string entry = text;
  std::replace(entry.begin(), entry.end(), ',', '.');
  std::optional<double> n = numberFormatter_.number(entry);
  // An infinite result counts as no number, so it cannot pass as a large entry.
  if (n && !std::isfinite(*n)) return std::nullopt;
  return n;
}

void OpticElementEditorField::coerceEntries() {
  if (type_ == kEditorFieldNumber) {
    // What the entry shows is what is read back, so the test is made on the rounded
    // number: 0.004 shows as 0 and would store a zero.
    std::optional<double> n = readNumber(textField_->text());
    // With 12.346 typed, n is 12.346 and shown is 12.35; the tests below use shown.
    std::optional<double> shown = n ? readNumber(numberFormatter_.string(*n)) : std::nullopt;
    const bool tooLarge = shown && maximum_ && *shown > double(*maximum_);
    if (shown && *shown > 0 && !tooLarge)
      textField_->setText(numberFormatter_.string(*n));
    else
      textField_->setText(numberFormatter_.string(initialFloatValue_));
    // The initial value is already back in the field when the handler runs, so the next clean-up
    // examines that value and not the refused one. The handler is tested first because calling an
    // empty std::function throws.
    if (tooLarge && refusalHandler_)
      refusalHandler_(legend_->text() + " " + localized("can be at most") + " " + numberFormatter_.string(*maximum_) +
                      ".");
  } else if (type_ == kEditorFieldText) {
    if (isBlank(textField_->text())) textField_->setText(initialStringValue_);
  }
}

void OpticElementEditorField::layoutSubviews() {
  View::layoutSubviews();
  const ui::Rect b = bounds();
  const double m = look_.menuItemsMargin;
  graphics::Size legendSize = textSize(legend_->text(), legend_->font(), b.size.width);
  // A legend longer than the row is cut to the row's width.
  legendSize.width = std::min(legendSize.width, b.size.width);
  legendSize.height = std::min(legendSize.height, b.size.height);
  // Descenders are positive here: the legend rises by the difference so that both baselines meet.
  const double baselineShift = textField_->font().descender() - legend_->font().descender();
  // With descenders of 5 for the entry and 3 for the legend, the legend's bottom edge sits 2 above
  // the row's bottom, and both baselines lie 5 above it.
  legend_->setFrame(
      ui::Rect(m, b.size.height - legendSize.height - baselineShift, legendSize.width, legendSize.height));

  // An empty entry is measured with sample text so that the field keeps the height of a line.
  const std::string& entry = textField_->text();
  const double entryHeight = textSize(entry.empty() ? std::string("abcd") : entry, textField_->font(), 0).height;
  // With a margin of 10, a legend 60 wide and a row of 300, the field starts at 80 and is 210
  // wide. A legend that fills the row would make the width negative, hence the limit at zero
  // below.
  const double x = m + legendSize.width + m;
  textField_->setFrame(ui::Rect(x, b.size.height - entryHeight, std::max(0.0, b.size.width - m - x), entryHeight));
}

// Leaving the field without typing brings the initial value back through coerceEntries, except in
// a secret field, which stays empty.
bool OpticElementEditorField::textFieldShouldBeginEditing(ui::TextField& field) {
  field.setText("");
  return true;
}

void OpticElementEditorField::textFieldDidEndEditing(ui::TextField& field) {
  coerceEntries();
  field.resignFirstResponder();
}

bool OpticElementEditorField::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

}  // namespace velmora
