#pragma once
// Plays one sound file (any format the installed decoders read: Ogg Vorbis, FLAC,
// WAV, MP3...). The file is opened and decoded up to its first sound when the player
// is made, so a file that is missing or cannot be decoded gives no player at all.
// Commands take effect at once from the caller's point of view (isPlaying follows
// them); the end of the sound is reported to the delegate on the main run loop.
//
// Contents
//   AudioPlayerDelegate           audioPlayerDidFinishPlaying(player, successfully)
//   AudioPlayer::create           a player ready to play, or nullptr (with a log line)
//   prepareToPlay / play / pause / stop / isPlaying
//   volume / setVolume            0 (silent) .. 1 (full)
//   duration                      seconds
//
// After the end (or an error while playing) the player is stopped: play starts the
// sound again from its beginning. stop also rewinds. The delegate is not owned; it
// is told of the end once per playing.
// Main thread only.
#include <memory>
#include <string>

namespace velmora {

class AudioPlayer;
namespace media {
class Pipeline;
}

class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  // The sound reached its end (successfully) or stopped on a decoding error (not).
  virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) = 0;
};

class AudioPlayer {
 public:
  // nullptr (and a log line saying why) when the file cannot be read or decoded.
  static std::unique_ptr<AudioPlayer> create(const std::string& path);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Makes the player ready to start at once; true when it is.
  bool prepareToPlay();
  // Starts (or resumes) the sound; false when the pipeline refused.
  bool play();
  // Holds the sound where it is; play resumes it.
  void pause();
  // Ends the sound and rewinds it. The delegate is not told.
  void stop();
  bool isPlaying() const { return playing_; }

  float volume() const { return volume_; }
  void setVolume(float volume);
  double duration() const;  // seconds; 0 when unknown

  void setDelegate(AudioPlayerDelegate* delegate) { delegate_ = delegate; }
  AudioPlayerDelegate* delegate() const { return delegate_; }

 private:
  explicit AudioPlayer(std::unique_ptr<media::Pipeline> pipeline);
  void finished(bool successfully);

  std::unique_ptr<media::Pipeline> pipeline_;
  AudioPlayerDelegate* delegate_ = nullptr;
  bool playing_ = false;
  float volume_ = 1;
};

}  // namespace velmora
