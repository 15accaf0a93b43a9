#pragma once
// A page of the modal panel (date and time inputs, pickers, editors ...): a view
// controller with a title, a close button (shown by default) and a back button (hidden by
// default). A page may push further pages onto the panel that shows it, and pop itself.
//
//   hasBackButton / hasCloseButton    read by the panel when it shows the page
//   modalViewContentManager           the panel showing the page: set when the page is the
//                                     first page, or when its push animation has ended
//   loadView                          a view of the main screen's bounds, then layoutSubviews
//   layoutSubviews                    hook: pages place their controls here
//   pushContentView / popContentView  ask the panel; nothing without one
// Main thread only.
#include <memory>

#include "platform/ui/ViewController.h"

namespace velmora {

class ModalViewContent;

class ModalViewContentManager {
 public:
  virtual void pushModalViewContent(std::shared_ptr<ModalViewContent> page) = 0;
  virtual void popModalViewContent() = 0;

 protected:
  ~ModalViewContentManager() = default;
};

class ModalViewContent : public ui::ViewController {
 public:
  ModalViewContent() = default;

  bool hasBackButton() const { return hasBackButton_; }
  void setHasBackButton(bool on) { hasBackButton_ = on; }
  bool hasCloseButton() const { return hasCloseButton_; }
  void setHasCloseButton(bool on) { hasCloseButton_ = on; }
  ModalViewContentManager* modalViewContentManager() const { return manager_; }
  void setModalViewContentManager(ModalViewContentManager* manager) { manager_ = manager; }

  void loadView() override;
  virtual void layoutSubviews() {}
  void viewWillAppear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

  void pushContentView(std::shared_ptr<ModalViewContent> page);
  void popContentView();

 private:
  bool hasBackButton_ = false, hasCloseButton_ = true;
  ModalViewContentManager* manager_ = nullptr;
};

}  // namespace velmora
