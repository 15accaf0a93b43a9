#pragma once
// Every piece of an object page is an element: a view with an ordered list of child
// elements that it stacks top down, the height it needs, an extended state that shows
// the children kept for it, the described object handed down, and the page that holds
// it (its holder), asked for a new layout, an extension or a full-screen view.
//
// Contents
//   DetailedViewElementHolder     what an element asks of its page (three requests)
//   DetailedViewElement           the base element
//     addElement / removeElement  children: added as subviews, given the object and holder
//     setObject                   keeps the object; a non-null one goes to every child
//     setExtented                 stores the state and passes it to every child
//     setDetailedViewElementHolder  not owned; passed to every child
//     neededHeight                the children shown (not hidden; opaque, or kept for the
//                                 extension while it is open), summed; no spacing
//     layoutSubviews              stacks the children from y = 0 at full width; the hidden
//                                 and the closed extension-only ones get alpha 0, no room
//     margin                      horizontal inset of the leaves: 10 / 20 mini, 15 / 40
//                                 normal (phone / tablet), fixed at creation
//     setElementTarget            an action kept for subclasses that send it
//     fullScreenContent           none in the base
//     cancelPendingInternetAccesses   stops the element's downloads (none in the base);
//                                 the page sends it to its illustration when it goes
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace velmora {

class DetailedViewElement;
class MenuAppearanceProxy;

class DetailedViewElementHolder {
 public:
  virtual ~DetailedViewElementHolder() = default;
  virtual void detailedViewElementRequestsLayout(DetailedViewElement& element) = 0;
  virtual void detailedViewElementRequestsExtension(DetailedViewElement& element) = 0;
  virtual void detailedViewElementRequestsFullScreen(DetailedViewElement& element) = 0;
};

class DetailedViewElement : public ui::View {
 public:
  using ElementAction = std::function<void(DetailedViewElement&)>;

  explicit DetailedViewElement(bool mini = false);
  ~DetailedViewElement() override;

  // --- children --------------------------------------------------------------------------
  void addElement(std::shared_ptr<DetailedViewElement> element);
  void removeElement(const DetailedViewElement* element);
  const std::vector<std::shared_ptr<DetailedViewElement>>& detailedViewElements() const { return children_; }

  // --- state pushed down -------------------------------------------------------------------
  // A null Value clears this element's object and leaves the children's alone.
  virtual void setObject(const Value& object);
  const Value& object() const { return object_; }
  virtual void setExtented(bool extented);
  bool extented() const { return extented_; }
  virtual void setDetailedViewElementHolder(DetailedViewElementHolder* holder);
  DetailedViewElementHolder* detailedViewElementHolder() const { return holder_; }

  void setVisibleOnExtension(bool on) { visibleOnExtension_ = on; }
  bool visibleOnExtension() const { return visibleOnExtension_; }
  bool mini() const { return mini_; }
  float margin() const { return margin_; }

  void setElementTarget(ElementAction action) { elementAction_ = std::move(action); }
  const ElementAction& elementAction() const { return elementAction_; }

  virtual std::shared_ptr<ui::ViewController> fullScreenContent() { return nullptr; }
  virtual void cancelPendingInternetAccesses() {}

  // --- layout ------------------------------------------------------------------------------
  virtual float neededHeight() const;
  void layoutSubviews() override;
  // Shown in a stack: not hidden and opaque, or kept for an extension that is open.
  bool countsIn(const DetailedViewElement& parent) const;

 protected:
  MenuAppearanceProxy& proxy_;

 private:
  std::vector<std::shared_ptr<DetailedViewElement>> children_;
  Value object_;
  bool extented_ = false;
  bool visibleOnExtension_ = false;
  bool mini_ = false;
  float margin_ = 0;
  DetailedViewElementHolder* holder_ = nullptr;
  ElementAction elementAction_;
};

}  // namespace velmora
