/*
 * Looks up bundle images by name for tinted icon views and keeps the results in one cache that all
 * the views share for the life of the process.
 */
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
  // A failed lookup is stored as null too, so a missing file is searched for only once.
  cache.emplace(name, image);
  return image;
}

OpticsIconView::OpticsIconView(ui::Rect frame) : ColoredImageView(frame) {
  setBackgroundColor(graphics::Color::clear());
  setColor(graphics::Color::whiteColor());
}

void OpticsIconView::setImageName(const std::string& name) {
  imageName_ = name;
  setImage(opticsImage(name));
  setNeedsDisplay();
}

}  // namespace velmora
