/*
 * Plays one file through a GStreamer playbin element, with a shared core owning the element, its
 * bus and the frame slots. Opening builds the element, sets its sinks and flags, waits until it is
 * paused, and only then hooks the bus to the main loop. From there bus messages become state, end
 * and error events, while decoded pictures arrive on GStreamer's streaming thread, are copied into
 * images and cross to the main loop under a mutex through a posted task. Those loop callbacks hold
 * the core weakly, so one that runs after the core is gone does nothing.
 */
#include "platform/media/internal/Pipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <poll.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/media/MediaOutput.h"

namespace velmora::media {

namespace {

// How long opening a file may take before it counts as undecodable (real seconds).
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;

// playbin's "flags" bits (GstPlayFlags is not in a public header).
constexpr gint kPlayFlagVideo = 1 << 0;
constexpr gint kPlayFlagText = 1 << 2;
constexpr gint kPlayFlagVis = 1 << 3;

// Frames in the byte order of graphics::Image (premultiplied ARGB in a native 32-bit word).
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
constexpr const char* kFrameCaps = "video/x-raw,format=BGRA";
#else
constexpr const char* kFrameCaps = "video/x-raw,format=ARGB";
#endif

bool gstreamerReady() {
  // The static initialiser runs once, so a failed start is logged once and remembered: later calls
  // return false without another try.
  static const bool ready = [] {
    GError* error = nullptr;
    if (gst_init_check(nullptr, nullptr, &error)) return true;
    logLine("Media: GStreamer could not start: %s", error ? error->message : "unknown reason");
    if (error) g_error_free(error);
    return false;
  }();
  return ready;
}

GstState gstState(PipelineState state) {
  switch (state) {
    case PipelineState::Null: return GST_STATE_NULL;
    case PipelineState::Ready: return GST_STATE_READY;
    case PipelineState::Paused: return GST_STATE_PAUSED;
    case PipelineState::Playing: return GST_STATE_PLAYING;
  }
  return GST_STATE_NULL;
}

PipelineState pipelineState(GstState state) {
  switch (state) {
    case GST_STATE_PLAYING: return PipelineState::Playing;
    case GST_STATE_PAUSED: return PipelineState::Paused;
    case GST_STATE_READY: return PipelineState::Ready;
    default: return PipelineState::Null;
  }
}

// The text of an error or warning message (and its debug detail).
std::string describe(GstMessage* message) {
  // The parse calls hand over both strings, so they are freed here once the text has been copied.
  GError* error = nullptr;
  gchar* debug = nullptr;
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
    gst_message_parse_error(message, &error, &debug);
  else
    gst_message_parse_warning(message, &error, &debug);
  std::string text = error ? error->message : "unknown";
  if (debug && *debug) text += std::string(" (") + debug + ")";
  if (error) g_error_free(error);
  g_free(debug);
  return text;
}

// Copies the picture, so the result stays valid after the sample is released. Caps and buffer are
// borrowed from the sample and need no release of their own.
std::shared_ptr<graphics::Image> imageOf(GstSample* sample) {
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstVideoInfo info;
  if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return nullptr;
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return nullptr;
  const int width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
  auto image = graphics::Image::create(width, height);
  if (image) {
    const auto* source = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    // Row by row, because a mapped frame's stride may exceed width * 4 when its rows are padded.
    for (int y = 0; y < height; ++y)
      std::memcpy(image->row(y), source + std::size_t(y) * stride, std::size_t(width) * 4);
  }
  gst_video_frame_unmap(&frame);
  return image;
}

// True when an automatic audio sink fell back to a fake one (no audio device).
bool fellBackToFakeSink(GstElement* sink) {
  // The automatic sink is a bin that holds the sink it picked as a child, so the child's factory
  // name tells which one it got.
  if (!sink || !GST_IS_BIN(sink)) return false;
  bool fake = false;
  // The child list may change on other threads; the object lock keeps it still during the walk.
  GST_OBJECT_LOCK(sink);
  for (GList* child = GST_BIN_CHILDREN(GST_BIN(sink)); child; child = child->next) {
    GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(child->data));
    if (factory && std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") == 0) fake = true;
  }
  GST_OBJECT_UNLOCK(sink);
  return fake;
}

}  // namespace

// Held by the Pipeline, and for a moment by a loop callback that is running; the destructor
// therefore runs only when both have let go.
struct Pipeline::Core : std::enable_shared_from_this<Core> {
  std::string who, path;
  GstElement* playbin = nullptr;    // owned
  GstElement* audioSink = nullptr;  // owned by playbin
  GstBus* bus = nullptr;            // owned
  RunLoop::FdSourceId fdSource = 0;
  PipelineEvents events;
  bool detached = false;  // no more events

