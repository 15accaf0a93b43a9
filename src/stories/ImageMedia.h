#pragma once
// Pictures of a paragraph that the book reader shows for a time: ImageMedia (an
// image with its caption, optionally with a slow zoom over its duration) and
// BookThumbnailMedia (the cover of another story, which the user may touch to open
// it). Both count their time with a 0.1 s timer on the main run loop and ask the
// reader to show and hide them by notification (user info in Media.h).
//
//   ImageMedia::create / BookThumbnailMedia::create   the item, or nullptr after one
//                         warning (startTime, fileRef, caption; a thumbnail's book reference)
//   play                  shows the picture, counts from 0, reports the start;
//                         cannotPlay when it is showing already
//   timer tick            at the first tick whose count has reached the duration: hide and
//                         report the end (the first tick comes 0.1 s after play, count 0)
//   pause / unpause       stop / restart the count (the time already counted is kept)
//   stop                  hides and reports the end; cannotStop when not playing
//   unload                with the count running: stops it and hides; YES
//   destruction           posts the hide notification, shown or not
//   description           "<paragraph> IM(<identity>) <fileRef>"
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "stories/Media.h"

namespace velmora {

class Timer;

// What ImageMedia and BookThumbnailMedia share: the timed showing.
class TimedPictureMedia : public Media {
 public:
  ~TimedPictureMedia() override;

  std::string description() const override;
  bool loadMedia(const std::vector<int>&) override { return true; }
  bool isLoaded() const override { return true; }
  bool isPlaying() const override { return isPlaying_; }
  void play() override;
  void pause() override;
  void unpause() override;
  void stop() override;
  bool unload() override;

  const std::string& fileRef() const { return fileRef_; }
  const std::string& caption() const { return caption_; }
  const std::optional<std::string>& subTitle() const { return subTitle_; }
  float time() const { return time_; }                 // seconds counted so far
  float showingDuration() const { return duration_; }  // the dictionary's "duration", seconds
  bool isCounting() const { return animationTimer_ != nullptr; }

  static constexpr double kTimerInterval = 0.1;  // seconds

 protected:
  TimedPictureMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef, std::string caption,
                    const char* showName, const char* hideName);
  // The show notification's user info.
  virtual Value showUserInfo() const = 0;
  // The keys both kinds put in their show notification.
  Value::Dictionary commonUserInfo() const;

 private:
  void startCounting();
  void stopCounting();
  void tick();
  void hide();

  std::string fileRef_, caption_;
  std::optional<std::string> subTitle_;
  const char* showName_;
  const char* hideName_;
  bool isPlaying_ = false;
  std::shared_ptr<Timer> animationTimer_;
  float time_ = 0;
  float duration_ = 0;
};

class ImageMedia : public TimedPictureMedia {
 public:
  static std::unique_ptr<ImageMedia> create(const Value& dictionary, const std::string& bookFolder);
  bool isAnimated() const { return isAnimated_; }

 private:
  ImageMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef, std::string caption);
  Value showUserInfo() const override;
  bool isAnimated_;
};

class BookThumbnailMedia : public TimedPictureMedia {
 public:
  static std::unique_ptr<BookThumbnailMedia> create(const Value& dictionary, const std::string& bookFolder);
  const std::string& bookReference() const { return bookReference_; }

 private:
  BookThumbnailMedia(const Value& dictionary, const std::string& bookFolder, std::string fileRef, std::string caption,
                     std::string bookReference);
  Value showUserInfo() const override;
  std::string bookReference_;
};

}  // namespace velmora
