#pragma once
// A value with a legend under it, optionally edited through a picker: an invisible text
// field lies over the value, and the picker a subclass gives (inputView) opens in the
// keyboard's place when the value is touched. Deselecting the item closes the picker.
//
//   inputView                nullptr here: the field then takes no touch; editing subclasses
//                            return their picker and call refreshInputView() in their
//                            constructor
//   setLegend                the text under the value (alpha 0.5, small list font)
//   setDisplaysModalView     touches on the field on or off (off: the value is a plain toggle)
//   needed size              (C - 2M, value line + legend lines); no legend, no legend height
// Main thread only.
#include <memory>
#include <string>

#include "menus/MenuItem.h"
#include "platform/ui/TextField.h"

namespace velmora {

class StandardLegendedMenuLabel : public MenuLabel, public ui::TextFieldDelegate {
 public:
  explicit StandardLegendedMenuLabel(const std::string& text);

  virtual std::shared_ptr<ui::View> inputView() { return nullptr; }
  // Gives the field the item's input view (or lets it ignore touches without one).
  void refreshInputView();
  void setLegend(const std::string& legend);
  const std::string& legend() const { return legendNameLabel_->text(); }
  void setSelected(bool on) override;
  void setDisplaysModalView(bool on);
  bool displaysModalView() const { return displaysModalView_; }
  void setAlignment(int alignment) override;

  const std::shared_ptr<ui::Label>& legendNameLabel() const { return legendNameLabel_; }
  const std::shared_ptr<ui::TextField>& fakeTextfield() const { return fakeTextfield_; }

  void layoutSubviews() override;
  void updateAppearance() override;
  void computeNeededSizes() override;

  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldEndEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  // Typed text is taken only by a field without a picker (the keyboard's): a picker's
  // field is invisible over the value, and typing into it would be drawn over the label.
  bool textFieldShouldChangeCharacters(ui::TextField& field, std::size_t start, std::size_t length,
                                       const std::string& replacement) override;

 private:
  std::shared_ptr<ui::Label> legendNameLabel_;
  std::shared_ptr<ui::TextField> fakeTextfield_;
  ui::Rect neededFrameLabel_, neededFrameLegend_;
  bool displaysModalView_ = true;
  bool resigning_ = false;  // the field is being resigned: its delegate calls come back here
};

}  // namespace velmora
