#pragma once
// Plays one movie file (sound and picture kept in step by one pipeline). Like the
// movie players of tablets, it answers asynchronously: a command is a request, and
// the delegate hears of the new playback state once the pipeline has reached it,
// on the main run loop. Its view shows the frames as they come.
//
// Contents
//   VideoPlaybackState            Stopped, Playing, Paused, Interrupted
//   VideoFinishReason             Ended, Error
//   VideoPlayerDelegate           playback state changes; the end of the movie
//   VideoPlayer::create           a player over a file, or nullptr (with a log line)
//   prepareToPlay / play / pause / stop        requests
//   playbackState                 the last state reached
//   view                          the view that shows the picture (scaled to fit)
//   naturalWidth / naturalHeight / duration
//
// The file is opened and decoded up to its first frame when the player is made, so a
// file that is missing or cannot be decoded gives no player; the view shows that
// first frame. stop ends the movie and rewinds it (the state becomes Stopped). At the
// end of the movie, or on a decoding error, the delegate hears playbackDidFinish
// once, then the player is stopped; play starts the movie again.
// Main thread only; the delegate is not owned.
#include <memory>
#include <string>

namespace velmora {

namespace ui {
class ImageView;
}
namespace media {
class Pipeline;
}

class VideoPlayer;

enum class VideoPlaybackState { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3 };
enum class VideoFinishReason { Ended = 0, Error = 1 };

class VideoPlayerDelegate {
 public:
  virtual ~VideoPlayerDelegate() = default;
  // The player reached a new playback state (read it with playbackState()).
  virtual void videoPlayerPlaybackStateDidChange(VideoPlayer& player) = 0;
  // The movie ended or stopped on an error; the player is stopped afterwards.
  virtual void videoPlayerPlaybackDidFinish(VideoPlayer& player, VideoFinishReason reason) = 0;
};

class VideoPlayer {
 public:
  // nullptr (and a log line saying why) when the file cannot be read or decoded.
  static std::unique_ptr<VideoPlayer> create(const std::string& path);
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // The movie is decoded up to its first frame when made: nothing more to do.
  void prepareToPlay() {}
  void play();
  void pause();
  void stop();
  VideoPlaybackState playbackState() const { return state_; }

  // The view showing the picture; made on first use, kept by the player.
  std::shared_ptr<ui::ImageView> view();
  int naturalWidth() const { return width_; }    // pixels; 0 without a picture
  int naturalHeight() const { return height_; }  // pixels
  double duration() const;                       // seconds; 0 when unknown
  // Frames that reached the view since the player was made.
  long framesShown() const { return framesShown_; }

  void setDelegate(VideoPlayerDelegate* delegate) { delegate_ = delegate; }
  VideoPlayerDelegate* delegate() const { return delegate_; }

 private:
  explicit VideoPlayer(std::unique_ptr<media::Pipeline> pipeline);

  std::unique_ptr<media::Pipeline> pipeline_;
  VideoPlayerDelegate* delegate_ = nullptr;
  VideoPlaybackState state_ = VideoPlaybackState::Stopped;
  bool endIsNews_ = false;  // playing since the last play, not yet ended or stopped
  std::shared_ptr<ui::ImageView> view_;
  int width_ = 0, height_ = 0;
  long framesShown_ = 0;
};

}  // namespace velmora
