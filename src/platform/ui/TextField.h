#pragma once
// A one-line text entry: a control that edits its text while it is the window's first
// responder, with the on-screen keyboard (or its input view) shown.
//
// Contents
//   KeyboardType, KeyboardAppearance, ReturnKeyType   what the keyboard offers
//   TextFieldDelegate    should / did begin editing, should / did end editing, should change
//                        characters, should return (each "should" answers true by default)
//   TextField            text, placeholder (plain or attributed), font, colour, alignment, tint
//                        (the caret's colour; a clear tint shows none), clear on begin editing,
//                        secure entry (bullets), font shrinking to fit, keyboard kind, input view
//
// Editing: a touch that ends inside the field, or becomeFirstResponder, asks the delegate
// whether to begin; the field then becomes first responder and shows the keyboard, or its
// input view in the keyboard's place (Keyboard). Typed text arrives through
// Application::typeText. resignFirstResponder asks whether to end, then hides the keyboard,
// unless another view of the window is taking over as first responder.
//
// Keyboard kinds restrict what may be typed: the number pad takes digits, the decimal pad
// digits and one decimal separator ("." or ","); other characters are dropped before the
// delegate is asked. The caret stands at the end of the text; selectAll marks the whole
// text, which typing then replaces. Main thread only; the
// delegate is not owned (clear it before it goes).
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Text.h"
#include "platform/ui/Control.h"

namespace velmora::ui {

enum class KeyboardType { Default = 0, NumbersAndPunctuation = 2, NumberPad = 4, EmailAddress = 7, DecimalPad = 8 };
enum class KeyboardAppearance { Default = 0, Dark = 1 };
enum class ReturnKeyType { Default = 0, Go = 1, Search = 6, Done = 9 };

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // The bytes [start, start + length) of the text are to be replaced by `replacement`
  // (typing appends at the end; a backspace replaces the last character by nothing).
  virtual bool textFieldShouldChangeCharacters(TextField&, std::size_t /*start*/, std::size_t /*length*/,
                                               const std::string& /*replacement*/) {
    return true;
  }
  // The return key; the field does nothing more itself (the delegate usually resigns it).
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control {
 public:
  static constexpr const char* kBullet = "\u2022";  // what secure entry shows for each character

  explicit TextField(Rect frame = {});
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);  // asks no delegate
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& text);
  // Drawn in place of the plain placeholder; runs without a font or colour take the field's.
  const std::optional<graphics::AttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
  void setAttributedPlaceholder(std::optional<graphics::AttributedString> text);
  const graphics::Font& font() const { return font_; }
  void setFont(const graphics::Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c);
  graphics::TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(graphics::TextAlignment a);
  // The caret's colour; a clear tint (alpha 0) shows no caret.
  Color tintColor() const { return tint_; }
  void setTintColor(Color c);
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setAdjustsFontSizeToFitWidth(bool on);
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double points);

  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool on);
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  KeyboardAppearance keyboardAppearance() const { return appearance_; }
  void setKeyboardAppearance(KeyboardAppearance a) { appearance_ = a; }
  bool autocorrects() const { return autocorrects_; }
  void setAutocorrects(bool on) { autocorrects_ = on; }
  bool autocapitalizes() const { return autocapitalizes_; }
  void setAutocapitalizes(bool on) { autocapitalizes_ = on; }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType t) { returnKey_ = t; }

  // Shown in the keyboard's place while the field edits (nullptr: the keyboard). The field
  // holds it; changing it while editing swaps what is shown.
  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<View> view);

  TextFieldDelegate* delegate() const { return delegate_; }
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

  bool isEditing() const { return editing_; }
  // Selects the whole text while the field edits (nothing for an empty text): the next
  // typed text replaces it and a backspace empties the field. Any edit, a new text or the
  // end of editing drops the selection.
  void selectAll();
  bool isAllSelected() const { return allSelected_; }
  // The text as drawn: bullets for secure entry.
  std::string displayedText() const;
  // Where the caret is drawn (bounds coordinates); empty when none shows.
  Rect caretRect() const;
  // The characters of `text` that this field's keyboard kind lets through.
  std::string filteredForKeyboard(const std::string& text) const;

  bool canBecomeFirstResponder() const override { return isEnabled() && isUserInteractionEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool takesTextInput() const override { return editing_; }
  void insertText(const std::string& utf8) override;
  void deleteBackward() override;
  void insertReturn() override;

  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void didMoveToWindow() override;
  void drawRect(graphics::Context& context, const Rect& rect) override;

 private:
  graphics::AttributedString shownText() const;  // the text or the placeholder, with the field's look
  double fittedFontSize() const;
  void endEditing();
  std::string text_, placeholder_;
  std::optional<graphics::AttributedString> attributedPlaceholder_;
  graphics::Font font_ = graphics::Font::systemFont(17);
  Color textColor_ = Color::black();
  Color tint_ = Color::rgba(0, 0.48, 1);
  graphics::TextAlignment alignment_ = graphics::TextAlignment::Left;
  bool adjusts_ = false, clearsOnBegin_ = false, secure_ = false, autocorrects_ = true, autocapitalizes_ = true;
  bool allSelected_ = false;
  double minimumFontSize_ = 0;
  KeyboardType keyboardType_ = KeyboardType::Default;
  KeyboardAppearance appearance_ = KeyboardAppearance::Default;
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  std::shared_ptr<View> inputView_;
  TextFieldDelegate* delegate_ = nullptr;
  bool editing_ = false;
};

}  // namespace velmora::ui
