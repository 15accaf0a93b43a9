/*
 * Wraps an optics page as content of the modal panel, which then shows its title and view. A kind
 * selector is given a pusher that puts each chosen editor into a further OpticsModalPage on the
 * same page stack. Control starts in presentOpticsPageInModalPanel, which builds panel and first
 * page and posts the panel.
 */
#include "telescope/OpticsModalPage.h"

#include "menus/ModalViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "telescope/OpticElementKindSelectorView.h"

namespace velmora {

namespace {

// Editors chosen in a kind selector go onto the selector's own panel page stack.
void pushEditorsOnto(OpticsModalPage& holder) {
  auto selector = std::dynamic_pointer_cast<OpticElementKindSelectorView>(holder.page());
  if (!selector) return;
  // The pusher refers to the wrapper itself, so it may run only while that wrapper exists.
  selector->setPagePusher([&holder](std::shared_ptr<OpticsPage> editor) {
    holder.pushContentView(std::make_shared<OpticsModalPage>(std::move(editor)));
  });
}

}  // namespace

OpticsModalPage::OpticsModalPage(std::shared_ptr<OpticsPage> page) : page_(std::move(page)) {
  setTitle(page_ ? page_->title() : std::string());
  setHasBackButton(!std::dynamic_pointer_cast<OpticElementKindSelectorView>(page_));
  pushEditorsOnto(*this);
}

void OpticsModalPage::loadView() {
  if (!page_) {
    ModalViewContent::loadView();
    return;
  }
  page_->setFrame(ui::Screen::main().bounds());
  setView(page_);
}

void OpticsModalPage::viewWillDisappear(bool animated) {
  ModalViewContent::viewWillDisappear(animated);
  if (page_) page_->pageWillDisappear();
}

void presentOpticsPageInModalPanel(std::shared_ptr<OpticsPage> page) {
  if (!page) return;
  auto panel = std::make_shared<ModalViewController>();
  auto content = std::make_shared<OpticsModalPage>(std::move(page));
  // The constructor turns the button on for an editor, so this call has to follow it.
  content->setHasBackButton(false);  // the first page
  panel->setModalViewContent(content);
  NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
}

}  // namespace velmora
