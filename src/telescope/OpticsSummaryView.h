#pragma once
// One line about the present optical train: a small icon per element of the train, one more
// for an image flip other than none, then the magnification and the short label of the
// element that defines the field (" x100 9mm "). Follows the optics manager.
//
//   OpticsSummaryView(frame, manager)   registers with the manager, builds the line
//   updateConfiguration                 rebuilds icons and text
//   icons / configurationLabel          what it shows
// Icon k lies at (25 k, 0, 20, 20); the text follows the last icon over the rest of the width.
// With no element defining the field the text is empty. Main thread only.
#include <memory>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "telescope/OpticsIconView.h"
#include "telescope/OpticsLook.h"
#include "telescope/OpticsManager.h"

namespace velmora {

class OpticsSummaryView : public ui::View, public OpticsManagerObserver {
 public:
  OpticsSummaryView(ui::Rect frame, OpticsManager& manager, OpticsLook look = OpticsLook::current());
  ~OpticsSummaryView() override;

  void opticsManagerHasUpdatedConfiguration() override { updateConfiguration(); }
  void updateConfiguration();

  const std::vector<std::shared_ptr<OpticsIconView>>& icons() const { return icons_; }
  const ui::Label& configurationLabel() const { return *label_; }

  void layoutSubviews() override;

 private:
  OpticsManager& manager_;
  OpticsLook look_;
  std::vector<std::shared_ptr<OpticsIconView>> icons_;
  std::shared_ptr<ui::Label> label_;
};

}  // namespace velmora
