/*
 * Holds a line of UTF-8 text, edits it while the control is first responder, and draws it with
 * selection and caret. Beginning and ending run through becomeFirstResponder and
 * resignFirstResponder, which ask the delegate, set editing_ and show or hide the shared keyboard.
 * Typed input is ignored unless editing_ is set; it is filtered, put to the delegate, applied to
 * text_, and then announced with kEditingChanged. Drawing derives from the same state:
 * fittedFontSize measures the displayed text, and both drawRect and caretRect use that size, so
 * glyphs and caret agree.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace velmora::ui {

using graphics::AttributedString;
using graphics::TextAttributes;

namespace {

constexpr double kCaretWidth = 2;

// Byte length of the UTF-8 character that starts at `i`.
std::size_t charLength(const std::string& s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 0xC3 starts 2 bytes, 0xE2 starts 3. Other bytes from 0x80 up
  // count as 4, and the min below stops a cut-off character from reaching past the end.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
  return std::min(n, s.size() - i);
}

// Start of the last UTF-8 character of `s` (s not empty).
std::size_t lastCharStart(const std::string& s) {
  // Steps back over continuation bytes (10xxxxxx). For "a" followed by a 3-byte character, i goes
  // from 3 to 1. An empty string would wrap size() - 1 around, so callers check first.
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

std::size_t characterCount(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += charLength(s, i)) ++n;
  return n;
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {
  setOpaque(false);
  setBackgroundColor(std::nullopt);
}

TextField::~TextField() {
  // A field that goes while editing takes its keyboard or input view with it.
  if (editing_) Keyboard::shared().hide();
}

void TextField::setText(const std::string& text) {
  allSelected_ = false;
  if (text == text_) return;
  text_ = text;
  setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& text) {
  placeholder_ = text;
  setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> text) {
  attributedPlaceholder_ = std::move(text);
  setNeedsDisplay();
}

void TextField::setFont(const graphics::Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void TextField::setTextColor(Color c) {
  textColor_ = c;
  setNeedsDisplay();
}

void TextField::setTextAlignment(graphics::TextAlignment a) {
  alignment_ = a;
  setNeedsDisplay();
}

void TextField::setTintColor(Color c) {
  tint_ = c;
  setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool on) {
  adjusts_ = on;
  setNeedsDisplay();
}

void TextField::setMinimumFontSize(double points) {
  // Negative, infinite and NaN sizes become 0, which sets no lower limit on shrinking.
  minimumFontSize_ = std::isfinite(points) ? std::max(0.0, points) : 0;
  setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool on) {
  secure_ = on;
  setNeedsDisplay();
}

void TextField::setInputView(std::shared_ptr<View> view) {
  if (view == inputView_) return;
  inputView_ = std::move(view);
  if (editing_) Keyboard::shared().show(inputView_);
}

std::string TextField::displayedText() const {
  if (!secure_) return text_;
  std::string out;
  // One bullet for each character, not each byte: a 2-byte "é" adds one.
  for (std::size_t n = characterCount(text_); n > 0; --n) out += kBullet;
  return out;
}

std::string TextField::filteredForKeyboard(const std::string& text) const {
  if (keyboardType_ != KeyboardType::NumberPad && keyboardType_ != KeyboardType::DecimalPad) return text;
  // The pads have no other keys: digits, and on the decimal pad one separator.
  bool separatorTaken = text_.find_first_of(".,") != std::string::npos;
  std::string out;
  for (char c : text) {
    // On the decimal pad with "1.5" already in the field, "2,7" comes out as "27"; with an empty
    // field, "1.2.3" comes out as "1.23".
    if (c >= '0' && c <= '9') {
      out += c;
    } else if (keyboardType_ == KeyboardType::DecimalPad && (c == '.' || c == ',') && !separatorTaken) {
      out += c;
      separatorTaken = true;
    }
  }
  return out;
}

// --- editing ---------------------------------------------------------------------------------

bool TextField::becomeFirstResponder() {
  // A repeated call succeeds without asking the delegate or showing the keyboard again.
  if (editing_) return true;
  if (!window() || !canBecomeFirstResponder()) return false;
  if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
  if (!View::becomeFirstResponder()) return false;
  editing_ = true;
  // This clearing does not go through textFieldShouldChangeCharacters and sends no
  // kEditingChanged.
  if (clearsOnBegin_) text_.clear();
  Keyboard::shared().show(inputView_);
  setNeedsDisplay();
  sendActionsForControlEvents(kEditingDidBegin);
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!editing_) return View::resignFirstResponder();
  if (delegate_ && !delegate_->textFieldShouldEndEditing(*this)) return false;
  // The window's handover state is read before the base class gives up first responder status.
  Window* w = window();
  bool handingOver = w && w->isChangingFirstResponder();
  View::resignFirstResponder();
  // The next first responder shows its own keyboard or input view in place of this one's.
  if (!handingOver) Keyboard::shared().hide();
  endEditing();
  return true;
}

void TextField::endEditing() {
  if (!editing_) return;
  // Cleared before the notifications go out, so a handler that calls back in finds the field no
  // longer editing and cannot end it twice.
  editing_ = false;
  allSelected_ = false;
  setNeedsDisplay();
  sendActionsForControlEvents(kEditingDidEnd);
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
}

void TextField::didMoveToWindow() {
  // Out of its window the field can edit no more: its keyboard goes.
  if (editing_ && !window()) {
    // The window is already gone, so the delegate is told of the end without being asked whether
    // it may happen.
    editing_ = false;
    allSelected_ = false;
    Keyboard::shared().hide();
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
  }
}

void TextField::selectAll() {
  if (!editing_ || text_.empty()) return;
  allSelected_ = true;
  setNeedsDisplay();
}

void TextField::insertText(const std::string& utf8) {
  if (!editing_) return;
  // A selected text goes first: a number pad's separator may be typed again.
  const std::string kept = text_;
  // filteredForKeyboard looks for a separator in text_, so the selected text is taken out for the
  // call. With "1.5" selected, a typed "." passes on the decimal pad.
  if (allSelected_) text_.clear();
  std::string accepted = filteredForKeyboard(utf8);
  // Put back before the delegate is asked: it sees the old text, which start and length refer to,
  // and a refusal leaves it unchanged.
  text_ = kept;
  if (accepted.empty()) return;
  // With "abc" in the field, typing replaces bytes [3, 3), an append; with all selected it
  // replaces [0, 3).
  const std::size_t start = allSelected_ ? 0 : text_.size(), length = allSelected_ ? text_.size() : 0;
  if (delegate_ && !delegate_->textFieldShouldChangeCharacters(*this, start, length, accepted)) return;
  text_.replace(start, length, accepted);
  allSelected_ = false;
  setNeedsDisplay();
  sendActionsForControlEvents(kEditingChanged);
}

void TextField::deleteBackward() {
  if (!editing_ || text_.empty()) return;
  std::size_t start = allSelected_ ? 0 : lastCharStart(text_);
  if (delegate_ && !delegate_->textFieldShouldChangeCharacters(*this, start, text_.size() - start, "")) return;
  text_.erase(start);
  allSelected_ = false;
  setNeedsDisplay();
  sendActionsForControlEvents(kEditingChanged);
}

void TextField::insertReturn() {
  if (!editing_) return;
  std::shared_ptr<View> hold = shared_from_this();  // the delegate may let the field go
  if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
  sendActionsForControlEvents(kEditingDidEndOnExit);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
  bool inside = !touches.empty() && pointInside(touches.front()->locationInView(this), &event);
  Control::touchesEnded(touches, event);
  if (inside && isEnabled() && !editing_) becomeFirstResponder();
}

// --- drawing ---------------------------------------------------------------------------------

AttributedString TextField::shownText() const {
  graphics::ParagraphStyle style;
  style.alignment = alignment_;
  style.lineBreakMode = graphics::LineBreakMode::Clip;
  if (text_.empty()) {
    if (attributedPlaceholder_) {
      AttributedString out;
      for (const auto& run : attributedPlaceholder_->runs()) {
        TextAttributes a = run.attributes;
        if (!a.font) a.font = font_;
        if (!a.foregroundColor) a.foregroundColor = Color::white(0.7);
        // Overrides the run's own paragraph style, so the placeholder follows the field's
        // alignment and clipping.
        a.paragraphStyle = style;
        out.append(attributedPlaceholder_->string().substr(run.start, run.length), a);
      }
      return out;
    }
    TextAttributes a;
    a.font = font_;
    a.foregroundColor = Color::white(0.7);
    a.paragraphStyle = style;
    return AttributedString(placeholder_, a);
  }
  TextAttributes a;
  a.font = font_;
  a.foregroundColor = textColor_;
  a.paragraphStyle = style;
  return AttributedString(displayedText(), a);
}

double TextField::fittedFontSize() const {
  // A placeholder is never shrunk, as only real text is measured.
  if (!adjusts_ || text_.empty()) return font_.size;
  TextAttributes a;
  a.font = font_;
  double natural = graphics::measureText(AttributedString(displayedText(), a)).width;
  // While editing, room is kept for the caret after the text.
  double room = bounds().width() - (editing_ ? kCaretWidth : 0);
  if (natural <= room || natural <= 0) return font_.size;
  // At size 17, text 200 wide in a room of 100 gets 8.5, or 10 if that is the minimum; what then
  // still overflows is clipped by drawRect.
  return std::max(minimumFontSize_, font_.size * room / natural);
}

Rect TextField::caretRect() const {
  if (!editing_ || tint_.alpha <= 0) return {};
  Rect b = bounds();
  graphics::Font font = font_.withSize(fittedFontSize());
  TextAttributes a;
  a.font = font;
  double width = text_.empty() ? 0 : graphics::measureText(AttributedString(displayedText(), a)).width;
  // Centred text 40 wide in a field 100 wide ends at (100 + 40) / 2 = 70, where the caret goes.
  double x = alignment_ == graphics::TextAlignment::Center  ? b.x() + (b.width() + width) / 2
             : alignment_ == graphics::TextAlignment::Right ? b.maxX() - kCaretWidth
                                                            : b.x() + width;
  // Left-aligned text 130 wide in a field 100 wide would put the caret outside; it stays at 98.
  // The inner max keeps the upper bound from falling below the lower, which std::clamp requires,
  // when the field is narrower than the caret.
  x = std::clamp(x, b.x(), std::max(b.x(), b.maxX() - kCaretWidth));
  double h = font.lineHeight();
  return {x, b.y() + (b.height() - h) / 2, kCaretWidth, h};
}

void TextField::drawRect(graphics::Context& context, const Rect&) {
  Rect b = bounds();
  AttributedString text = shownText();
  if (!text_.empty() && adjusts_) {
    double size = fittedFontSize();
    // Real text carries one set of attributes throughout, so those at byte 0 serve for the whole
    // string. Placeholders, which may have several runs, do not come here.
    TextAttributes a = text.attributesAt(0);
    a.font = font_.withSize(size);
    text = AttributedString(text.string(), a);
  }
  context.save();
  context.clipToRect(b);
  if (!text.empty()) {
    graphics::TextLayout layout(text, b.width(), 1);
    double y = b.y() + (b.height() - layout.size().height) / 2;
    if (allSelected_ && !text_.empty()) {
      // The selection: the tint, lightened, behind the text it covers.
      const double width = std::min(b.width(), graphics::measureText(text).width);
      const double x = alignment_ == graphics::TextAlignment::Center  ? b.x() + (b.width() - width) / 2
                       : alignment_ == graphics::TextAlignment::Right ? b.maxX() - width
                                                                      : b.x();
      Color selection = tint_;
      selection.alpha *= 0.35;
      context.setFillColor(selection);
      context.fillRect({x, y, width, layout.size().height});
    }
    context.drawLayout(layout, {b.x(), y});
  }
  Rect caret = caretRect();
  // caretRect returns an empty rectangle when not editing or when the tint is clear.
  if (caret.width() > 0) {
    context.setFillColor(tint_);
    context.fillRect(caret);
  }
  context.restore();
}

}  // namespace velmora::ui