  std::mutex frameMutex;  // the fields below are shared with the streaming thread
  std::shared_ptr<graphics::Image> newestFrame;
  std::shared_ptr<graphics::Image> firstFrame;
  bool frameTaskPosted = false;

  ~Core() {
    // The descriptor belongs to the bus, so the loop stops watching it before the bus is released.
    if (fdSource) RunLoop::main().removeFdSource(fdSource);
    if (playbin) {
      // Stops the streaming threads: no frame callback runs after this.
      gst_element_set_state(playbin, GST_STATE_NULL);
      gst_object_unref(playbin);
    }
    if (bus) gst_object_unref(bus);
  }

  // Waits (on the calling thread) for the file to decode up to its first sound or
  // frame; false with a log line when it cannot.
  bool preroll() {
    // A live source gives no data while paused, so there is nothing to wait for. Other results are
    // not looked at here: the outcome is read from the bus below.
    if (gst_element_set_state(playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_NO_PREROLL) return true;
    const GstClockTime start = gst_util_get_timestamp();
    for (;;) {
      const GstClockTime spent = gst_util_get_timestamp() - start;
      // Each wait gets only what is left of the total: after 4 s spent on other messages, the next
      // wait lasts at most 6 s. A steady flow of messages thus cannot extend the limit.
      GstMessage* message = spent < kOpenTimeout ? gst_bus_timed_pop(bus, kOpenTimeout - spent) : nullptr;
      if (!message) {
        logLine("%s: %s did not open within %d s", who.c_str(), path.c_str(), int(kOpenTimeout / GST_SECOND));
        return false;
      }
      bool done = false, failed = false;
      switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
          logLine("%s: %s cannot be played: %s", who.c_str(), path.c_str(), describe(message).c_str());
          failed = true;
          break;
        case GST_MESSAGE_WARNING: logLine("%s: %s: %s", who.c_str(), path.c_str(), describe(message).c_str()); break;
        case GST_MESSAGE_STATE_CHANGED:
          // The pipeline's own arrival (not ASYNC_DONE, which may come first): it
          // must not reach the players later as a state they asked for.
          if (GST_MESSAGE_SRC(message) == GST_OBJECT(playbin)) {
            GstState old, now, pending;
            gst_message_parse_state_changed(message, &old, &now, &pending);
            // Paused with nothing pending means arrived; the earlier step from null to ready fails
            // the first test and the wait goes on.
            done = now == GST_STATE_PAUSED && pending == GST_STATE_VOID_PENDING;
          }
          break;
        default: break;
      }
      gst_message_unref(message);
      if (failed) return false;
      if (done) return true;
    }
  }

  // Every message waiting on the bus, in order (the bus descriptor is readable).
  void drainBus() {
    auto keep = shared_from_this();  // a handler may destroy the owner
    // Tested again after each message, since a handler that destroys the pipeline sets it; the
    // messages left are then not delivered.
    while (!detached) {
      GstMessage* message = gst_bus_pop(bus);
      if (!message) break;
      handle(message);
      gst_message_unref(message);
    }
  }

