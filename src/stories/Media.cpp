/*
 * Holds the entries common to the media items and the checks a kind's factory runs on its
 * dictionary before it constructs anything. A failed check logs a warning and returns an empty
 * result, which the factories here turn into a null item.
 */
#include "stories/Media.h"

#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Log.h"
#include "stories/BookFolder.h"

namespace velmora {

// The whole dictionary is kept in dico_ besides the start time. The constructor does not check
// "startTime" itself: create() does so beforehand through hasStartTime().
Media::Media(const Value& dictionary, std::string bookFolder)
    : startTime_(float(dictionary["startTime"].toDouble())), bookFolder_(std::move(bookFolder)), dico_(dictionary) {}

std::unique_ptr<Media> Media::create(const Value& dictionary, const std::string& bookFolder) {
  if (!hasStartTime(dictionary)) return nullptr;
  return std::unique_ptr<Media>(new Media(dictionary, bookFolder));
}

bool Media::hasStartTime(const Value& dictionary) {
  if (dictionary["startTime"].isNumber()) return true;
  logLine("Warning no startTime found in Media");
  return false;
}

// The key is looked up, while what is only the wording of the warning: a thumbnail passes
// "bookReference" and "book reference".
std::optional<std::string> Media::requiredText(const Value& dictionary, const char* key, const char* what) {
  const Value& value = dictionary[key];
  if (value.isString()) return value.string();
  logLine("Warning no %s found in Media", what);
  return std::nullopt;
}

std::optional<std::string> Media::fileRefOf(const Value& dictionary, const std::string& bookFolder) {
  auto fileRef = requiredText(dictionary, "fileRef", "fileRef");
  // The short circuit keeps a missing entry from reaching the path check. The path found is used
  // only as a test; the caller gets the reference as the dictionary writes it.
  if (!fileRef || !bookFilePath(bookFolder, *fileRef, "fileRef")) return std::nullopt;
  return fileRef;
}

std::optional<std::string> Media::startTimeAndFileRef(const Value& dictionary, const std::string& bookFolder) {
  if (!hasStartTime(dictionary)) return std::nullopt;
  return fileRefOf(dictionary, bookFolder);
}

void Media::play() { debugLine("story media plays: %s", description().c_str()); }
void Media::stop() { debugLine("story media stops: %s", description().c_str()); }
void Media::pause() { debugLine("story media pauses: %s", description().c_str()); }

std::string unreadableStoryFileMessage(const std::string& what, const std::string& file) {
  return "This story's " + what + " \"" + file + "\" cannot be read: the story goes on without it.";
}

}  // namespace velmora
