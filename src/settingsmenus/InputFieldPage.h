#pragma once
// What the modal input pages share: one large centred text field across the page, which
// edits at once (its picker, or the keyboard, shows as the page loads), and the return key,
// which applies the value and asks for the panel to close. A page of the modal panel: it
// keeps the panel's close button and shows no back button.
//
// Contents
//   loadView            the page's view and its field; the subclass fills the field
//                       (setUpField) before the field starts editing
//   layoutSubviews      the field: full width, 50 points high, at (height / 2 - 50) / 2
//   updateAppearance    the field in the menus' title font, centred, in the actuator colour
//   applyAtEndOfEditing what a page writes when the field stops editing (nothing by default)
//   closeEditing        ends the edit the way the system does: applies, then hides the
//                       picker or keyboard (the pickers' close action)
//
// Main thread only.
#include <memory>

#include "menus/ModalViewContent.h"
#include "platform/ui/TextField.h"

namespace velmora {

class InputFieldPage : public ModalViewContent, public ui::TextFieldDelegate {
 public:
  static constexpr double kFieldHeight = 50;

  ~InputFieldPage() override;

  ui::TextField& textField() { return *textField_; }

  void loadView() override;
  void viewDidAppear(bool animated) override;
  void layoutSubviews() override;
  void updateAppearance();
  void closeEditing();

  bool textFieldShouldBeginEditing(ui::TextField&) override { return true; }
  bool textFieldShouldEndEditing(ui::TextField&) override;
  bool textFieldShouldReturn(ui::TextField&) override;

 protected:
  // Sets the field's text (and its picker) from the present value.
  virtual void setUpField(ui::TextField& field) = 0;
  virtual void applyAtEndOfEditing() {}

 private:
  std::shared_ptr<ui::TextField> textField_;
};

}  // namespace velmora