  void handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_STATE_CHANGED: {
        // The elements inside playbin post their own state changes on the same bus; only playbin's
        // own count.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(playbin)) return;
        GstState old, now, pending;
        gst_message_parse_state_changed(message, &old, &now, &pending);
        if (pending != GST_STATE_VOID_PENDING) return;  // still on its way
        reached(pipelineState(now));
        return;
      }
      case GST_MESSAGE_EOS:
        // Called through a copy, because the handler may replace or clear the events while it
        // runs.
        if (auto handler = events.endOfStream) handler();
        return;
      case GST_MESSAGE_ERROR: {
        std::string text = describe(message);
        logLine("%s: %s stopped on an error: %s", who.c_str(), path.c_str(), text.c_str());
        if (auto handler = events.error) handler(text);
        return;
      }
      case GST_MESSAGE_WARNING: logLine("%s: %s: %s", who.c_str(), path.c_str(), describe(message).c_str()); return;
      default: return;
    }
  }

  void reached(PipelineState state) {
    // Needed besides the test in drainBus, because the report posted by request() comes here
    // directly.
    if (detached) return;
    if (auto handler = events.stateReached) handler(state);  // a copy: the handler may replace the events
  }

  // Streaming thread: keeps the newest frame and wakes the main loop once for it.
  void frameDecoded(std::shared_ptr<graphics::Image> image) {
    std::lock_guard<std::mutex> lock(frameMutex);
    // Set once and kept, so firstFrame() still has a picture after newestFrame was moved out.
    if (!firstFrame) firstFrame = image;
    newestFrame = std::move(image);
    // A task already on its way will take whatever is newest when it runs. If three frames arrive
    // before the loop's turn, one task is posted and only the third is shown.
    if (frameTaskPosted) return;
    std::weak_ptr<Core> weak = weak_from_this();
    if (weak.expired()) return;  // being destroyed
    frameTaskPosted = true;
    RunLoop::main().post([weak] {
      if (auto core = weak.lock()) core->showNewestFrame();
    });
  }

  void showNewestFrame() {
    std::shared_ptr<graphics::Image> frame;
    {
      std::lock_guard<std::mutex> lock(frameMutex);
      // Frame and flag change under one lock: a frame decoded after this finds the flag clear and
      // posts a new task, so none is left waiting without one.
      frame = std::move(newestFrame);
      frameTaskPosted = false;
    }
    // The lock is released by now, so a slow handler does not hold up the streaming thread, and
    // one that calls firstFrame() does not deadlock.
    if (detached || !frame) return;
    if (auto handler = events.frame) handler(std::move(frame));
  }

  static GstFlowReturn onPreroll(GstAppSink* sink, gpointer data) {
    return take(gst_app_sink_pull_preroll(sink), data);
  }
  static GstFlowReturn onSample(GstAppSink* sink, gpointer data) { return take(gst_app_sink_pull_sample(sink), data); }
  static GstFlowReturn take(GstSample* sample, gpointer data) {
    // No sample, or one that cannot be turned into an image, is passed over; returning OK lets the
    // stream go on.
    if (!sample) return GST_FLOW_OK;
    auto image = imageOf(sample);
    gst_sample_unref(sample);
    // The raw pointer is valid here because ~Core stops the streaming threads before the members
    // go.
    if (image) static_cast<Core*>(data)->frameDecoded(std::move(image));
    return GST_FLOW_OK;
  }
};

