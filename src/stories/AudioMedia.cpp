/*
 * Wraps one audio player as a paragraph item and passes its events on to the item's delegate. The
 * player exists from a successful loadMedia until unload, and its presence decides whether
 * requests are carried out or refused. A separate flag tells a paused sound from one that has
 * stopped, since the player reports not playing in both cases.
 */
#include "stories/AudioMedia.h"

#include "stories/BookFolder.h"

namespace velmora {

std::unique_ptr<AudioMedia> AudioMedia::create(const Value& dictionary, const std::string& bookFolder) {
  auto fileRef = startTimeAndFileRef(dictionary, bookFolder);
  if (!fileRef) return nullptr;
  return std::unique_ptr<AudioMedia>(new AudioMedia(dictionary, bookFolder, std::move(*fileRef)));
}

AudioMedia::AudioMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef)
    : Media(dictionary, bookFolder), fileRef_(std::move(fileRef)) {}

AudioMedia::~AudioMedia() {
  if (audioPlayer_) audioPlayer_->stop();
}

std::string AudioMedia::description() const { return delegateDescription() + " AM(" + identity() + ") " + fileRef_; }

bool AudioMedia::loadMedia(const std::vector<int>&) {
  // A second load is refused and leaves the present player untouched; unload has to come first.
  if (audioPlayer_) return false;
  auto path = bookFilePath(bookFolder(), fileRef_, "fileRef");
  if (!path) return false;
  audioPlayer_ = AudioPlayer::create(*path);
  if (!audioPlayer_) return false;
  audioPlayer_->setVolume(1.0f);
  // From here on the player reports to this object, so the end of the sound reaches
  // audioPlayerDidFinishPlaying.
  audioPlayer_->setDelegate(this);
  return true;
}

// A paused item still counts as playing, so callers can tell it from one that has ended.
bool AudioMedia::isPlaying() const { return audioPlayer_ && (audioPlayer_->isPlaying() || isPaused_); }

void AudioMedia::play() {
  if (!audioPlayer_) {
    if (delegate()) delegate()->cannotPlay(*this);
    return;
  }
  audioPlayer_->prepareToPlay();
  audioPlayer_->play();
  isPaused_ = false;
  if (delegate()) delegate()->didStartPlaying(*this);
}

void AudioMedia::pause() {
  // A second pause, or one after the sound has ended, falls through to cannotPause.
  if (audioPlayer_ && audioPlayer_->isPlaying() && !isPaused_) {
    audioPlayer_->pause();
    isPaused_ = true;
    if (delegate()) delegate()->didPausePlaying(*this);
  } else if (delegate()) {
    delegate()->cannotPause(*this);
  }
}

void AudioMedia::unpause() {
  if (audioPlayer_ && !audioPlayer_->isPlaying() && isPaused_) {
    audioPlayer_->play();
    isPaused_ = false;
    if (delegate()) delegate()->didUnpausePlaying(*this);
  } else if (delegate()) {
    delegate()->cannotUnpause(*this);
  }
}

void AudioMedia::stop() {
  if (!audioPlayer_) {
    if (delegate()) delegate()->cannotStop(*this);
    return;
  }
  // The player is kept, so play() can follow without another load.
  audioPlayer_->stop();
  isPaused_ = false;
  if (delegate()) delegate()->didFinishedPlaying(*this);
}

bool AudioMedia::unload() {
  if (audioPlayer_) {
    // Unlike stop(), this sends the delegate no report.
    audioPlayer_->stop();
    audioPlayer_.reset();
  }
  isPaused_ = false;
  return true;
}

// The end of the sound, or a decoding error while it played: the item is over either way.
void AudioMedia::audioPlayerDidFinishPlaying(AudioPlayer&, bool) {
  if (delegate()) delegate()->didFinishedPlaying(*this);
}

}  // namespace velmora
