#pragma once
// A sky animation of a paragraph: the animation descriptor "fileRef" of the book
// folder (a property list whose root is an array, AnimatedObject.h), sent to the sky
// view, which plays it with an Animator, while the item counts its own "duration"
// with a 0.1 s timer to tell the paragraph when it is over. The animation itself may
// run on after that; stopping or unloading the item asks the sky view to stop this
// very animation (the request carries the item and its array, so a later animation
// of another item is left alone).
//
//   AnimationMedia::create   the item, or nullptr after one warning (startTime, fileRef
//                            inside the book folder, duration)
//   loadMedia                reads the descriptor; YES when it is an array
//   play                     THEATER_SENDS_ANIMATION, count from 0, didStartPlaying;
//                            cannotPlay without a descriptor
//   timer tick               at the first tick whose count has reached the duration:
//                            didFinishedPlaying (the first tick comes 0.1 s after play, count 0)
//   stop                     stops the count; with a descriptor: the stop request and
//                            didFinishedPlaying, else cannotStop
//   pause / unpause          stop / restart the count (the time counted is kept)
//   unload                   the stop request (with a descriptor), the count stopped; YES
//   description              "<paragraph> AN(<identity>) <fileRef>"
// Main thread only.
#include <memory>
#include <string>

#include "stories/Media.h"

namespace velmora {

class Timer;

inline constexpr char THEATER_SENDS_ANIMATION[] = "THEATER_SENDS_ANIMATION";
inline constexpr char THEATER_REQUESTS_ANIMATION_STOP[] = "THEATER_REQUESTS_ANIMATION_STOP";

class AnimationMedia : public Media {
 public:
  static std::unique_ptr<AnimationMedia> create(const Value& dictionary, const std::string& bookFolder);
  ~AnimationMedia() override;

  std::string description() const override;
  bool loadMedia(const std::vector<int>& orderIndex) override;
  bool isLoaded() const override { return true; }
  bool isPlaying() const override { return true; }
  void play() override;
  void stop() override;
  void pause() override;
  void unpause() override;
  bool unload() override;

  const std::string& fileRef() const { return fileRef_; }
  const Value& animationDescriptor() const { return animationDescriptor_; }  // null until loaded
  float time() const { return time_; }                                       // seconds counted
  float animationDuration() const { return duration_; }                      // "duration", seconds
  bool isCounting() const { return animationTimer_ != nullptr; }

  static constexpr double kTimerInterval = 0.1;               // seconds
  static constexpr std::size_t kMaximumFileBytes = 8u << 20;  // a larger descriptor is refused

 private:
  AnimationMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef, float duration);
  void startCounting();
  void stopCounting();
  void tick();
  void postStopRequest();

  std::string fileRef_;
  Value animationDescriptor_;
  std::shared_ptr<Timer> animationTimer_;
  float time_ = 0;
  float duration_ = 0;
};

}  // namespace velmora
