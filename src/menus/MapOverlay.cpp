#include "menus/MapOverlay.h"

#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeAndDistanceOverlay.h"
#include "projection/ProjectionManager.h"
#include "skymap/Skyview.h"

namespace velmora {

BookReader::BookReader(ui::Rect frame, std::string bookFolder) : ui::View(frame), bookFolder_(std::move(bookFolder)) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

MapOverlay::MapOverlay(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setHidden(true);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  auto coordinates = std::make_shared<TimeAndCoordinatesOverlay>(ui::Rect());
  timeAndCoordinates_ = coordinates.get();
  addSubview(coordinates);
  auto distance = std::make_shared<TimeAndDistanceOverlay>(ui::Rect());
  timeAndDistance_ = distance.get();
  distance->setHidden(true);
  addSubview(distance);
  layoutSubviews();

  auto& center = NotificationCenter::defaultCenter();
  toSkyview_ = center.addObserver(kViewModeWillChangeToSkyview, nullptr,
                                  [this](const Notification&) { viewModeWillChangeToSkyview(); });
  toSpaceview_ = center.addObserver(kViewModeWillChangeToSpaceview, nullptr,
                                    [this](const Notification&) { viewModeWillChangeToSpaceview(); });
  showReader_ = center.addObserver(SHOW_BOOK_READER, nullptr, [this](const Notification& n) { showBookReader(n); });
  hideReader_ = center.addObserver(HIDE_BOOK_READER, nullptr, [this](const Notification&) { hideBookReader(); });
  timeSlider_ = center.addObserver(kTargetToolRequestTimeSlider, nullptr, [this](const Notification&) {
    spaceSliderIsHidden_ = true;
    setNeedsLayout();
  });
  timeSliderClosed_ = center.addObserver(kTargetToolRequestTimeSliderClosed, nullptr, [this](const Notification&) {
    spaceSliderIsHidden_ = false;
    setNeedsLayout();
  });
}

MapOverlay::~MapOverlay() = default;

void MapOverlay::viewModeWillChangeToSkyview() {
  skyviewMode_ = true;
  timeAndCoordinates_->setHidden(false);
  timeAndDistance_->setHidden(true);
}

void MapOverlay::viewModeWillChangeToSpaceview() {
  skyviewMode_ = false;
  timeAndCoordinates_->setHidden(true);
  timeAndDistance_->setHidden(false);
}

void MapOverlay::showBookReader(const Notification& notification) {
  const Value& folder = notification.userInfo[kBookFolderKey];
  if (!folder.isString()) return;
  // A reader left open by an earlier story would stay on screen with no way to close it.
  hideBookReader();
  auto reader = std::make_shared<BookReader>(ui::Rect(), folder.string());
  bookReader_ = reader.get();
  addSubview(reader);
  reader->playFirstTime();
  setNeedsLayout();
}

void MapOverlay::hideBookReader() {
  if (!bookReader_) return;
  BookReader* reader = bookReader_;
  bookReader_ = nullptr;
  reader->removeFromSuperview();
}

void MapOverlay::layoutSubviews() {
  const ui::Rect b = bounds();
  timeAndCoordinates_->setFrame(ui::Rect(0, 0, b.size.width, 100));
  timeAndDistance_->setFrame(ui::Rect(0, 0, b.size.width, 100));
  if (bookReader_) bookReader_->setFrame(b);
}

// The overlay keeps a touch from the map only where one of its children wants it. The
// sky view's overlay is asked even while hidden: its compass corner stays claimed in the
// space view, where the scale slider covers it.
bool MapOverlay::pointInside(ui::Point p, const ui::Event* event) const {
  if (bookReader_ && bookReader_->pointInside(p, event)) return true;
  return timeAndCoordinates_->pointInside(p, event);
}

}  // namespace velmora
