/*
 * Turns commands into requests to the movie player, and the player's later answers into reports to
 * the delegate. Each accepted command sets one pending flag and calls the player;
 * videoPlayerPlaybackStateDidChange matches the state it sees against that flag, updates
 * isPlaying_ and isPaused_, clears the flag and reports. A command is accepted only when nothing
 * is pending, so at most one flag is set and an answer can belong to one command only. The end of
 * the movie cuts across this and clears every flag.
 */
#include "stories/VideoMedia.h"

#include <cstdint>

#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "stories/BookFolder.h"

namespace velmora {

// An empty result from startTimeAndFileRef means no item. The constructor is private, out of reach
// of std::make_unique, hence the plain new.
std::unique_ptr<VideoMedia> VideoMedia::create(const Value& dictionary, const std::string& bookFolder) {
  auto fileRef = startTimeAndFileRef(dictionary, bookFolder);
  if (!fileRef) return nullptr;
  return std::unique_ptr<VideoMedia>(new VideoMedia(dictionary, bookFolder, std::move(*fileRef)));
}

VideoMedia::VideoMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef)
    : Media(dictionary, bookFolder), fileRef_(std::move(fileRef)) {}

// The delegate is cleared before the stop, so that nothing the player reports for it reaches an
// item being destroyed.
VideoMedia::~VideoMedia() {
  if (moviePlayer_) {
    moviePlayer_->setDelegate(nullptr);
    moviePlayer_->stop();
  }
}

std::string VideoMedia::description() const { return delegateDescription() + " VM(" + identity() + ") " + fileRef_; }

// A player that exists is kept, not replaced, so a second load needs an unload first. On each
// failure moviePlayer_ stays null and isLoaded stays false.
bool VideoMedia::loadMedia(const std::vector<int>&) {
  if (moviePlayer_) return false;
  auto path = bookFilePath(bookFolder(), fileRef_, "fileRef");
  if (!path) return false;
  moviePlayer_ = VideoPlayer::create(*path);
  if (!moviePlayer_) return false;
  // The item hears only its own player (never another item's movie ending).
  moviePlayer_->setDelegate(this);
  return true;
}

// A paused movie has both flags set and gives "is playing, is paused, ".
std::string VideoMedia::videoMediaState() const {
  std::string state;
  if (isPlaying_) state += "is playing, ";
  if (isPaused_) state += "is paused, ";
  if (isPendingForPause_) state += "is pending for pause, ";
  if (isPendingForUnpause_) state += "is pending for unpause, ";
  if (isPendingForPlay_) state += "is pending for play, ";
  if (isPendingForStop_) state += "is pending for stop";
  return state;
}

// Changes no flag, so a command already pending goes on waiting for its answer. Without a player
// nothing is logged, but the delegate is still told.
void VideoMedia::refuse(const char* warning, void (MediaControllerDelegate::*report)(MediaController&)) {
  if (moviePlayer_) logLine("%s%s", warning, videoMediaState().c_str());
  if (delegate()) (delegate()->*report)(*this);
}

// Command    accepted when (player present and)              request
// play       not playing, not paused, nothing pending         prepare, play
// pause      playing, not paused, nothing pending             pause
// unpause    playing and paused, nothing pending              play
// stop       playing (paused or not), nothing pending         stop
void VideoMedia::play() {
  if (!moviePlayer_ || isPlaying_ || isPaused_ || commandIsPending())
    return refuse("WARNING not playing: ", &MediaControllerDelegate::cannotPlay);
  // Set before the player is called, so that an answer arriving during the call already finds it.
  isPendingForPlay_ = true;
  moviePlayer_->prepareToPlay();
  moviePlayer_->play();
}

void VideoMedia::pause() {
  if (!moviePlayer_ || !isPlaying_ || isPaused_ || commandIsPending())
    return refuse("WARNING not pausing: ", &MediaControllerDelegate::cannotPause);
  isPendingForPause_ = true;
  moviePlayer_->pause();
}