std::unique_ptr<Pipeline> Pipeline::open(const std::string& path, bool video, const char* who) {
  std::error_code ec;
  // Tested before GStreamer is started, so a missing file or a directory gets a plain log line at
  // once.
  if (!std::filesystem::is_regular_file(path, ec) || !std::ifstream(path, std::ios::binary)) {
    logLine("%s: %s cannot be opened", who, path.c_str());
    return nullptr;
  }
  if (!gstreamerReady()) return nullptr;
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &error);
  if (!uri) {
    logLine("%s: %s has no file address: %s", who, path.c_str(), error ? error->message : "unknown");
    if (error) g_error_free(error);
    return nullptr;
  }
  // From here on an early return needs no clean-up for the core: its destructor releases what was
  // set and skips null fields.
  auto core = std::make_shared<Core>();
  core->who = who;
  core->path = path;
  core->playbin = gst_element_factory_make("playbin", nullptr);
  if (!core->playbin) {
    g_free(uri);
    logLine("%s: no playbin element (GStreamer's base plugins are missing)", who);
    return nullptr;
  }
  // A new element has a floating reference; sinking it makes the core the owner that ~Core's unref
  // matches.
  gst_object_ref_sink(core->playbin);
  g_object_set(core->playbin, "uri", uri, nullptr);
  g_free(uri);

  const bool fake = mediaOutput() == MediaOutput::Fake;
  core->audioSink = gst_element_factory_make(fake ? "fakesink" : "autoaudiosink", nullptr);
  if (core->audioSink) {
    if (fake) g_object_set(core->audioSink, "sync", TRUE, nullptr);  // consumed in real time
    // playbin takes over the sink's floating reference, so the core's pointer is only borrowed.
    g_object_set(core->playbin, "audio-sink", core->audioSink, nullptr);
  }
  gint flags = 0;
  g_object_get(core->playbin, "flags", &flags, nullptr);
  // The current flags are read first so that the other bits keep their values. Text and
  // visualisation are bits 4 and 8: flags of 31 become 19, and 18 when the video bit goes too.
  flags &= ~(kPlayFlagText | kPlayFlagVis);
  if (!video) flags &= ~kPlayFlagVideo;
  g_object_set(core->playbin, "flags", flags, nullptr);
  if (video) {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink) {
      logLine("%s: no appsink element (GStreamer's base plugins are missing)", who);
      return nullptr;
    }
    GstCaps* caps = gst_caps_from_string(kFrameCaps);
    // With one buffer and drop on, a late reader loses the older frame instead of blocking the
    // decoder; sync hands out each frame at its time on the clock.
    g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 1u, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks;
    // Callbacks not set below must be null, since the sink would call anything else.
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.new_preroll = &Core::onPreroll;
    callbacks.new_sample = &Core::onSample;
    // The core outlives the sink's streaming: its destructor stops the pipeline first.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, core.get(), nullptr);
    g_object_set(core->playbin, "video-sink", sink, nullptr);
  }
  core->bus = gst_element_get_bus(core->playbin);
  // Must come before the descriptor source is added: preroll takes messages off the bus itself, on
  // this thread, and uses up the arrival in paused.
  if (!core->preroll()) return nullptr;

  // Asked only after preroll, because the automatic sink picks its child while the pipeline
  // changes state.
  if (!fake && fellBackToFakeSink(core->audioSink)) {
    static std::once_flag once;
    std::call_once(once, [] { logLine("Media: no audio device; sound goes to a fake sink"); });
  }
  GPollFD poll{};
  gst_bus_get_pollfd(core->bus, &poll);
  // A strong pointer in the loop's source would keep the core alive, and the destructor that
  // removes the source would never run.
  std::weak_ptr<Core> weak = core;
  core->fdSource = RunLoop::main().addFdSource(poll.fd, POLLIN, [weak](int, short) {
    if (auto c = weak.lock()) c->drainBus();
  });
  // What arrived while opening is on the bus already; the descriptor says so at the next turn.
  return std::unique_ptr<Pipeline>(new Pipeline(std::move(core)));
}

Pipeline::~Pipeline() {
  // The core may outlive this object while drainBus() is on the stack; the flag ends its loop and
  // silences tasks already posted.
  core_->detached = true;
  core_->events = {};
}

void Pipeline::setEvents(PipelineEvents events) {
  core_->events = std::move(events);
  // Events set anew, even empty ones, lift the mark; with empty ones each delivery finds no
  // handler and does nothing.
  core_->detached = false;
}

bool Pipeline::request(PipelineState state) {
  const GstState target = gstState(state);
  GstState current = GST_STATE_VOID_PENDING, pending = GST_STATE_VOID_PENDING;
  // A timeout of 0 only looks at the state and does not wait for a change under way.
  if (gst_element_get_state(core_->playbin, &current, &pending, 0) == GST_STATE_CHANGE_SUCCESS && current == target &&
      pending == GST_STATE_VOID_PENDING) {
    // Already there: GStreamer reports nothing, so the report comes from here, as
    // asynchronously as any other.
    std::weak_ptr<Core> weak = core_;
    RunLoop::main().post([weak, state] {
      if (auto core = weak.lock()) core->reached(state);
    });
    return true;
  }
  // Other results count as accepted, including a change that completes later; its arrival, or an
  // error, then comes over the bus.
  if (gst_element_set_state(core_->playbin, target) == GST_STATE_CHANGE_FAILURE) {
    logLine("%s: %s refused the state %s", core_->who.c_str(), core_->path.c_str(), gst_element_state_get_name(target));
    return false;
  }
  return true;
}

double Pipeline::duration() const {
  gint64 nanoseconds = 0;
  // The query can fail or give a negative value when the length is not known; both become 0.
  if (!gst_element_query_duration(core_->playbin, GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0) return 0;
  return double(nanoseconds) / double(GST_SECOND);
}

// A linear factor: 1.0 leaves the level as it is.
void Pipeline::setVolume(double volume) { g_object_set(core_->playbin, "volume", volume, nullptr); }

std::shared_ptr<graphics::Image> Pipeline::firstFrame() const {
  // The streaming thread writes this field, so even a read needs the lock.
  std::lock_guard<std::mutex> lock(core_->frameMutex);
  return core_->firstFrame;
}

}  // namespace velmora::media
