#pragma once
// A sound of a paragraph: the file "fileRef" of the book folder, played by the
// platform's audio player at full volume. Loading opens and decodes the file (a file
// that cannot be played does not load); the end of the sound, or a decoding error
// while it plays, is reported as the item's end.
//
//   AudioMedia::create     the item of a dictionary, or nullptr (missing startTime or fileRef)
//   loadMedia              makes the player; NO when one exists or the file cannot be played
//   play / pause / unpause / stop   as the paragraph asks; refusals are cannot... reports
//   isLoaded / isPlaying   a player exists / it plays or the item is paused
//   unload                 stops and drops the player; YES
//   description            "<paragraph> AM(<identity>) <fileRef>"
// Main thread only.
#include <memory>

#include "platform/media/AudioPlayer.h"
#include "stories/Media.h"

namespace velmora {

class AudioMedia : public Media, private AudioPlayerDelegate {
 public:
  static std::unique_ptr<AudioMedia> create(const Value& dictionary, const std::string& bookFolder);
  ~AudioMedia() override;

  std::string description() const override;
  bool loadMedia(const std::vector<int>& orderIndex) override;
  bool isLoaded() const override { return audioPlayer_ != nullptr; }
  bool isPlaying() const override;
  void play() override;
  void pause() override;
  void unpause() override;
  void stop() override;
  bool unload() override;

  const std::string& fileRef() const { return fileRef_; }
  AudioPlayer* audioPlayer() const { return audioPlayer_.get(); }
  bool isPaused() const { return isPaused_; }

 private:
  AudioMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef);
  void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) override;

  std::string fileRef_;
  std::unique_ptr<AudioPlayer> audioPlayer_;
  bool isPaused_ = false;
};

}  // namespace velmora
