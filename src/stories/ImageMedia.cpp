/*
 * Shows a picture for a set time by posting notifications and counting with a repeating timer on
 * the main run loop. The factories check the dictionary and return null when a required entry
 * fails. play() posts the show notification with the user info of the concrete kind, then starts
 * the count; tick() hides the picture and reports the end once the duration is reached. isPlaying_
 * decides which commands are accepted, while the presence of animationTimer_ tells whether time is
 * running, so a paused picture has the first without the second.
 */
#include "stories/ImageMedia.h"

#include <cstdint>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {

// ------------------------------------------------------------------ the timed showing

TimedPictureMedia::TimedPictureMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef,
                                     std::string caption, const char* showName, const char* hideName)
    : Media(dictionary, bookFolder),
      fileRef_(std::move(fileRef)),
      caption_(std::move(caption)),
      showName_(showName),
      hideName_(hideName),
      duration_(float(dictionary["duration"].toDouble(0))) {
  // An entry that is not a text leaves subTitle_ empty, and commonUserInfo() then leaves the key
  // out altogether.
  if (dictionary["subTitle"].isString()) subTitle_ = dictionary["subTitle"].string();
}

// The timer's callback captures this, so the timer has to be invalidated before the members go.
// hide() needs only hideName_, so it still works here, where the derived part is already
// destroyed.
TimedPictureMedia::~TimedPictureMedia() {
  stopCounting();
  hide();  // shown or not: the reader's view goes with the item
}

std::string TimedPictureMedia::description() const {
  return delegateDescription() + " IM(" + identity() + ") " + fileRef_;
}

Value::Dictionary TimedPictureMedia::commonUserInfo() const {
  Value::Dictionary info;
  info.set("fileRef", fileRef_);
  info.set("duration", double(duration_));
  info.set("caption", caption_);
  info.set("bookFolder", bookFolder());
  if (subTitle_) info.set("subTitle", *subTitle_);
  info.set("delegate", std::int64_t(reinterpret_cast<std::uintptr_t>(this)));
  return info;
}

void TimedPictureMedia::hide() { NotificationCenter::defaultCenter().post(hideName_); }

// Dropping the old timer first keeps a repeated call from leaving two timers that count at double
// speed. time_ is not touched: play() sets it to 0 beforehand, unpause() carries on from the kept
// value.
void TimedPictureMedia::startCounting() {
  stopCounting();
  animationTimer_ = Timer::schedule(
      kTimerInterval, true, [this](Timer&) { tick(); }, RunLoop::main());
}

void TimedPictureMedia::stopCounting() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
}

void TimedPictureMedia::play() {
  if (isPlaying_) {
    if (delegate()) delegate()->cannotPlay(*this);
    return;
  }
  NotificationCenter::defaultCenter().post(showName_, this, showUserInfo());
  // The flag is set and the count started before the report below, because
  // Paragraph::didStartPlaying may answer it at once with stop() or pause(), and both refuse an
  // item whose isPlaying_ is false.
  isPlaying_ = true;
  time_ = 0;
  startCounting();
  if (delegate()) delegate()->didStartPlaying(*this);
}

// The test uses the count from before this tick's increment. With a duration of 0.2 the ticks see
// 0, 0.1 and 0.2, so the third one ends the showing, about 0.3 s after play(); a duration of 0
// ends it at the first tick.
void TimedPictureMedia::tick() {
  const bool over = time_ >= duration_;
  // Counted in double precision, kept as a float.
  time_ = float(double(time_) + kTimerInterval);
  if (!over) return;
  stopCounting();
  hide();
  if (delegate()) delegate()->didFinishedPlaying(*this);
}

void TimedPictureMedia::stop() {
  if (!isPlaying_) {
    if (delegate()) delegate()->cannotStop(*this);
    return;
  }
  hide();
  stopCounting();
  isPlaying_ = false;
  if (delegate()) delegate()->didFinishedPlaying(*this);
}

void TimedPictureMedia::pause() {
  if (!isPlaying_) {
    if (delegate()) delegate()->cannotPause(*this);
    return;
  }
  // isPlaying_ stays set, as no hide has been posted: unpause() and stop() both require it.
  stopCounting();
  if (delegate()) delegate()->didPausePlaying(*this);
}

void TimedPictureMedia::unpause() {
  if (!isPlaying_) {
    if (delegate()) delegate()->cannotUnpause(*this);
    return;
  }
  startCounting();
  if (delegate()) delegate()->didUnpausePlaying(*this);
}

// Sends no report to the delegate, unlike stop(), so a paragraph that unloads its items gets no
// end events back from here.
bool TimedPictureMedia::unload() {
  if (animationTimer_) {
    stopCounting();
    hide();
  }
  return true;
}

// ------------------------------------------------------------------ image

std::unique_ptr<ImageMedia> ImageMedia::create(const Value& dictionary, const std::string& bookFolder) {
  auto fileRef = startTimeAndFileRef(dictionary, bookFolder);
  if (!fileRef) return nullptr;
  auto caption = requiredText(dictionary, "caption", "caption");
  if (!caption) return nullptr;
  return std::unique_ptr<ImageMedia>(new ImageMedia(dictionary, bookFolder, std::move(*fileRef), std::move(*caption)));
}

// The base keeps the two name pointers and does not copy the text, so the names must outlive the
// item; the constants in Media.h do.
ImageMedia::ImageMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef, std::string caption)
    : TimedPictureMedia(dictionary, bookFolder, std::move(fileRef), std::move(caption), SHOW_IMAGE_MEDIA,
                        HIDE_IMAGE_MEDIA),
      isAnimated_(dictionary["isAnimated"].toBool(false)) {}

Value ImageMedia::showUserInfo() const {
  Value::Dictionary info = commonUserInfo();
  info.set("isAnimated", isAnimated_);
  return Value(std::move(info));
}

// ------------------------------------------------------------------ book thumbnail

std::unique_ptr<BookThumbnailMedia> BookThumbnailMedia::create(const Value& dictionary, const std::string& bookFolder) {
  auto fileRef = startTimeAndFileRef(dictionary, bookFolder);
  if (!fileRef) return nullptr;
  auto caption = requiredText(dictionary, "caption", "caption");
  if (!caption) return nullptr;
  // Checked last, so a dictionary with several missing entries logs just the first one found.
  auto reference = requiredText(dictionary, "bookReference", "book reference");
  if (!reference) return nullptr;
  return std::unique_ptr<BookThumbnailMedia>(
      new BookThumbnailMedia(dictionary, bookFolder, std::move(*fileRef), std::move(*caption), std::move(*reference)));
}

BookThumbnailMedia::BookThumbnailMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef,
                                       std::string caption, std::string bookReference)
    : TimedPictureMedia(dictionary, bookFolder, std::move(fileRef), std::move(caption), SHOW_BOOK_THUMBNAIL_MEDIA,
                        HIDE_BOOK_THUMBNAIL_MEDIA),
      bookReference_(std::move(bookReference)) {}

Value BookThumbnailMedia::showUserInfo() const {
  Value::Dictionary info = commonUserInfo();
  info.set("bookReference", bookReference_);
  return Value(std::move(info));
}

}  // namespace velmora
