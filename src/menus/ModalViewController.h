#pragma once
// The full-screen modal panel: a title along the top, a close button at the top right
// and a back button at the top left, and the current page below. Pages pushed onto it
// slide in from the right in 0.4 s; the back button slides them out again. Openers give
// it its first page, then post SHOW_MODAL_VIEW with the panel as object; the menu
// manager presents it. The close button posts HIDE_MODAL_VIEW on touch-down, whatever
// page is shown; the manager then dismisses the panel.
//
//   setModalViewContent(page)   the page becomes the only one of the stack
//   pushModalViewContent / popModalViewContent   the animated page changes (a pop with
//                               fewer than two pages does nothing)
//   hasBackButton, hasCloseButton, title   the shown page's (NO, NO, "" without a page)
//   displayedViewContent, viewContents     the shown page and the stack, bottom first
//   fromNotificationObject(object)         the live panel at that address, else nullptr:
//                               how a receiver checks a notification's object
// The panel's pictures and colours are taken when its views are built (the night-vision
// setting at that moment). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/ColoredImageView.h"
#include "menus/MenuTitle.h"
#include "menus/ModalViewContent.h"
#include "menus/ModalViewNotifications.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

namespace velmora {

inline constexpr char kShowModalView[] = "SHOW_MODAL_VIEW";

class ModalViewController : public ui::ViewController, public ModalViewContentManager {
 public:
  static constexpr double kPageSlideDuration = 0.4;  // seconds
  static constexpr double kTopGlowHeight = 263;      // points

  ModalViewController();
  ~ModalViewController() override;
  static ModalViewController* fromNotificationObject(const void* object);

  void setModalViewContent(std::shared_ptr<ModalViewContent> page);
  void pushModalViewContent(std::shared_ptr<ModalViewContent> page) override;
  void popModalViewContent() override;

  bool hasBackButton() const { return displayed_ && displayed_->hasBackButton(); }
  bool hasCloseButton() const { return displayed_ && displayed_->hasCloseButton(); }
  const std::string& title() const;
  ModalViewContent* displayedViewContent() const { return displayed_; }
  const std::vector<std::shared_ptr<ModalViewContent>>& viewContents() const { return stack_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void layoutSubviews();

  // The views, for those who look at the panel.
  ui::Button& closeButton() { return *closeButton_; }
  ui::Button& backButton() { return *backButton_; }
  ui::View& container() { return *container_; }
  MenuTitle& menuTitle() { return *menuTitle_; }

 private:
  void layoutMenuTitle();
  void closedButtonPressed();

  ModalViewContent* displayed_ = nullptr;
  std::vector<std::shared_ptr<ModalViewContent>> stack_;
  std::shared_ptr<ColoredImageView> topGlow_;
  std::shared_ptr<MenuTitle> menuTitle_;
  std::shared_ptr<ui::View> topSeparator_, bottomSeparator_, bottomMarginView_, container_;
  std::shared_ptr<ui::Button> closeButton_, backButton_;
};

}  // namespace velmora
