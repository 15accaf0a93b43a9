#pragma once
// The page from which a new optical element is made: a centred grid of one button per
// entry of the bundle file "opticElementKinds.xml" (an array of dictionaries whose "kind"
// names a kind: "eyePiece", "camera", "telescope", "finderScope", "binoculars", "barlow",
// "focalReducer"; any other name stands for a reticle, which has no editor, so its button
// does nothing). A press adds a new element of the kind to the configuration at once and
// shows its editor page.
//
//   OpticElementKindButton           icon above a centred label; acts on touch-down
//   OpticElementKindSelectorView     the page ("Kind"); opticsButtons in file order
//   opticElementKindsFromFile        the kinds of a file, nullopt (with a log line) when it
//                                    cannot be read or is not an array
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "telescope/OpticElementEditorView.h"
#include "telescope/OpticsIconView.h"
#include "telescope/OpticsLook.h"
#include "telescope/OpticsManager.h"

namespace velmora {

inline constexpr char kOpticElementKindsFile[] = "opticElementKinds.xml";

// The kind of a name of the file: 0..6, or 7 for any other name.
int opticElementKindForName(const std::string& name);
std::optional<std::vector<int>> opticElementKindsFromFile(const std::string& path);

class OpticElementKindButton : public ui::Control {
 public:
  explicit OpticElementKindButton(const OpticsLook& look);
  void setText(const std::string& text);
  const std::string& text() const { return label_->text(); }
  // The icon of a bundle file; empty: none.
  void setIconName(const std::string& name);
  const std::string& iconName() const { return icon_->imageName(); }
  void layoutSubviews() override;

 private:
  OpticsLook look_;
  std::shared_ptr<OpticsIconView> icon_;
  std::shared_ptr<ui::Label> label_;
};

class OpticElementKindSelectorView : public OpticsPage {
 public:
  using PagePusher = std::function<void(std::shared_ptr<OpticsPage>)>;

  explicit OpticElementKindSelectorView(OpticsManager& manager, OpticsLook look = OpticsLook::current());
  std::string title() const override;
  // Where the editor of a new element is pushed (the modal panel).
  void setPagePusher(PagePusher pusher) { pusher_ = std::move(pusher); }

  const std::vector<std::shared_ptr<OpticElementKindButton>>& opticsButtons() const { return buttons_; }
  void opticButtonPressed(OpticElementKindButton& button);
  void layoutSubviews() override;

 private:
  OpticsManager& manager_;
  OpticsLook look_;
  PagePusher pusher_;
  std::vector<std::shared_ptr<OpticElementKindButton>> buttons_;
};

}  // namespace velmora
