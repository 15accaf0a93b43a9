/*
 * Stacks the layers that lie over the map and decides which of them keeps a touch from it. The two
 * read-outs at the top, the ruler and the target tools are made once in the constructor, while the
 * scale slider, photo slider, tutorial, book reader and story message come and go. Notifications
 * drive the view-mode switches, the reader, the scale slider's place and the story message. The
 * view tree holds the children and the overlay mostly keeps plain pointers to them, so a pointer
 * must be cleared or replaced whenever its view is removed. Frames are set only in layoutSubviews,
 * hence the layout request after a child is added.
 */
#include "menus/MapOverlay.h"

#include <algorithm>
#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "menus/RulerOverlay.h"
#include "menus/SpaceViewSlider.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeAndDistanceOverlay.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {
// One factory shared by all overlays, empty until setBookReaderFactory assigns through this
// reference; showBookReader tests for the empty case and then builds the plain reader.
BookReaderFactory& bookReaderFactory() {
  static BookReaderFactory factory;
  return factory;
}
}  // namespace

BookReaderView::BookReaderView(ui::Rect frame, std::string bookFolder)
    : ui::View(frame), bookFolder_(std::move(bookFolder)) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

// The reader does not remove itself: the overlay's observer does it in hideBookReader. That may
// drop the last reference to this reader, so no member should be touched after the post.
void BookReaderView::close() { NotificationCenter::defaultCenter().post(HIDE_BOOK_READER, this); }

MapOverlay::MapOverlay(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setHidden(true);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The order of the addSubview calls is the stacking order, so the target tools end up above the
  // ruler and both read-outs.
  auto coordinates = std::make_shared<TimeAndCoordinatesOverlay>(ui::Rect());
  timeAndCoordinates_ = coordinates.get();
  addSubview(coordinates);
  auto distance = std::make_shared<TimeAndDistanceOverlay>(ui::Rect());
  timeAndDistance_ = distance.get();
  distance->setHidden(true);
  addSubview(distance);
  auto ruler = std::make_shared<RulerOverlay>(ui::Rect());
  ruler_ = ruler.get();
  addSubview(ruler);
  auto tools = std::make_shared<MapTargetToolsSkyView>(ui::Rect());
  targetTools_ = tools.get();
  addSubview(tools);
  // Needs the four children above to exist, since layoutSubviews uses them without a null check.
  layoutSubviews();

  auto& center = NotificationCenter::defaultCenter();
  toSkyview_ = center.addObserver(kViewModeWillChangeToSkyview, nullptr,
                                  [this](const Notification&) { viewModeWillChangeToSkyview(); });
  toSpaceview_ = center.addObserver(kViewModeWillChangeToSpaceview, nullptr,
                                    [this](const Notification&) { viewModeWillChangeToSpaceview(); });
  showReader_ = center.addObserver(SHOW_BOOK_READER, nullptr, [this](const Notification& n) { showBookReader(n); });
  hideReader_ = center.addObserver(HIDE_BOOK_READER, nullptr, [this](const Notification&) { hideBookReader(); });
  timeSlider_ =
      center.addObserver(kTargetToolRequestTimeSlider, nullptr, [this](const Notification&) { moveSpaceSlider(true); });
  timeSliderClosed_ = center.addObserver(kTargetToolRequestTimeSliderClosed, nullptr,
                                         [this](const Notification&) { moveSpaceSlider(false); });
  storyProblem_ = center.addObserver(kStoryCannotBePlayed, nullptr, [this](const Notification& n) {
    const Value& message = n.userInfo["message"];
    if (message.isString()) showStoryMessage(message.string());
  });
}

// The box is kept once made, so its existence alone does not mean that a message is showing; null
// is returned while it is hidden.
ui::Label* MapOverlay::storyMessage() const {
  return storyMessageBox_ && !storyMessageBox_->isHidden() ? storyMessageLabel_.get() : nullptr;
}

