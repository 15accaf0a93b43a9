/*
 * Plays a story animation by messenger: the descriptor read from the book folder is posted as a
 * notification, while a repeating timer here measures how long the item lasts for its delegate.
 * loadMedia must succeed before play, since a null descriptor is the sign of an unloaded item. The
 * timer and the posted animation are independent, so ending the count leaves the animation alone
 * unless a stop request is posted too.
 */
#include "stories/AnimationMedia.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "stories/BookFolder.h"

namespace velmora {

std::unique_ptr<AnimationMedia> AnimationMedia::create(const Value& dictionary, const std::string& bookFolder) {
  auto fileRef = startTimeAndFileRef(dictionary, bookFolder);
  if (!fileRef) return nullptr;
  if (!dictionary["duration"].isNumber()) {
    logLine("Warning no duration found in Media");
    return nullptr;
  }
  return std::unique_ptr<AnimationMedia>(
      new AnimationMedia(dictionary, bookFolder, std::move(*fileRef), float(dictionary["duration"].toDouble())));
}

AnimationMedia::AnimationMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef,
                               float duration)
    : Media(dictionary, bookFolder), fileRef_(std::move(fileRef)), duration_(duration) {}

AnimationMedia::~AnimationMedia() { stopCounting(); }

std::string AnimationMedia::description() const {
  return delegateDescription() + " AN(" + identity() + ") " + fileRef_;
}

bool AnimationMedia::loadMedia(const std::vector<int>&) {
  // Cleared first, so that a failed reload leaves null and play() then reports cannotPlay instead
  // of sending the earlier animation.
  animationDescriptor_ = Value();
  auto path = bookFilePath(bookFolder(), fileRef_, "fileRef");
  if (!path) return false;
  auto read = readPropertyListFile(*path, kMaximumFileBytes);
  if (!read.ok()) return false;  // the reader logged why
  if (!read.value().isArray()) {
    logLine("Warning animation descriptor %s is not an array", fileRef_.c_str());
    return false;
  }
  animationDescriptor_ = std::move(read.value());
  return true;
}

void AnimationMedia::startCounting() {
  // An unpause or a second play during a running count must not leave the earlier timer ticking
  // beside the new one. The callback holds a bare this, which is why the destructor ends the timer
  // as well.
  stopCounting();
  animationTimer_ = Timer::schedule(
      kTimerInterval, true, [this](Timer&) { tick(); }, RunLoop::main());
}

void AnimationMedia::stopCounting() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
}

void AnimationMedia::postStopRequest() {
  Value::Dictionary info;
  info.set("animationDescriptor", animationDescriptor_);
  NotificationCenter::defaultCenter().post(THEATER_REQUESTS_ANIMATION_STOP, this, Value(std::move(info)));
}

void AnimationMedia::play() {
  if (animationDescriptor_.isNull()) {
    if (delegate()) delegate()->cannotPlay(*this);
    return;
  }
  Value::Dictionary info;
  info.set("animationDescriptor", animationDescriptor_);
  info.set("bookFolder", bookFolder());
  NotificationCenter::defaultCenter().post(THEATER_SENDS_ANIMATION, this, Value(std::move(info)));
  time_ = 0;
  startCounting();
  if (delegate()) delegate()->didStartPlaying(*this);
}

void AnimationMedia::tick() {
  // Compared before the interval is added: with a duration of 0.25 the ticks see about 0, 0.1, 0.2
  // and 0.3, so the fourth one ends the item.
  const bool over = time_ >= duration_;
  // Counted in double precision, kept as a float.
  time_ = float(double(time_) + kTimerInterval);
  if (!over) return;
  // The animation on the map runs on until its objects end or a stop request comes.
  stopCounting();
  // Reported after the timer is gone, so a play() made from within this call keeps the timer it
  // starts.
  if (delegate()) delegate()->didFinishedPlaying(*this);
}

void AnimationMedia::stop() {
  stopCounting();
  if (animationDescriptor_.isNull()) {
    if (delegate()) delegate()->cannotStop(*this);
    return;
  }
  // Posted even when the count has already run out, because the animation may outlast it.
  postStopRequest();
  if (delegate()) delegate()->didFinishedPlaying(*this);
}

void AnimationMedia::pause() {
  stopCounting();
  if (delegate()) delegate()->didPausePlaying(*this);
}

void AnimationMedia::unpause() {
  startCounting();
  if (delegate()) delegate()->didUnpausePlaying(*this);
}

bool AnimationMedia::unload() {
  if (!animationDescriptor_.isNull()) postStopRequest();
  stopCounting();
  return true;
}

}  // namespace velmora
