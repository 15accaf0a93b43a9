/*
 * Passes commands on as pipeline requests and lets the pipeline's events change the player: a
 * state reached updates state_ and tells the delegate, a frame updates the size and goes to the
 * view. End and error share one path guarded by endIsNews_, which play sets and stop or the first
 * end clears.
 */
#include "platform/media/VideoPlayer.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/media/internal/Pipeline.h"
#include "platform/ui/ImageView.h"

namespace velmora {

std::unique_ptr<VideoPlayer> VideoPlayer::create(const std::string& path) {
  auto pipeline = media::Pipeline::open(path, true, "VideoPlayer");
  if (!pipeline) return nullptr;
  return std::unique_ptr<VideoPlayer>(new VideoPlayer(std::move(pipeline)));
}

VideoPlayer::VideoPlayer(std::unique_ptr<media::Pipeline> pipeline) : pipeline_(std::move(pipeline)) {
  if (auto first = pipeline_->firstFrame()) {
    width_ = first->pixelWidth();
    height_ = first->pixelHeight();
  }
  media::PipelineEvents events;
  events.stateReached = [this](media::PipelineState reached) {
    switch (reached) {
      case media::PipelineState::Playing: state_ = VideoPlaybackState::Playing; break;
      case media::PipelineState::Paused: state_ = VideoPlaybackState::Paused; break;
      // Ready, where stop and the end lead, counts as Stopped.
      default: state_ = VideoPlaybackState::Stopped; break;
    }
    if (delegate_) delegate_->videoPlayerPlaybackStateDidChange(*this);
  };
  auto finish = [this](VideoFinishReason reason) {
    // Once per playing: not an error after the end, nor an end the stop overtook.
    if (!endIsNews_) return;
    // Cleared, and the rewind requested, before the delegate hears: a play from its callback then
    // sets the flag again and is the later request.
    endIsNews_ = false;
    pipeline_->request(media::PipelineState::Ready);
    if (delegate_) delegate_->videoPlayerPlaybackDidFinish(*this, reason);
  };
  events.endOfStream = [finish] { finish(VideoFinishReason::Ended); };
  events.error = [finish](const std::string&) { finish(VideoFinishReason::Error); };
  events.frame = [this](std::shared_ptr<graphics::Image> frame) {
    // The size is read before the frame is moved into the view.
    width_ = frame->pixelWidth();
    height_ = frame->pixelHeight();
    ++framesShown_;
    if (view_) view_->setImage(std::move(frame));
  };
  pipeline_->setEvents(std::move(events));
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::play() {
  endIsNews_ = true;
  pipeline_->request(media::PipelineState::Playing);
}

void VideoPlayer::pause() { pipeline_->request(media::PipelineState::Paused); }

void VideoPlayer::stop() {
  // Cleared first, so that an end already on its way is dropped by finish.
  endIsNews_ = false;
  pipeline_->request(media::PipelineState::Ready);
}

std::shared_ptr<ui::ImageView> VideoPlayer::view() {
  if (!view_) {
    // Sized once from the latest frame: 640 x 480 pixels give a 640 x 480 rectangle, no picture an
    // empty one. Made during playing, it shows the first frame until the next one arrives.
    view_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, {double(width_), double(height_)}});
    view_->setContentMode(ui::ContentMode::ScaleAspectFit);
    view_->setBackgroundColor(graphics::Color{0, 0, 0, 1});
    view_->setImage(pipeline_->firstFrame());
  }
  return view_;
}

double VideoPlayer::duration() const { return pipeline_->duration(); }

}  // namespace velmora
