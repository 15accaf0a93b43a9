#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace velmora::ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
  for (auto& c : children_) c->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
  if (view_ && view_->viewController() == this) view_->setController(nullptr);
}

const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->viewController() == this) view_->setController(nullptr);
  view_ = std::move(view);
  if (view_) view_->setController(this);
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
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
  if (!controller || presented_) return;
  View* host = view_ ? view_->window() : nullptr;
  if (!host) return;
  presented_ = controller;
  controller->presenting_ = this;
  Rect b = host->bounds();
  auto& v = controller->view();
  v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  controller->viewWillAppear(animated);
  v->setFrame(animated ? b.offsetBy(0, b.height()) : b);
  host->addSubview(v);
  std::weak_ptr<ViewController> weak = controller;
  auto done = [weak, animated, completion = std::move(completion)](bool) {
    if (auto c = weak.lock()) c->viewDidAppear(animated);
    if (completion) completion();
  };
  if (animated)
    View::animate(
        0.3, [&] { v->setFrame(b); }, done);
  else
    done(true);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  if (!presented_) {
    if (presenting_) presenting_->dismissViewController(animated, std::move(completion));
    return;
  }
  auto controller = presented_;
  controller->viewWillDisappear(animated);
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  ViewController* self = this;
  bool shared = !weakSelf.expired();
  auto finish = [weakSelf, self, shared, controller, animated, completion = std::move(completion)](bool) {
    controller->view()->removeFromSuperview();
    controller->viewDidDisappear(animated);
    controller->presenting_ = nullptr;
    auto strong = weakSelf.lock();
    ViewController* presenter = strong ? strong.get() : (shared ? nullptr : self);
    if (presenter && presenter->presented_ == controller) presenter->presented_.reset();
    if (completion) completion();
  };
  auto v = controller->view();
  if (animated && v->superview()) {
    Rect b = v->superview()->bounds();
    View::animate(
        0.3, [&] { v->setFrame(b.offsetBy(0, b.height())); }, finish);
  } else {
    finish(true);
  }
}

Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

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
