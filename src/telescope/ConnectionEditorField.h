#pragma once
// One labelled entry row of the Wi-Fi connection page: a legend on the left and an
// entry on the right.
//
//   Type           number (decimal pad), text, action (a touch performs the action,
//                  no editing), address (numbers and punctuation)
//   setStringValue / setFloatValue   what the program shows; remembered, and shown again
//                  when the user leaves the entry empty or unreadable
//   stringValue / floatValue         the entry, coerced first
//   setUnits / setPrefix             around the number of a number field
//
// Touching a number, text or address field empties it for typing; leaving it runs the
// coercion: a number field whose text reads as no number or as zero shows the
// remembered number again, a text or address field left blank the remembered text.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NumberFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace velmora {

class ConnectionEditorField : public ui::View, private ui::TextFieldDelegate {
 public:
  enum class Type { Number = 0, Text = 1, Action = 2, Address = 3 };
  using Action = std::function<void(ConnectionEditorField&)>;

  explicit ConnectionEditorField(graphics::Rect frame = {});
  ~ConnectionEditorField() override;

  Type type() const { return type_; }
  void setType(Type type);
  void setUnits(const std::string& units);
  void setPrefix(const std::string& prefix);
  void setLegendText(const std::string& text);
  const std::string& legendText() const { return legend_->text(); }
  void setAction(Action action) { action_ = std::move(action); }

  void setStringValue(const std::string& value);
  std::string stringValue();
  void setFloatValue(float value);
  float floatValue();

  // The entry as shown now, without coercion.
  const std::string& shownText() const { return textField_->text(); }
  ui::TextField& textField() { return *textField_; }
  ui::Label& legend() { return *legend_; }
  void coerceEntries();

  void layoutSubviews() override;

 private:
  bool textFieldShouldBeginEditing(ui::TextField&) override;
  bool textFieldShouldEndEditing(ui::TextField&) override;
  bool textFieldShouldReturn(ui::TextField&) override;

  Type type_ = Type::Text;
  std::shared_ptr<ui::Label> legend_;
  std::shared_ptr<ui::TextField> textField_;
  NumberFormatter numberFormatter_;
  std::string initialStringValue_;
  float initialFloatValue_ = 0;
  Action action_;
};

}  // namespace velmora