void MapOverlay::showStoryMessage(const std::string& text) {
  if (!storyMessageBox_) {
    storyMessageBox_ = std::make_shared<ui::View>();
    storyMessageBox_->setBackgroundColor(MenuAppearanceProxy::proxy().backgroundColor());
    storyMessageBox_->setUserInteractionEnabled(false);  // what lies under it stays in reach
    storyMessageLabel_ = std::make_shared<ui::Label>();
    storyMessageLabel_->setBackgroundColor(std::nullopt);
    storyMessageLabel_->setOpaque(false);
    storyMessageLabel_->setTextColor(ui::Color::whiteColor());
    storyMessageLabel_->setTextAlignment(ui::TextAlignment::Center);
    storyMessageLabel_->setNumberOfLines(3);
    storyMessageLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    storyMessageLabel_->setFont(ui::Font::boldSystemFont(MenuAppearanceProxy::proxy().isIPad() ? 18 : 14));
    storyMessageBox_->addSubview(storyMessageLabel_);
    addSubview(storyMessageBox_);
  }
  logLine("Story message: %s", text.c_str());
  storyMessageLabel_->setText(text);
  storyMessageBox_->setHidden(false);
  // A reader, tutorial or slider added since the box was made would otherwise cover it.
  bringSubviewToFront(storyMessageBox_.get());
  // Without this the earlier message's timer would hide the new one too soon: a second message
  // coming halfway through the first one's time would get only half of its own.
  if (storyMessageTimer_) storyMessageTimer_->invalidate();
  // The timer holds neither the overlay nor the box, so it may fire harmlessly after both are
  // gone.
  std::weak_ptr<ui::View> box = storyMessageBox_;
  storyMessageTimer_ = Timer::schedule(
      kStoryMessageDuration, false,
      [box](Timer&) {
        if (auto b = box.lock()) b->setHidden(true);
      },
      RunLoop::main());
  setNeedsLayout();
}

// The scale slider slides out past the right edge while the time slider is open, and
// back when it closes; the flag outlives view-mode switches.
void MapOverlay::moveSpaceSlider(bool hidden) {
  spaceSliderIsHidden_ = hidden;
  // The layout runs directly inside the block so that the new frames of the slider and the
  // distance read-out are part of the animation.
  ui::View::animate(kSpaceSliderAnimation, [this] { layoutSubviews(); });
}

MapOverlay::~MapOverlay() = default;

void MapOverlay::setBookReaderFactory(BookReaderFactory factory) { bookReaderFactory() = std::move(factory); }

void MapOverlay::viewModeWillChangeToSkyview() {
  skyviewMode_ = true;
  if (spaceViewSlider_) {
    // The member is cleared before the removal, so nothing that runs during it can reach the
    // departing slider through the overlay.
    ui::View* slider = spaceViewSlider_;
    spaceViewSlider_ = nullptr;
    slider->removeFromSuperview();
  }
  timeAndCoordinates_->setHidden(false);
  ruler_->setHidden(false);
  timeAndDistance_->setHidden(true);
}

void MapOverlay::viewModeWillChangeToSpaceview() {
  skyviewMode_ = false;
  // A repeated notification must not add a second slider over the first.
  if (!spaceViewSlider_) {
    auto slider = makeSpaceViewSlider();
    spaceViewSlider_ = slider.get();
    addSubview(slider);
    setNeedsLayout();
  }
  timeAndCoordinates_->setHidden(true);
  ruler_->setHidden(true);
  timeAndDistance_->setHidden(false);
}

// Null just removes the present slider. A new one starts hidden, and whoever supplies it has to
// show it.
void MapOverlay::setPhotoSlider(std::shared_ptr<ui::View> slider) {
  if (photoSlider_) photoSlider_->removeFromSuperview();
  photoSlider_ = slider.get();
  if (!slider) return;
  slider->setHidden(true);
  insertSubviewBelow(slider, targetTools_);
  setNeedsLayout();
}

void MapOverlay::setTutorialOverlay(std::shared_ptr<ui::View> tutorial) {
  if (tutorial_) tutorial_->removeFromSuperview();
  tutorial_ = tutorial.get();
  if (!tutorial) return;
  addSubview(tutorial);
  setNeedsLayout();
}

void MapOverlay::showBookReader(const Notification& notification) {
  const Value& folder = notification.userInfo[kBookFolderKey];
  if (!folder.isString()) return;
  // A reader left open by an earlier story would stay on screen with no way to close it.
  hideBookReader();
  // A factory may return null for a folder it cannot play; the plain reader is used only when no
  // factory is set.
  std::shared_ptr<BookReaderView> reader = bookReaderFactory()
                                               ? bookReaderFactory()(ui::Rect(), folder.string())
                                               : std::make_shared<BookReaderView>(ui::Rect(), folder.string());
  if (!reader) {
    // The folder holds no story that can be played. Those who made room for the reader
    // (the icon bar, the map's taps) get the map back once this notification is over.
    showStoryMessage(localized("This story cannot be opened: its files are missing or damaged."));
    // Unless a story opened meanwhile.
    std::weak_ptr<int> alive = lifeToken_;
    // The block captures a plain this, so the token has to be tested before bookReader_ is read.
    RunLoop::main().post([this, alive] {
      if (!alive.expired() && !bookReader_) NotificationCenter::defaultCenter().post(HIDE_BOOK_READER);
    });
    return;
  }
  // Set before playFirstTime, so that a close posted while the reader starts already finds it in
  // hideBookReader.
  bookReader_ = reader.get();
  addSubview(reader);
  reader->playFirstTime();
  setNeedsLayout();
}

