#pragma once
// Keeps the user's settings safe around a story. When the reader opens, a copy of
// every setting is saved and the map takes the stories' look; each paragraph's map
// settings are recorded before they are applied, and put back before the next
// paragraph's; when the reader closes, the recorded values come back, then every
// setting as it was at the opening (whatever its type), the keys that appeared
// during the story are removed, the map takes its own look again and returns to real
// time. The copy and the records are settings entries themselves, so that a story
// interrupted by the end of the process is undone at the next launch
// (restoreSettingsLeftByInterruptedStory).
//
// Settings keys of its own:
//   modifiedLiveObservationSettings   the copy taken at the opening (removed at the closing)
//   bookReaderModifiedDefaults        key -> value before the present paragraph changed it
//   bookReaderAddedDefaults           keys the present paragraph set that had no value before
// Left as the story leaves them: the reader's bookmarks ("playedParagraphIndex_book...")
// and what background services keep ("LastUpdateCheckingDate_...",
// "VelmoraShareImageCacheIsCoherent").
//
//   rememberLiveObservationSettings   the copy (a copy left over is put back first), then
//                                     the "storiesAppearance" theme, at once
//   setValue(value, key)              records the key's present value (or its absence), sets the new one
//   clearModifiedSettings             puts the recorded values back, removes the added keys
//   restoreLiveObservationSettings    clearModifiedSettings, the copy put back, its theme
//                                     reloaded, real time
//   restoreSettingsLeftByInterruptedStory   at launch: the same without theme nor time
//                                     (the map is not made yet and starts in real time)
// Every change goes through the settings store, so its observers hear each key that
// changes. Main thread only.
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace velmora {

inline constexpr char kModifiedLiveObservationSettings[] = "modifiedLiveObservationSettings";
inline constexpr char kBookReaderModifiedDefaults[] = "bookReaderModifiedDefaults";
inline constexpr char kBookReaderAddedDefaults[] = "bookReaderAddedDefaults";
inline constexpr char kStoriesAppearanceTheme[] = "storiesAppearance";

class BookSettingsManager {
 public:
  BookSettingsManager() = delete;

  static void rememberLiveObservationSettings();
  static void setValue(const Value& value, std::string_view key);
  static void clearModifiedSettings();
  static void restoreLiveObservationSettings();
  // True when a copy was left by a story that never closed, and was put back.
  static bool restoreSettingsLeftByInterruptedStory();

  // Whether a key is left as the story leaves it (bookmarks, background services' keys).
  static bool outlivesStories(std::string_view key);

 private:
  static void putBackCopy(bool reloadTheme);
};

}  // namespace velmora
