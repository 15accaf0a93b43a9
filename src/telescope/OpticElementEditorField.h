#pragma once
// A labelled entry: a legend at the left and a text field filling the rest of the row,
// on the same baseline. The base of every labelled entry of the editors and of the
// credential pages.
//
// Contents
//   kEditorFieldNumber (0)   decimal pad; shown through a decimal format of at most two
//                            fraction digits with the units as suffix
//   kEditorFieldText (1)     the default keyboard (the type of a new field)
//   kEditorFieldSecret (2)   secure entry
//   setStringValue / setFloatValue      show a value and keep it as the initial one
//   stringValue / floatValue            clean the entry up first (coerceEntries), then read it
//   setLegendText, setUnits, setPrefix (accepted, unused), setPlaceHolder
//
// Clean-up, when editing ends and before every read: a number field whose entry reads as
// no number, or as zero or less once rounded, shows its initial value again (so it never
// yields zero or a negative unless it started so); one that reads shows again rounded and
// with its units; one above the entry's maximum shows its initial value again and tells
// the refusal handler "<legend> can be at most <maximum><units>.". A text field
// whose entry is blank shows its initial text again. A secret field keeps what was typed.
// The entry empties when editing begins; the return key only dismisses the keyboard.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NumberFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "telescope/OpticsLook.h"

namespace velmora {

enum EditorFieldType : int { kEditorFieldNumber = 0, kEditorFieldText = 1, kEditorFieldSecret = 2 };

class OpticElementEditorField : public ui::View, public ui::TextFieldDelegate {
 public:
  explicit OpticElementEditorField(ui::Rect frame = {}, OpticsLook look = OpticsLook::current());
  ~OpticElementEditorField() override;

  int type() const { return type_; }
  void setType(int type);
  const std::string& units() const { return units_; }
  void setUnits(const std::string& units);
  void setPrefix(const std::string& prefix);
  const std::string& legendText() const { return legend_->text(); }
  void setLegendText(const std::string& text);
  void setPlaceHolder(const std::string& text);

  void setStringValue(const std::string& value);
  std::string stringValue();
  void setFloatValue(float value);
  float floatValue();

  // The largest number the entry takes (none by default): a larger one is refused, the
  // initial value shows again and the refusal handler is told what the limit is.
  void setMaximum(std::optional<float> maximum) { maximum_ = maximum; }
  std::optional<float> maximum() const { return maximum_; }
  using RefusalHandler = std::function<void(const std::string& message)>;
  void setRefusalHandler(RefusalHandler handler) { refusalHandler_ = std::move(handler); }

  ui::Label& legend() { return *legend_; }
  ui::TextField& textField() { return *textField_; }
  // Applies the clean-up above to the entry.
  void coerceEntries();

  void layoutSubviews() override;

  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 private:
  std::optional<double> readNumber(const std::string& text) const;

  OpticsLook look_;
  std::shared_ptr<ui::Label> legend_;
  std::shared_ptr<ui::TextField> textField_;
  int type_ = kEditorFieldText;
  std::string units_;
  NumberFormatter numberFormatter_;
  std::string initialStringValue_;
  float initialFloatValue_ = 0;
  std::optional<float> maximum_;
  RefusalHandler refusalHandler_;
};

}  // namespace velmora
