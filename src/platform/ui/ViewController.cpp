/*
 * Gives each controller a root view built on first use, links controllers as parent and child or
 * as presenter and presented, and tells them when their views appear, disappear or rotate. Owning
 * pointers run downward (children_, presented_), while parent_ and presenting_ are raw back links
 * that must be cleared whenever a link ends. Appearance is a small state machine: a begin call
 * enters Appearing or Disappearing and an end call settles it. Transitions started by hand, as
 * presentation does, take precedence over those reported by walking a view tree.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace velmora::ui {

ViewController::ViewController() = default;

// Children, the presented controller and the view may have other owners and outlive this object,
// so their raw pointers back to it are cleared.
ViewController::~ViewController() {
  for (auto& c : children_) c->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
  if (view_ && view_->viewController() == this) view_->setController(nullptr);
}

// A view given through setView beforehand skips both loadView and viewDidLoad. An override of
// loadView must not call view() before setting one, since view_ is still null and it would
// recurse.
const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
    viewDidLoad();
  }
  return view_;
}

// The old view is released only if it still names this controller; another controller may have
// taken it over since.
void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->viewController() == this) view_->setController(nullptr);
  view_ = std::move(view);
  if (view_) view_->setController(this);
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
  // A child has one parent at a time, so it leaves the former one before the new link is made.
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_;
  if (!parent) return;
  auto it = std::find_if(parent->children_.begin(), parent->children_.end(), [&](auto& c) { return c.get() == this; });
  if (it == parent->children_.end()) return;
  auto self = *it;  // keeps this controller alive until the end of the call
  parent->children_.erase(it);
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  // A refused presentation returns without running the completion. The presenter's view must
  // already be in a window, because the new view is added to that window.
  if (!controller || presented_ || controller.get() == this || controller->presenting_) return;
  View* host = view_ ? view_->window() : nullptr;
  if (!host) return;
  presented_ = controller;
  controller->presenting_ = this;
  Rect b = host->bounds();
  auto v = controller->view();
  v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  // Begun by hand before the view joins the window, so that appearance calls from a tree walk are
  // ignored until endAppearanceTransition.
  controller->beginAppearanceTransition(true, animated);
  bool dissolve = controller->transition_ == ModalTransitionStyle::CrossDissolve;
  // The starting look must not be animated itself, even when the caller is inside an animation
  // block. In a window 480 points high a sliding view starts at y = 480 and ends at 0; a
  // dissolving one starts in place at alpha 0.
  View::performWithoutAnimation([&] {
    v->setFrame(animated && !dissolve ? b.offsetBy(0, b.height()) : b);
    v->setAlpha(animated && dissolve ? 0 : 1);
  });
  host->addSubview(v);
  std::weak_ptr<ViewController> weak = controller;
  // The finished flag is ignored, so an interrupted animation still ends the transition and runs
  // the completion.
  auto done = [weak, completion = std::move(completion)](bool) {
    if (auto c = weak.lock()) c->endAppearanceTransition();
    if (completion) completion();
  };
  if (!animated) {
    done(true);
    return;
  }
  View::animate(
      kPresentationDuration,
      [&] {
        if (dissolve)
          v->setAlpha(1);
        else
          v->setFrame(b);
      },
      done);
}

// With nothing presented, the request passes to the presenter, so a presented controller can
// dismiss itself. The completion is dropped if there is no presenter either, or if a dismissal is
// already under way.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  if (!presented_) {
    if (presenting_) presenting_->dismissViewController(animated, std::move(completion));
    return;
  }
  auto controller = presented_;
  if (controller->appearance_ == Appearance::Disappearing) return;  // already going
  controller->beginAppearanceTransition(false, animated);
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  ViewController* self = this;
  // Tells a presenter never held by a shared_ptr (weakSelf empty from the start) from one
  // destroyed during the animation. The first is reached through the raw pointer and must outlive
  // the dismissal; the second is left alone.
  bool shared = !weakSelf.expired();
  // Holds the controller until the end. presented_ is reset after viewDidDisappear but before the
  // completion, so the completion can present another controller while viewDidDisappear cannot.
  auto finish = [weakSelf, self, shared, controller, completion = std::move(completion)](bool) {
    auto& v = controller->view();
    v->removeFromSuperview();
    // A dissolve leaves the view at alpha 0; this makes it visible again for a later use.
    View::performWithoutAnimation([&] { v->setAlpha(1); });
    controller->endAppearanceTransition();
    controller->presenting_ = nullptr;
    auto strong = weakSelf.lock();
    ViewController* presenter = strong ? strong.get() : (shared ? nullptr : self);
    if (presenter && presenter->presented_ == controller) presenter->presented_.reset();
    if (completion) completion();
  };
  auto v = controller->view();
  if (animated && v->superview()) {
    Rect b = v->superview()->bounds();
    bool dissolve = controller->transition_ == ModalTransitionStyle::CrossDissolve;
    View::animate(
        kPresentationDuration,
        [&] {
          if (dissolve)
            v->setAlpha(0);
          else
            v->setFrame(b.offsetBy(0, b.height()));
        },
        finish);
  } else {
    finish(true);
  }
}

// --- appearance ---------------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  beginAppearance(appearing, animated, true);
}

void ViewController::endAppearanceTransition() { endAppearance(true); }

// Repeating the current direction does nothing, so a child reached through both its parent and the
// tree walk is told once. Reversing midway is allowed: Appearing goes straight to Disappearing,
// with no viewDidAppear between.
void ViewController::beginAppearance(bool appearing, bool animated, bool byHand) {
  if (appearanceByHand_ && !byHand) return;
  bool there = appearing ? (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared)
                         : (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared);
  if (there) return;
  auto keep = weak_from_this().lock();  // a callback may drop this controller's last owner
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  appearanceAnimated_ = animated;
  appearanceByHand_ = byHand;
  if (appearing)
    viewWillAppear(animated);
  else
    viewWillDisappear(animated);
  // Only children whose loaded view lies inside this one follow. The list is copied because
  // callbacks may change it.
  for (auto& c : std::vector(children_))
    if (c->view_ && view_ && c->view_->isDescendantOf(view_.get())) c->beginAppearance(appearing, animated, byHand);
}

void ViewController::endAppearance(bool byHand) {
  if (appearanceByHand_ && !byHand) return;
  if (appearance_ != Appearance::Appearing && appearance_ != Appearance::Disappearing) return;
  auto keep = weak_from_this().lock();
  bool appearing = appearance_ == Appearance::Appearing;
  appearance_ = appearing ? Appearance::Appeared : Appearance::Disappeared;
  // Cleared before the callbacks, so they may start a new transition of either kind.
  appearanceByHand_ = false;
  if (appearing)
    viewDidAppear(appearanceAnimated_);
  else
    viewDidDisappear(appearanceAnimated_);
  // No view test here: a child whose view has moved away since the begin still gets its end, and
  // one not in transition returns at once.
  for (auto& c : std::vector(children_)) c->endAppearance(byHand);
}

namespace {

void visitTree(View& v, const std::function<void(View&)>& f) {
  f(v);
  // The copy also keeps the views alive, so one removed by a callback is still visited.
  auto subs = v.subviews();  // callbacks may change the tree
  for (auto& s : subs) visitTree(*s, f);
}

}  // namespace

void ViewController::viewTreeWillChangeAppearance(View& root, bool appearing) {
  visitTree(root, [&](View& v) {
    if (ViewController* c = v.viewController()) c->beginAppearance(appearing, false, false);
  });
}

void ViewController::viewTreeDidChangeAppearance(View& root) {
  visitTree(root, [&](View& v) {
    if (ViewController* c = v.viewController()) c->endAppearance(false);
  });
}

// Passes over the controller's own view to that view's superview; the chain ends here while no
// view is loaded.
Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

// Like the two below, reaches the controller first, then its children, then what it presents,
// whether or not their views are loaded.
void ViewController::forwardWillRotate(InterfaceOrientation to, double duration) {
  willRotateToInterfaceOrientation(to, duration);
  for (auto& c : std::vector(children_)) c->forwardWillRotate(to, duration);
  if (presented_) presented_->forwardWillRotate(to, duration);
}

void ViewController::forwardWillAnimateRotation(InterfaceOrientation to, double duration) {
  willAnimateRotationToInterfaceOrientation(to, duration);
  for (auto& c : std::vector(children_)) c->forwardWillAnimateRotation(to, duration);
  if (presented_) presented_->forwardWillAnimateRotation(to, duration);
}

void ViewController::forwardDidRotate(InterfaceOrientation from) {
  didRotateFromInterfaceOrientation(from);
  for (auto& c : std::vector(children_)) c->forwardDidRotate(from);
  if (presented_) presented_->forwardDidRotate(from);
}

}  // namespace velmora::ui
