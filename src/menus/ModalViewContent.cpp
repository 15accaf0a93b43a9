/*
 * Gives a page a transparent root view, runs its layout hook on loading, on appearing and after
 * rotation, and forwards its page changes to the panel, if one is set.
 */
#include "menus/ModalViewContent.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace velmora {

void ModalViewContent::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  root->setAutoresizesSubviews(true);
  setView(root);
  // Comes after setView, so that an override can already use view().
  layoutSubviews();
}

void ModalViewContent::viewWillAppear(bool) { layoutSubviews(); }

void ModalViewContent::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) { layoutSubviews(); }

void ModalViewContent::pushContentView(std::shared_ptr<ModalViewContent> page) {
  if (manager_) manager_->pushModalViewContent(std::move(page));
}

void ModalViewContent::popContentView() {
  if (manager_) manager_->popModalViewContent();
}

}  // namespace velmora
