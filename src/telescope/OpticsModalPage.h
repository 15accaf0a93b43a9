#pragma once
// The optics pages (element editors, the kind selector) as pages of the modal panel.
//
//   OpticsModalPage                 a panel page showing an optics page: its title, and the
//                                   optics page told when the panel page goes away
//   presentOpticsPageInModalPanel   a new panel with the page as its first page, posted
//                                   with SHOW_MODAL_VIEW for the menu manager to present;
//                                   the kind selector's editors are pushed onto that panel
// Main thread only.
#include <memory>

#include "menus/ModalViewContent.h"
#include "telescope/OpticElementEditorView.h"

namespace velmora {

class OpticsModalPage : public ModalViewContent {
 public:
  explicit OpticsModalPage(std::shared_ptr<OpticsPage> page);
  const std::shared_ptr<OpticsPage>& page() const { return page_; }
  void loadView() override;
  void viewWillDisappear(bool animated) override;

 private:
  std::shared_ptr<OpticsPage> page_;
};

void presentOpticsPageInModalPanel(std::shared_ptr<OpticsPage> page);

}  // namespace velmora
