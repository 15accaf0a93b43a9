#include "detailviews/DetailedViewElement.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"

namespace velmora {

DetailedViewElement::DetailedViewElement(bool mini) : proxy_(MenuAppearanceProxy::proxy()), mini_(mini) {
  const bool pad = proxy_.isIPad();
  margin_ = mini ? (pad ? 20.f : 10.f) : (pad ? 40.f : 15.f);
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

DetailedViewElement::~DetailedViewElement() = default;

void DetailedViewElement::addElement(std::shared_ptr<DetailedViewElement> element) {
  if (!element) return;
  addSubview(element);
  children_.push_back(element);
  if (!object_.isNull()) element->setObject(object_);
  element->setDetailedViewElementHolder(holder_);
}

void DetailedViewElement::removeElement(const DetailedViewElement* element) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == element; });
  if (it == children_.end()) return;
  (*it)->removeFromSuperview();
  children_.erase(it);
}

void DetailedViewElement::setObject(const Value& object) {
  object_ = object;
  if (object_.isNull()) return;
  for (const auto& child : children_) child->setObject(object_);
}

void DetailedViewElement::setExtented(bool extented) {
  extented_ = extented;
  for (const auto& child : children_) child->setExtented(extented);
}

void DetailedViewElement::setDetailedViewElementHolder(DetailedViewElementHolder* holder) {
  holder_ = holder;
  for (const auto& child : children_) child->setDetailedViewElementHolder(holder);
}

bool DetailedViewElement::countsIn(const DetailedViewElement& parent) const {
  if (isHidden()) return false;
  // A closed parent keeps its extension's children out, also before its first layout
  // has given them alpha 0.
  if (visibleOnExtension_) return parent.extented();
  return alpha() != 0;
}

float DetailedViewElement::neededHeight() const {
  float height = 0;
  for (const auto& child : children_)
    if (child->countsIn(*this)) height += child->neededHeight();
  return height;
}

void DetailedViewElement::layoutSubviews() {
  const double width = bounds().size.width;
  double y = 0;
  for (const auto& child : children_) {
    // The child lays itself out before it is placed; it gets the width first, as a child
    // whose height follows its width (rows of tags) would otherwise measure the old one.
    const ui::Rect was = child->frame();
    if (was.size.width != width) child->setFrame({was.origin, {width, was.size.height}});
    child->layoutSubviews();
    const bool shown = !child->isHidden() && (!child->visibleOnExtension() || extented_);
    child->setAlpha(shown ? 1 : 0);
    const double h = child->neededHeight();
    child->setFrame({{0, y}, {width, h}});
    if (child->alpha() != 0) y += h;
  }
}

}  // namespace velmora