void VideoMedia::unpause() {
  if (!moviePlayer_ || !isPlaying_ || !isPaused_ || commandIsPending())
    return refuse("WARNING not unpausing: ", &MediaControllerDelegate::cannotUnpause);
  isPendingForUnpause_ = true;
  // The same player call as for a start, without the preparation; the pending flag tells the two
  // apart when the player reports playing.
  moviePlayer_->play();
}

// A paused movie can be stopped because isPlaying_ stays true during a pause. A start still
// pending makes this refuse, so the caller has to ask again once the start is reported.
void VideoMedia::stop() {
  if (!moviePlayer_ || !isPlaying_ || commandIsPending())
    return refuse("WARNING not stopping: ", &MediaControllerDelegate::cannotStop);
  isPendingForStop_ = true;
  moviePlayer_->stop();
}

bool VideoMedia::unload() {
  if (moviePlayer_) {
    moviePlayer_->setDelegate(nullptr);
    moviePlayer_->stop();
    moviePlayer_.reset();
  }
  return true;
}

void VideoMedia::videoPlayerPlaybackStateDidChange(VideoPlayer& player) {
  if (!delegate()) return;
  switch (player.playbackState()) {
    case VideoPlaybackState::Playing:
      if (isPendingForUnpause_) {
        isPaused_ = false;
        isPlaying_ = true;
        isPendingForUnpause_ = false;
        delegate()->didUnpausePlaying(*this);
      } else if (isPendingForPlay_) {
        isPaused_ = false;
        isPlaying_ = true;
        isPendingForPlay_ = false;
        Value::Dictionary info;
        // The player's address travels as an integer and gives no ownership: it is good only while
        // this item keeps the player.
        info.set("moviePlayer", Value(std::int64_t(reinterpret_cast<std::uintptr_t>(moviePlayer_.get()))));
        NotificationCenter::defaultCenter().post(SHOW_VIDEO_MEDIA, this, Value(std::move(info)));
        // Asked for again after the post, in case an observer has cleared the delegate.
        if (delegate()) delegate()->didStartPlaying(*this);
      } else {
        debugLine("story video: a \"playing\" report nobody waited for is ignored");
      }
      return;
    case VideoPlaybackState::Paused:
    case VideoPlaybackState::Stopped:
      // A stop completes on either report: the player says "stopped" for a stop.
      if (isPendingForStop_) {
        isPaused_ = false;
        isPlaying_ = false;
        isPendingForStop_ = false;
        NotificationCenter::defaultCenter().post(HIDE_VIDEO_MEDIA);
        if (delegate()) delegate()->didFinishedPlaying(*this);
      } else if (isPendingForPause_ && player.playbackState() == VideoPlaybackState::Paused) {
        isPaused_ = true;
        isPlaying_ = true;  // a paused movie counts as playing
        isPendingForPause_ = false;
        delegate()->didPausePlaying(*this);
      }
      // A report that fits no pending command changes nothing, such as "stopped" while only a
      // pause is pending.
      return;
    default: debugLine("story video: playback state %d ignored", int(player.playbackState())); return;
  }
}

// If the movie ends while a stop is pending, this reports the end and clears isPendingForStop_; a
// "stopped" state arriving afterwards then matches no flag and is not reported as a second end.
void VideoMedia::videoPlayerPlaybackDidFinish(VideoPlayer&, VideoFinishReason) {
  if (playbackDidFinish_) return;  // once in the item's life
  playbackDidFinish_ = true;
  isPaused_ = false;
  isPlaying_ = false;
  // Whatever was asked is overtaken by the end, which is reported once.
  isPendingForPause_ = isPendingForUnpause_ = isPendingForPlay_ = isPendingForStop_ = false;
  NotificationCenter::defaultCenter().post(HIDE_VIDEO_MEDIA);
  if (delegate()) delegate()->didFinishedPlaying(*this);
}

}  // namespace velmora
