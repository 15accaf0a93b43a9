#pragma once
// The telescope's hand-control pad (menu tag 7): four arrows that move the mount while
// held, four slew-rate buttons and a settings button that opens the connection page.
// Every command goes through the connection manager; the pad works only while a
// telescope is connected.
//
//   TelescopeControlButton      a pad button: pressed when a touch begins, released when
//                               it ends or is cancelled (a mount never keeps slewing
//                               because the system took the touch away); dims to 0.3
//                               while held and while disabled; tinted base colour when
//                               selected, actuator colour otherwise
//   TelescopeControlMenu(manager)   the pad over a manager (the shared one by default);
//                               observes it from making to destruction
//   arrows                      tags 21 to 24 (up, down, left, right): startSlewing 0..3
//                               at the press, stopSlewing at the release
//   rates                       tags 25 to 28 (fast, medium, slow, tracking): setSlewRate
//                               0..3, that button alone selected
//   settingsButtonPressed       the connection page in a new modal panel (SHOW_MODAL_VIEW)
// The buttons are enabled when the manager says a telescope is connected at the making
// of the layout, then follow its observer reports. While none is connected a notice
// over the pad says so and where to connect one (or that the link was lost, after a
// disconnection). Main thread only.
#include <array>
#include <memory>

#include "menus/ColoredImageView.h"
#include "menus/Menu.h"
#include "menus/MenuTitle.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "telescope/ConnectionManager.h"

namespace velmora {

class TelescopeControlButton;

class TelescopeControlButtonTarget {
 public:
  virtual void telescopeControlButtonPressed(TelescopeControlButton& button) = 0;
  virtual void telescopeControlButtonReleased(TelescopeControlButton& button) = 0;

 protected:
  ~TelescopeControlButtonTarget() = default;
};

class TelescopeControlButton : public ui::Control {
 public:
  TelescopeControlButton(TelescopeControlButtonTarget* target, const std::string& iconName, int tag);
  void setIconName(const std::string& name);
  const std::string& iconName() const { return iconName_; }
  int buttonTag() const { return tag_; }
  ColoredImageView& iconImage() const { return *iconImage_; }
  void setSelected(bool on) override;
  void setEnabled(bool on) override;
  void setFrame(const ui::Rect& frame) override;

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  void release();
  TelescopeControlButtonTarget* target_;
  std::shared_ptr<ColoredImageView> iconImage_;
  std::string iconName_;
  int tag_;
  bool held_ = false;
};

class TelescopeControlMenu : public Menu, public TelescopeControlButtonTarget, public ConnectionManagerObserver {
 public:
  static constexpr int kTag = 7;
  enum ButtonTag { kUp = 21, kDown, kLeft, kRight, kFast, kMedium, kSlow, kTracking };

  explicit TelescopeControlMenu(ConnectionManager& manager = ConnectionManager::sharedManager());
  ~TelescopeControlMenu() override;

  void loadView() override;
  void layoutSubviews() override;
  void setLayoutWithIcons(bool animated) override;
  void setLayoutWithoutIcons(bool animated) override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

  void telescopeControlButtonPressed(TelescopeControlButton& button) override;
  void telescopeControlButtonReleased(TelescopeControlButton& button) override;
  void connectionManagerHasConnected() override;
  void connectionManagerHasDisconnected() override;
  void settingsButtonPressed();

  // The pad's buttons by tag (21 to 28); nullptr before the layout or for another tag.
  TelescopeControlButton* button(int tag) const;
  ui::Button* settingsButton() const { return settingsButton_.get(); }
  // The notice shown while no telescope is connected; nullptr before the layout.
  ui::Label* notice() const { return notice_.get(); }
  MenuTitle* menuTitle() const { return menuTitle_.get(); }
  double availableHeight();

 private:
  void createLayout();
  void clearLayout();
  void createHeaderBar();
  void clearHeaderBar();
  void setPadEnabled(bool on);
  void refreshNotice(bool connected);

  ConnectionManager& connectionManager_;
  std::shared_ptr<ui::View> mainContainer_;
  std::shared_ptr<MenuTitle> menuTitle_;
  std::array<std::shared_ptr<TelescopeControlButton>, 8> buttons_;
  std::shared_ptr<ui::Button> settingsButton_;
  std::shared_ptr<ui::Label> notice_;
  bool linkLost_ = false;  // the last report was a disconnection
};

}  // namespace velmora
