#pragma once
// A page of the modal panel, as far as the place and time pages need one: a title, a back
// button or none, the push of a following page onto the panel, and a layout pass of the
// page's own when its view is laid out.
//
//   hasBackButton / setHasBackButton   shown by the panel: back pops the page
//   setPushHandler                     the panel that shows the page takes pushed pages
//   pushContentView                    hands a following page to that panel
//   makePageView                       a view whose layout pass runs the page's layoutSubviews
//
// The panel itself (its frame, title bar, close button and stack) presents the pages; a page
// closes it by posting kHideModalView. Main thread only.
#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

namespace velmora {

class ModalPage : public ui::ViewController {
 public:
  using PushHandler = std::function<void(std::shared_ptr<ModalPage>)>;

  ~ModalPage() override;

  bool hasBackButton() const { return hasBackButton_; }
  void setHasBackButton(bool on) { hasBackButton_ = on; }
  void setPushHandler(PushHandler handler) { pushHandler_ = std::move(handler); }
  // A page pushed with no panel to take it is dropped (with a log line).
  void pushContentView(std::shared_ptr<ModalPage> page);

  // Lays the page's views out in its view's bounds.
  virtual void layoutSubviews() {}

 protected:
  // A clear view of the main screen's bounds, resized with its parent, clipping its
  // subviews; its layout pass calls layoutSubviews while the page lives.
  std::shared_ptr<ui::View> makePageView();

 private:
  bool hasBackButton_ = false;
  PushHandler pushHandler_;
  std::shared_ptr<std::function<void()>> layout_;
};

}  // namespace velmora
