/*
 * Couples a legend and a text field into one row whose entry can be read at any moment as a usable
 * value. The program's value goes in through setStringValue or setFloatValue, which keep a copy
 * and show it. Typing changes only the text field. Both leaving the field and reading it pass
 * through coerceEntries, which puts the kept copy back when the entry is unusable, so readers get
 * the coerced text. One number formatter writes and reads the numbers, with its prefix and suffix.
 */
#include "telescope/ConnectionEditorField.h"

#include <cctype>

#include "menus/MenuAppearanceProxy.h"

namespace velmora {

namespace {
graphics::Font fontOf(const graphics::TextAttributes& attributes) {
  return attributes.font.value_or(graphics::Font::systemFont(12));
}
}  // namespace

ConnectionEditorField::ConnectionEditorField(graphics::Rect frame) : ui::View(frame) {
  legend_ = std::make_shared<ui::Label>();
  legend_->setBackgroundColor(std::nullopt);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  legend_->setTextColor(proxy.textColor());
  legend_->setFont(fontOf(proxy.detailedViewFontAttributes()));
  legend_->setTextAlignment(graphics::TextAlignment::Left);
  addSubview(legend_);
  textField_ = std::make_shared<ui::TextField>();
  textField_->setBackgroundColor(std::nullopt);
  textField_->setTextAlignment(graphics::TextAlignment::Right);
  textField_->setKeyboardAppearance(ui::KeyboardAppearance::Dark);
  textField_->setAutocorrects(false);
  textField_->setFont(fontOf(proxy.menuTitleFontAttributes()));
  textField_->setTextColor(proxy.actuatorColor());
  textField_->setTintColor(proxy.actuatorColor());
  textField_->setDelegate(this);
  addSubview(textField_);
  // Whole numbers without grouping, as a port number reads.
  numberFormatter_.setMaximumFractionDigits(0);
  numberFormatter_.setUsesGroupingSeparator(false);
  setType(Type::Text);
}

// The text field is shared with the view tree and can outlive this object, so its plain delegate
// pointer is cleared here.
ConnectionEditorField::~ConnectionEditorField() { textField_->setDelegate(nullptr); }

void ConnectionEditorField::setType(Type type) {
  type_ = type;
  switch (type) {
    case Type::Number: textField_->setKeyboardType(ui::KeyboardType::DecimalPad); break;
    case Type::Address: textField_->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation); break;
    default: textField_->setKeyboardType(ui::KeyboardType::Default); break;
  }
}

// Changes only the formatter, not the text already shown. Set units and prefix before
// setFloatValue if the first number shown is to carry them.
void ConnectionEditorField::setUnits(const std::string& units) {
  numberFormatter_.setPositiveSuffix(units);
  numberFormatter_.setNegativeSuffix(units);
}

void ConnectionEditorField::setPrefix(const std::string& prefix) {
  numberFormatter_.setPositivePrefix(prefix);
  numberFormatter_.setNegativePrefix(prefix);
}

void ConnectionEditorField::setLegendText(const std::string& text) {
  legend_->setText(text);
  setNeedsLayout();
}

void ConnectionEditorField::setStringValue(const std::string& value) {
  initialStringValue_ = value;
  textField_->setText(value);
  setNeedsLayout();
  setNeedsDisplay();
}

std::string ConnectionEditorField::stringValue() {
  coerceEntries();
  return textField_->text();
}

void ConnectionEditorField::setFloatValue(float value) {
  initialFloatValue_ = value;
  textField_->setText(numberFormatter_.string(value));
  setNeedsLayout();
}

// Reading may rewrite the entry. With 8080 set by the program and "0" typed, coerceEntries shows
// 8080 again and 8080 is returned. The 0.0 is left for text that still reads as no number, as an
// action row's may.
float ConnectionEditorField::floatValue() {
  coerceEntries();
  return static_cast<float>(numberFormatter_.number(textField_->text()).value_or(0.0));
}

void ConnectionEditorField::coerceEntries() {
  const std::string& text = textField_->text();
  switch (type_) {
    case Type::Number: {
      std::optional<double> value = numberFormatter_.number(text);
      // Zero counts as unreadable: no port, no size is zero.
      textField_->setText(numberFormatter_.string(value && *value != 0 ? *value : initialFloatValue_));
      break;
    }
    case Type::Text:
    case Type::Address: {
      // An empty entry never enters the loop and so counts as blank. The unsigned char keeps
      // isspace defined for bytes above 127.
      bool blank = true;
      for (unsigned char c : text) blank = blank && std::isspace(c);
      if (blank) textField_->setText(initialStringValue_);
      break;
    }
    case Type::Action: break;
  }
}

bool ConnectionEditorField::textFieldShouldBeginEditing(ui::TextField&) {
  if (type_ == Type::Action) {
    if (action_) action_(*this);
    return false;
  }
  // Leaving without typing brings back the value the program set last, not what the user had typed
  // before.
  textField_->setText("");
  return true;
}

bool ConnectionEditorField::textFieldShouldEndEditing(ui::TextField&) {
  coerceEntries();
  return true;
}

bool ConnectionEditorField::textFieldShouldReturn(ui::TextField& field) {
  // Giving up the focus ends the editing, and textFieldShouldEndEditing then coerces the entry.
  field.resignFirstResponder();
  return true;
}

void ConnectionEditorField::layoutSubviews() {
  double margin = MenuAppearanceProxy::proxy().menuItemsMargin();
  graphics::Rect b = bounds();
  graphics::Size legendSize = legend_->sizeThatFits({b.size.width, b.size.height});
  // A long legend gets at most half the row. In a row 300 wide with margin 10, a legend of 200 is
  // cut to 150, the entry starts at 170 and is 120 wide. Both sit on the bottom edge, and the
  // width stops at zero in a very narrow row.
  double legendWidth = std::min(legendSize.width, b.size.width / 2);
  legend_->setFrame({margin, b.size.height - legendSize.height, legendWidth, legendSize.height});
  double entryX = margin + legendWidth + margin;
  // As high as its text; an empty entry measures a sample.
  ui::Label sample;
  sample.setFont(textField_->font());
  sample.setText(textField_->text().empty() ? "abcd" : textField_->text());
  double entryHeight = sample.sizeThatFits({b.size.width, b.size.height}).height;
  textField_->setFrame(
      {entryX, b.size.height - entryHeight, std::max(0.0, b.size.width - margin - entryX), entryHeight});
}

}  // namespace velmora
