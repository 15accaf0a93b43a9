/*
 * Drives one sound pipeline and keeps its own playing flag, which changes with the caller's
 * commands rather than with the pipeline's reports. End and error events both arrive in finished,
 * which rewinds and tells the delegate only if the flag was still set.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>

#include "platform/media/internal/Pipeline.h"

namespace velmora {

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path) {
  auto pipeline = media::Pipeline::open(path, false, "AudioPlayer");
  if (!pipeline) return nullptr;
  return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(pipeline)));
}

AudioPlayer::AudioPlayer(std::unique_ptr<media::Pipeline> pipeline) : pipeline_(std::move(pipeline)) {
  media::PipelineEvents events;
  events.endOfStream = [this] { finished(true); };
  events.error = [this](const std::string&) { finished(false); };
  pipeline_->setEvents(std::move(events));
}

AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::prepareToPlay() { return pipeline_ != nullptr; }

bool AudioPlayer::play() {
  // A refused request leaves the flag as it was.
  if (!pipeline_->request(media::PipelineState::Playing)) return false;
  playing_ = true;
  return true;
}

void AudioPlayer::pause() {
  // Without this check, a pause after stop would ask the rewound pipeline for Paused.
  if (!playing_) return;
  pipeline_->request(media::PipelineState::Paused);
  playing_ = false;
}

void AudioPlayer::stop() {
  pipeline_->request(media::PipelineState::Ready);
  playing_ = false;
}

void AudioPlayer::setVolume(float volume) {
  // 1.5 is kept as 1 and -0.2 as 0.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  pipeline_->setVolume(volume_);
}

double AudioPlayer::duration() const { return pipeline_->duration(); }

void AudioPlayer::finished(bool successfully) {
  // Stopped, so that the next play starts from the beginning.
  pipeline_->request(media::PipelineState::Ready);
  // Copied and cleared before the delegate is called, so that a play from inside the callback
  // keeps its flag.
  const bool wasPlaying = playing_;
  playing_ = false;
  // A stop or a pause already ended this playing: the late end is not news.
  if (wasPlaying && delegate_) delegate_->audioPlayerDidFinishPlaying(*this, successfully);
}

}  // namespace velmora
