#pragma once
// A movie of a paragraph: the file "fileRef" of the book folder, shown full screen by
// the book reader without controls. The movie player answers asynchronously, so each
// command sets a pending flag and the item reports to the paragraph only once the
// player's playback state shows the effect; while a command is pending the item takes
// no other (the refusal is logged with the state and reported as cannot...).
//
//   VideoMedia::create      the item of a dictionary, or nullptr (missing startTime or fileRef)
//   loadMedia               makes the player; NO when one exists or the file cannot be played
//   play / pause / unpause / stop   requests (see the table in VideoMedia.cpp)
//   isLoaded / isPlaying    a player exists / it plays or is paused
//   videoMediaState         "is playing, is paused, is pending for ..." as set
//   moviePlayer             the player whose view SHOW_VIDEO_MEDIA asks the reader to show
//   unload                  stops and drops the player; YES
//   description             "<paragraph> VM(<identity>) <fileRef>"
//
// SHOW_VIDEO_MEDIA is posted when a start has taken effect, HIDE_VIDEO_MEDIA when a
// stop has taken effect or the movie ended. The end of the movie is handled once in
// the item's life. A stop completes when the player reports it paused or stopped.
// Main thread only.
#include <memory>

#include "platform/media/VideoPlayer.h"
#include "stories/Media.h"

namespace velmora {

class VideoMedia : public Media, private VideoPlayerDelegate {
 public:
  static std::unique_ptr<VideoMedia> create(const Value& dictionary, const std::string& bookFolder);
  ~VideoMedia() override;

  std::string description() const override;
  bool loadMedia(const std::vector<int>& orderIndex) override;
  bool isLoaded() const override { return moviePlayer_ != nullptr; }
  bool isPlaying() const override { return moviePlayer_ && (isPlaying_ || isPaused_); }
  void play() override;
  void pause() override;
  void unpause() override;
  void stop() override;
  bool unload() override;

  std::string videoMediaState() const;
  bool commandIsPending() const {
    return isPendingForPause_ || isPendingForUnpause_ || isPendingForPlay_ || isPendingForStop_;
  }
  const std::string& fileRef() const { return fileRef_; }
  VideoPlayer* moviePlayer() const { return moviePlayer_.get(); }
  bool playbackDidFinish() const { return playbackDidFinish_; }

 private:
  VideoMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef);
  void videoPlayerPlaybackStateDidChange(VideoPlayer& player) override;
  void videoPlayerPlaybackDidFinish(VideoPlayer& player, VideoFinishReason reason) override;
  // Logs the refusal with the state when a player exists, then reports it.
  void refuse(const char* warning, void (MediaControllerDelegate::*report)(MediaController&));

  std::string fileRef_;
  std::unique_ptr<VideoPlayer> moviePlayer_;
  bool isPaused_ = false;
  bool isPlaying_ = false;
  bool playbackDidFinish_ = false;
  bool isPendingForPause_ = false;
  bool isPendingForUnpause_ = false;
  bool isPendingForPlay_ = false;
  bool isPendingForStop_ = false;
};

}  // namespace velmora
