#pragma once
// The leaf of the story tree: one media item of a paragraph, built from one media
// dictionary ("type", "startTime" in seconds after the paragraph starts, and the
// keys of its kind), reporting its progress to the paragraph through the delegate
// calls of MediaController. The kinds: AudioMedia, VideoMedia, ImageMedia and
// BookThumbnailMedia (this folder), the action and animation items.
//
// Contents
//   notification names        what the items post for the book reader (default centre)
//   Media::hasStartTime       the base's check of a dictionary ("Warning no startTime found in Media")
//   Media::fileRefOf          a kind's "fileRef": present, a text, inside the book folder
//   Media                     startTime, bookFolder, dico; description "Empty media";
//                             isLoaded / isPlaying / unload YES; duration 10 s for every kind
//
// User info of the notifications (the item is the notification's object):
//   SHOW_IMAGE_MEDIA           "fileRef", "duration" (seconds), "caption", "bookFolder",
//                              "subTitle" (only when the item has one), "delegate",
//                              "isAnimated" (boolean)
//   SHOW_BOOK_THUMBNAIL_MEDIA  "fileRef", "duration", "caption", "bookFolder", "subTitle"
//                              (only when the item has one), "bookReference", "delegate"
//   SHOW_VIDEO_MEDIA           "moviePlayer"
//   HIDE_*                     none (and no object)
// "delegate" and "moviePlayer" hold the identity (address) of the item and of its
// movie player: the reader reaches them through the object, a VideoMedia's
// moviePlayer() and view, and checks the identities.
// Main thread only.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "stories/MediaController.h"

namespace velmora {

inline constexpr char SHOW_IMAGE_MEDIA[] = "SHOW_IMAGE_MEDIA";
// A file of the story cannot be read (the story goes on without it): {"message"}, the
// text the map's overlay shows the user.
inline constexpr char STORY_CANNOT_BE_PLAYED[] = "STORY_CANNOT_BE_PLAYED";
// The text of that message for a picture, sound, movie or animation file.
std::string unreadableStoryFileMessage(const std::string& what, const std::string& file);
inline constexpr char HIDE_IMAGE_MEDIA[] = "HIDE_IMAGE_MEDIA";
inline constexpr char SHOW_BOOK_THUMBNAIL_MEDIA[] = "SHOW_BOOK_THUMBNAIL_MEDIA";
inline constexpr char HIDE_BOOK_THUMBNAIL_MEDIA[] = "HIDE_BOOK_THUMBNAIL_MEDIA";
inline constexpr char SHOW_VIDEO_MEDIA[] = "SHOW_VIDEO_MEDIA";
inline constexpr char HIDE_VIDEO_MEDIA[] = "HIDE_VIDEO_MEDIA";

class Media : public MediaController {
 public:
  // The plain item of a dictionary (what a paragraph sums the durations of), or
  // nullptr when the dictionary has no "startTime".
  static std::unique_ptr<Media> create(const Value& dictionary, const std::string& bookFolder);

  std::string description() const override { return "Empty media"; }
  // The base item plays nothing: it writes its description to the log.
  void play() override;
  void stop() override;
  void pause() override;
  bool isLoaded() const override { return true; }
  bool isPlaying() const override { return true; }
  bool unload() override { return true; }
  // 10 s for every kind, whatever the dictionary says.
  float duration() const override { return 10.0f; }

  float startTime() const { return startTime_; }  // seconds after the paragraph starts
  const std::string& bookFolder() const { return bookFolder_; }
  const Value& dico() const { return dico_; }

  // YES when the dictionary has a numeric "startTime"; else the warning
  // "Warning no startTime found in Media".
  static bool hasStartTime(const Value& dictionary);
  // The dictionary's "fileRef" when it is a text naming a file inside the book
  // folder; nothing after "Warning no fileRef found in Media" (missing or not a
  // text) or a warning that it leaves the folder.
  static std::optional<std::string> fileRefOf(const Value& dictionary, const std::string& bookFolder);
  // What every kind that plays a file needs: hasStartTime, then fileRefOf.
  static std::optional<std::string> startTimeAndFileRef(const Value& dictionary, const std::string& bookFolder);
  // A required text entry, or nothing after "Warning no <what> found in Media".
  static std::optional<std::string> requiredText(const Value& dictionary, const char* key, const char* what);

 protected:
  Media(const Value& dictionary, std::string bookFolder);

 private:
  float startTime_;
  std::string bookFolder_;
  Value dico_;
};

}  // namespace velmora
