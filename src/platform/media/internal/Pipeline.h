#pragma once
// One playback pipeline of the media players over a file: GStreamer's playbin with
// our sinks (an audio sink by MediaOutput; for a movie, an application sink that
// hands out frames as images). Its bus reaches the main run loop through a file
// descriptor source, so every event below is delivered on the main run loop.
//
//   Pipeline::open     decodes up to the first sound or frame; nullptr and a log line on failure
//   request            asks for a state (asynchronous; stateReached tells when it is there)
//   Events             stateReached / endOfStream / error / frame
//   duration, setVolume, firstFrame
//
// Events are never delivered after the pipeline was destroyed, nor after setEvents({}).
// An event handler may destroy the pipeline. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace velmora::graphics {
class Image;
}

namespace velmora::media {

enum class PipelineState { Null, Ready, Paused, Playing };

struct PipelineEvents {
  // The pipeline finished a change of state (none is pending any more).
  std::function<void(PipelineState reached)> stateReached;
  std::function<void()> endOfStream;
  // A decoding or device error; the pipeline stays where it stopped.
  std::function<void(const std::string& message)> error;
  // The newest frame of a movie (frames the main loop had no time for are skipped).
  std::function<void(std::shared_ptr<graphics::Image> frame)> frame;
};

class Pipeline {
 public:
  // `video`: the picture goes to frames (else playbin decodes sound only). `who`
  // names the player in log lines.
  static std::unique_ptr<Pipeline> open(const std::string& path, bool video, const char* who);
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  void setEvents(PipelineEvents events);
  // False when GStreamer refused the change at once.
  bool request(PipelineState state);
  double duration() const;  // seconds; 0 when unknown
  void setVolume(double volume);
  // The frame shown when the movie was opened (nullptr without a picture).
  std::shared_ptr<graphics::Image> firstFrame() const;

  struct Core;

 private:
  explicit Pipeline(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  std::shared_ptr<Core> core_;
};

}  // namespace velmora::media
