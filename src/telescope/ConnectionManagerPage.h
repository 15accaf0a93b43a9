#pragma once
// The "Telescope" page of the modal panel, where the user picks the kind of telescope
// link: the Wi-Fi serial interface or the desktop program, with the warning about the
// Sun below and a "Debug" button that opens the debug log page.
//
//   ConnectionKindButton        a big tinted icon with its name below; acts at touch-down
//   ConnectionManagerPage(manager)   the page over a manager (the shared one by default)
//   serialWifiButtonPressed / quorvatButtonPressed   the kind's link when it is the active
//                               one, else a new link of that kind made by the manager,
//                               pushed onto the panel (it becomes active once its
//                               telescope answers)
//   debugButtonPressed          pushes a new debug log page
// Main thread only.
#include <memory>
#include <string>

#include "menus/ColoredImageView.h"
#include "menus/ModalViewContent.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace velmora {

class ConnectionManager;

class ConnectionKindButton : public ui::Control {
 public:
  ConnectionKindButton();
  void setText(const std::string& text);
  const std::string& text() const { return label_->text(); }
  void setIconName(const std::string& name);
  const std::string& iconName() const { return iconName_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ColoredImageView> icon_;
  std::shared_ptr<ui::Label> label_;
  std::string iconName_;
};

class ConnectionManagerPage : public ModalViewContent {
 public:
  explicit ConnectionManagerPage(ConnectionManager& manager);
  ConnectionManagerPage();

  void loadView() override;
  void layoutSubviews() override;

  void serialWifiButtonPressed();
  void quorvatButtonPressed();
  void debugButtonPressed();

  ConnectionKindButton* serialWifiButton() const { return serialWifiButton_.get(); }
  ConnectionKindButton* quorvatButton() const { return quorvatButton_.get(); }
  ui::TextView* sunWarningText() const { return sunWarningText_.get(); }
  ui::Button* debugButton() const { return debugButton_.get(); }

 private:
  ConnectionManager& manager_;
  std::shared_ptr<ConnectionKindButton> serialWifiButton_, quorvatButton_;
  std::shared_ptr<ui::TextView> sunWarningText_;
  std::shared_ptr<ui::Button> debugButton_;
};

}  // namespace velmora
