#pragma once
// View controllers: the owner of a root view (loaded on first use), of child
// controllers and of the controller it presents over itself; they hear of appearance
// and of the device turning.
//
// Contents
//   view / loadView / viewDidLoad / isViewLoaded
//   appearance            viewWillAppear, viewDidAppear, viewWillDisappear, viewDidDisappear
//   rotation              willRotateToInterfaceOrientation, willAnimateRotationToInterfaceOrientation,
//                         didRotateFromInterfaceOrientation (forwarded to children and the presented one)
//   containment           addChildViewController, removeFromParentViewController, childViewControllers
//   presentation          presentViewController (full screen, sliding up when animated),
//                         dismissViewController
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"

namespace velmora::ui {

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The root view, loaded (loadView, then viewDidLoad) on first use.
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  // Makes the root view: by default a plain view with the screen's bounds.
  virtual void loadView();
  virtual void viewDidLoad() {}

  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}

  virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*to*/, double /*duration*/) {}
  virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation /*to*/, double /*duration*/) {}
  virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}
  InterfaceOrientation interfaceOrientation() const { return Screen::main().orientation(); }

  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  ViewController* parentViewController() const { return parent_; }
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}

  // Shows `controller`'s view over the whole window (sliding up from the bottom in 0.3 s
  // when animated); the presenting controller keeps it until dismissed.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presents (or, when it presents nothing, itself from its presenter).
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentedViewController() const { return presented_.get(); }
  ViewController* presentingViewController() const { return presenting_; }

  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& title) { title_ = title; }

  Responder* nextResponder() const override;

  // --- used by windows and the application ---
  void forwardWillRotate(InterfaceOrientation to, double duration);
  void forwardWillAnimateRotation(InterfaceOrientation to, double duration);
  void forwardDidRotate(InterfaceOrientation from);

 private:
  std::shared_ptr<View> view_;
  std::vector<std::shared_ptr<ViewController>> children_;
  ViewController* parent_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  std::string title_;
};

}  // namespace velmora::ui
