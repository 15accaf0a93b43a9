#include "settingsmenus/PickerFrameView.h"

#include "platform/foundation/RunLoop.h"
#include "settingsmenus/InputLook.h"

namespace velmora {

PickerFrameView::PickerFrameView(ui::Rect frame) : View(frame) {
  const InputLook look = InputLook::current();
  nightVision_ = look.nightVision;
  setOpaque(false);
  setBackgroundColor(graphics::Color::clear());
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  setAutoresizesSubviews(true);

  background_ = std::make_shared<ui::Toolbar>();
  background_->setBarStyle(ui::BarStyle::Black);
  // Opaque: without the blur a translucent bar has on a device, the icons and texts under
  // the wheels would show through them and be read with them.
  background_->setTranslucent(false);
  background_->setBarTintColor(look.backgroundColor2);
  addSubview(background_);

  pickers_ = std::make_shared<ui::PickerView>(ui::Rect{0, 0, frame.width(), frame.height()});
  pickers_->setShowsSelectionIndicator(true);
  pickers_->setOpaque(false);
  pickers_->setBackgroundColor(graphics::Color::clear());
  addSubview(pickers_);

  closeButton_ = std::make_shared<ui::Button>();
  closeButton_->addTarget([this](ui::Control&) { closedButtonPressed(); }, ui::kTouchDown);
  closeButton_->setImage(inputImage(closeButtonImageName(look.isIPad, nightVision_)));
  closeButton_->setImageEdgeInsets({0, look.topScreenGapSize - 30, 0, 10});
  closeButton_->setBackgroundColor(graphics::Color::clear());
  closeButton_->setOpaque(false);
  closeButton_->setHidden(!look.isIPad);
  addSubview(closeButton_);
}

PickerFrameView::~PickerFrameView() {
  pickers_->setDataSource(nullptr);
  pickers_->setDelegate(nullptr);
}

void PickerFrameView::attachWheels() {
  pickers_->setDelegate(this);
  pickers_->setDataSource(this);
}

void PickerFrameView::layoutSubviews() {
  background_->setFrame(bounds());
  pickers_->setFrame(bounds());
  const double side = InputLook::current().topScreenGapSize;
  closeButton_->setFrame({bounds().width() - side, 0, side, side});
}

std::optional<graphics::AttributedString> PickerFrameView::attributedTitleForRow(ui::PickerView& picker, int row,
                                                                                 int component) {
  graphics::TextAttributes attributes;
  attributes.foregroundColor = InputLook::current().actuatorColor;
  return graphics::AttributedString(titleForRow(picker, row, component), attributes);
}

void PickerFrameView::didSelectRow(ui::PickerView&, int row, int component) {
  if (selectedRow(row, component)) tellChangeTarget();
}

void PickerFrameView::tellChangeTarget() {
  if (!changeTarget_) return;
  // Told on the next pass of the loop, and only if the picker is still there then; the
  // changes of one pass (rows passing a spinning wheel) are told once, with the last value.
  if (changePending_) return;
  changePending_ = true;
  std::weak_ptr<View> self = weak_from_this();
  RunLoop::main().post([self] {
    auto picker = std::static_pointer_cast<PickerFrameView>(self.lock());
    if (!picker) return;
    picker->changePending_ = false;
    if (picker->changeTarget_) picker->changeTarget_(*picker);
  });
}

void PickerFrameView::closedButtonPressed() {
  if (closeTarget_) closeTarget_(*this);
}

}  // namespace velmora
