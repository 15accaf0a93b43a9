#pragma once
// View controllers: the owner of a root view (loaded on first use), of child
// controllers and of the controller it presents over itself; they hear of appearance
// and of the device turning.
//
// Contents
//   view / loadView / viewDidLoad / isViewLoaded
//   appearance            viewWillAppear, viewDidAppear, viewWillDisappear, viewDidDisappear:
//                         sent when the root view joins or leaves a shown window (will before,
//                         did after the move), when a window shows or hides, and around the
//                         animation of a presentation; forwarded to the child controllers whose
//                         views lie in this one's, parent first; each controller hears one will
//                         and one did per change, in that order (beginAppearanceTransition /
//                         endAppearanceTransition drive it by hand)
//   rotation              willRotateToInterfaceOrientation, willAnimateRotationToInterfaceOrientation,
//                         didRotateFromInterfaceOrientation (forwarded to children and the presented one)
//   containment           addChildViewController, removeFromParentViewController, childViewControllers
//   presentation          presentViewController (full screen, sliding up or cross-dissolving
//                         by modalTransitionStyle when animated), dismissViewController; the
//                         presenter's view stays under the presented one and hears nothing
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"

namespace velmora::ui {

// How a presented controller comes and goes when animated (numbered as pages set it).
enum class ModalTransitionStyle { CoverVertical = 0, CrossDissolve = 2 };

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  // Seconds of an animated presentation or dismissal.
  static constexpr double kPresentationDuration = 0.3;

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

  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  Appearance appearance() const { return appearance_; }
  // Starts a change of appearance by hand (will-appear or will-disappear, forwarded to the
  // children); the matching did comes with endAppearanceTransition. A change to the state
  // the controller is already in or going to does nothing; while a change driven by hand
  // runs, the moves of the root view do not end it.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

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

  // Shows `controller`'s view over the whole window, animated by its modalTransitionStyle
  // over kPresentationDuration (sliding up from the bottom, or its alpha from 0 to 1); the
  // presenting controller keeps it until dismissed. Does nothing while this controller
  // presents another, or when its view is in no window.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presents (or, when it presents nothing, itself from its presenter).
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentedViewController() const { return presented_.get(); }
  ViewController* presentingViewController() const { return presenting_; }
  ModalTransitionStyle modalTransitionStyle() const { return transition_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { transition_ = style; }

  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& title) { title_ = title; }

  Responder* nextResponder() const override;

  // --- used by windows and the application ---
  void forwardWillRotate(InterfaceOrientation to, double duration);
  void forwardWillAnimateRotation(InterfaceOrientation to, double duration);
  void forwardDidRotate(InterfaceOrientation from);
  // A view tree joins a shown window (appearing) or leaves it: the controllers of its views
  // hear will before the move and did after it.
  static void viewTreeWillChangeAppearance(View& root, bool appearing);
  static void viewTreeDidChangeAppearance(View& root);

 private:
  std::shared_ptr<View> view_;
  std::vector<std::shared_ptr<ViewController>> children_;
  ViewController* parent_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  std::string title_;
  ModalTransitionStyle transition_ = ModalTransitionStyle::CoverVertical;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false, appearanceByHand_ = false;
  void beginAppearance(bool appearing, bool animated, bool byHand);
  void endAppearance(bool byHand);
};

}  // namespace velmora::ui