bool MapOverlay::closeBookReader() {
  if (!bookReader_) return false;
  bookReader_->close();
  return true;
}

// Does nothing without an open reader, so the post made after a story failed to open is harmless
// here.
void MapOverlay::hideBookReader() {
  if (!bookReader_) return;
  BookReaderView* reader = bookReader_;
  bookReader_ = nullptr;
  reader->removeFromSuperview();
}

void MapOverlay::layoutSubviews() {
  const ui::Rect b = bounds();
  timeAndCoordinates_->setFrame(ui::Rect(0, 0, b.size.width, 100));
  // The distance read-out stands left of the scale slider's graduations, and the
  // slider's names keep below its lines.
  const double sliderRoom = spaceViewSlider_ && !spaceSliderIsHidden_ ? kSpaceSliderWidth : 0;
  timeAndDistance_->setFrame(ui::Rect(0, 0, b.size.width - sliderRoom, 100));
  ruler_->setFrame(b);
  targetTools_->setFrame(b);
  if (spaceViewSlider_) {
    // While hidden the slider keeps its full width and starts exactly at the right edge, so it
    // slides rather than shrinks.
    spaceViewSlider_->setFrame(ui::Rect(spaceSliderIsHidden_ ? b.size.width : b.size.width - kSpaceSliderWidth, 0,
                                        kSpaceSliderWidth, b.size.height));
    // The label's frame is read just below and must already match the width set above.
    timeAndDistance_->layoutIfNeeded();
    if (auto* slider = dynamic_cast<SpaceViewSlider*>(spaceViewSlider_))
      slider->setTopReserve(timeAndDistance_->distanceLabel().frame().maxY());
  }
  if (photoSlider_) {
    const double c = MenuAppearanceProxy::proxy().iconContainerSize();
    photoSlider_->setFrame(ui::Rect(0, b.size.height - c, b.size.width, c));
  }
  if (bookReader_) bookReader_->setFrame(b);
  if (tutorial_) tutorial_->setFrame(b);
  if (storyMessageBox_) {
    // On a 320 by 500 overlay the box is 300 wide at x 10, y 100; at 1000 wide it stops at 420 and
    // stands at x 290.
    const double width = std::min(b.size.width - 20, 420.0), height = 70;
    storyMessageBox_->setFrame(
        ui::Rect(std::round((b.size.width - width) / 2), std::round(b.size.height * 0.2), width, height));
    storyMessageLabel_->setFrame(ui::Rect(8, 5, width - 16, height - 10));
  }
}

// The overlay keeps a touch from the map only where one of its children wants it. The
// sky view's overlay is asked even while hidden: its compass corner stays claimed in the
// space view, where the scale slider covers it.
bool MapOverlay::pointInside(ui::Point p, const ui::Event* event) const {
  // The point is converted to the child's own coordinates first; a missing or hidden child claims
  // nothing.
  auto childClaims = [&](const ui::View* child) {
    return child && !child->isHidden() && child->pointInside(convertPointTo(p, child), event);
  };
  if (targetTools_->pointInside(convertPointTo(p, targetTools_), event)) return true;
  if (childClaims(ruler_)) return true;  // no handles to grab in the space view
  // The slider claims its whole frame, which is in the overlay's coordinates like p, so no
  // conversion is needed.
  if (spaceViewSlider_ && !spaceSliderIsHidden_ && spaceViewSlider_->frame().contains(p)) return true;
  if (childClaims(photoSlider_)) return true;
  if (bookReader_ && bookReader_->pointInside(convertPointTo(p, bookReader_), event)) return true;
  if (childClaims(tutorial_)) return true;
  return timeAndCoordinates_->pointInside(convertPointTo(p, timeAndCoordinates_), event);
}

std::shared_ptr<ui::View> MapOverlay::makeSpaceViewSlider() { return std::make_shared<SpaceViewSlider>(ui::Rect()); }

}  // namespace velmora
