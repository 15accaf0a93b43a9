#include "telescope/OpticsIconView.h"

#include <map>

#include "services/ResourceFiles.h"

namespace velmora {

std::shared_ptr<graphics::Image> opticsImage(const std::string& name) {
  static std::map<std::string, std::shared_ptr<graphics::Image>> cache;
  if (name.empty()) return nullptr;
  auto found = cache.find(name);
  if (found != cache.end()) return found->second;
  std::shared_ptr<graphics::Image> image;
  if (std::optional<std::string> path = ResourceFiles::pathForResource(name)) image = graphics::Image::load(*path);
  cache.emplace(name, image);
  return image;
}

OpticsIconView::OpticsIconView(ui::Rect frame) : View(frame) { setBackgroundColor(graphics::Color::clear()); }

void OpticsIconView::setImageName(const std::string& name) {
  imageName_ = name;
  setImage(opticsImage(name));
}

void OpticsIconView::setImage(std::shared_ptr<graphics::Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void OpticsIconView::setTintColor(graphics::Color color) {
  tint_ = color;
  setNeedsDisplay();
}

void OpticsIconView::renderContent(graphics::Context& context) {
  View::renderContent(context);
  if (!image_) return;
  context.save();
  context.clipToMask(bounds(), image_);
  context.setFillColor(tint_);
  context.fillRect(bounds());
  context.restore();
}

}  // namespace velmora
