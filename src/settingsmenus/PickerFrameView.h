#pragma once
// What the input pickers share: a tinted bar behind the wheels, the wheel view, a close
// button, and the two targets told of a turn of a wheel and of the close button.
//
// Contents
//   PickerFrameView(frame)    the bar, the wheels (the subclass answers their questions)
//                             and the close button, shown on a tablet only
//   setTargetForChange        told after every wheel turn, on the next pass of the main
//                             run loop (once for the turns of one pass; not at all once
//                             the picker is gone)
//   setTargetOnClose          told at once when the close button is touched
//   pickers / closeButton     the parts, for the owner and the tests
//   kRowHeight                every wheel's rows
//
// A picker edits a value and tells its targets; it writes no setting and no manager.
// The night-vision state is read once at creation; colours are read when drawn.
// Main thread only.
#include <functional>
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"

namespace velmora {

class PickerFrameView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  using Target = std::function<void(PickerFrameView&)>;
  static constexpr double kRowHeight = 42;

  explicit PickerFrameView(ui::Rect frame);
  ~PickerFrameView() override;

  void setTargetForChange(Target target) { changeTarget_ = std::move(target); }
  void setTargetOnClose(Target target) { closeTarget_ = std::move(target); }
  // The close button's action.
  void closedButtonPressed();

  ui::PickerView& pickers() const { return *pickers_; }
  ui::Button& closeButton() const { return *closeButton_; }
  ui::Toolbar& background() const { return *background_; }
  bool nightVision() const { return nightVision_; }

  void layoutSubviews() override;
  double rowHeightForComponent(ui::PickerView&, int) override { return kRowHeight; }
  std::optional<graphics::AttributedString> attributedTitleForRow(ui::PickerView& picker, int row,
                                                                  int component) override;

 protected:
  // A wheel settled on a new row: the subclass updates its value and answers whether it
  // chose one; then the change target is told on the next pass of the main run loop.
  void didSelectRow(ui::PickerView&, int row, int component) override;
  virtual bool selectedRow(int row, int component) = 0;
  void tellChangeTarget();
  // Makes the wheel view ask this picker its questions: sent by each concrete picker's
  // constructor, once the picker can answer them.
  void attachWheels();

 private:
  std::shared_ptr<ui::Toolbar> background_;
  std::shared_ptr<ui::PickerView> pickers_;
  std::shared_ptr<ui::Button> closeButton_;
  Target changeTarget_, closeTarget_;
  bool nightVision_ = false;
  bool changePending_ = false;  // the change target is to be told on the next pass
};

}  // namespace velmora
