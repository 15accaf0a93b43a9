/*
 * Brackets a story with an undo log kept in the settings store itself. Two layers of state are
 * involved: a full copy taken at the opening, and a per-paragraph record of old values and of keys
 * that had none. setValue fills the record, clearModifiedSettings replays and empties it, and
 * putBackCopy then brings the whole store back to the copy. The record is replayed before the
 * copy, because it was taken under the stories' theme and may hold that theme's values.
 */
#include "stories/BookSettingsManager.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/MapAppearanceProxy.h"

namespace velmora {

namespace {

// The loops that restore skip these keys, so that replaying a record can't overwrite or delete the
// bookkeeping it is read from.
bool isOwnKey(std::string_view key) {
  return key == kModifiedLiveObservationSettings || key == kBookReaderModifiedDefaults ||
         key == kBookReaderAddedDefaults;
}

bool sameValue(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return numberEquals(a, b);
  return a == b;
}

}  // namespace

// The first two are prefixes, so "playedParagraphIndex_book7" matches; the last must match whole.
// putBackCopy leaves such keys alone both when it writes and when it removes.
bool BookSettingsManager::outlivesStories(std::string_view key) {
  return key.starts_with("playedParagraphIndex_book") || key.starts_with("LastUpdateCheckingDate_") ||
         key == "VelmoraShareImageCacheIsCoherent";
}

void BookSettingsManager::rememberLiveObservationSettings() {
  SettingsManager& settings = SettingsManager::sharedManager();
  // A copy still there belongs to a story that never closed: what it saved comes back
  // first, so that the new copy is of the user's own settings.
  if (settings.objectForKey(kModifiedLiveObservationSettings).isDictionary()) {
    logLine("BookSettingsManager: settings of an unfinished story put back before a new one opens");
    clearModifiedSettings();
    putBackCopy(true);
  }
  Value::Dictionary copy = settings.dictionaryRepresentation();
  // A copy holding these entries would carry old bookkeeping inside the new one.
  for (const char* own : {kModifiedLiveObservationSettings, kBookReaderModifiedDefaults, kBookReaderAddedDefaults})
    copy.remove(own);
  // Stored before the theme loads: loading writes settings, and a later copy would take the
  // stories' look for the user's.
  settings.setObject(kModifiedLiveObservationSettings, Value(std::move(copy)));
  MapAppearanceProxy::sharedProxy().loadAppearanceTheme(kStoriesAppearanceTheme);
}

// Only the first change of a key since the last clearModifiedSettings is recorded. With a value of
// 1, setting 2 and then 3 leaves 1 in the record, and 1 is what comes back.
void BookSettingsManager::setValue(const Value& value, std::string_view key) {
  SettingsManager& settings = SettingsManager::sharedManager();
  if (key.empty() || isOwnKey(key)) {
    logLine("BookSettingsManager: a story may not set \"%.*s\"", int(key.size()), key.data());
    return;
  }
  Value::Dictionary modified = settings.objectForKey(kBookReaderModifiedDefaults).dictionary();
  Value::Array added = settings.objectForKey(kBookReaderAddedDefaults).array();
  // Both lists count. A key that had no value is only in the added list, and at its second setting
  // it holds the story's value, which would otherwise be recorded as the user's.
  const bool recorded = modified.contains(key) ||
                        std::any_of(added.begin(), added.end(), [&](const Value& k) { return k.string() == key; });
  // The value the user had comes back, not one an earlier setting of the paragraph made.
  if (!recorded) {
    Value present = settings.objectForKey(key);
    if (present.isNull())
      added.emplace_back(std::string(key));
    else
      modified.set(key, std::move(present));
  }
  settings.setObject(key, value);
  settings.setObject(kBookReaderModifiedDefaults, Value(std::move(modified)));
  settings.setObject(kBookReaderAddedDefaults, Value(std::move(added)));
}

void BookSettingsManager::clearModifiedSettings() {
  SettingsManager& settings = SettingsManager::sharedManager();
  const Value modified = settings.objectForKey(kBookReaderModifiedDefaults);
  const Value added = settings.objectForKey(kBookReaderAddedDefaults);
  if (modified.isNull() && added.isNull()) return;
  for (const auto& [key, value] : modified.dictionary())
    if (!isOwnKey(key)) settings.setObject(key, value);
  for (const Value& key : added.array())
    if (key.isString() && !key.string().empty() && !isOwnKey(key.string())) settings.setObject(key.string(), Value());
  // Dropped last, so that an interruption half way leaves the records to be replayed.
  settings.removeObjectForKey(kBookReaderModifiedDefaults);
  settings.removeObjectForKey(kBookReaderAddedDefaults);
}

// Makes the store equal to the copy, apart from the keys skipped below. With a copy of A = 1 and a
// store of A = 2, B = 5, the first loop sets A to 1 and the second removes B.
void BookSettingsManager::putBackCopy(bool reloadTheme) {
  SettingsManager& settings = SettingsManager::sharedManager();
  const Value copy = settings.objectForKey(kModifiedLiveObservationSettings);
  if (copy.isDictionary()) {
    if (reloadTheme) {
      // The map's own look first: loading a theme writes the item-visibility
      // settings, which the copy then puts back as the user had them.
      MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
      const Value& theme = copy[kSelectedMapAppearanceKey];
      if (!theme.isString() || !appearance.loadAppearanceTheme(theme.string())) appearance.loadDefaultTheme();
    }
    for (const auto& [key, value] : copy.dictionary()) {
      if (isOwnKey(key) || outlivesStories(key)) continue;
      // Equal values are not written again, which spares their observers a needless call.
      if (!sameValue(settings.objectForKey(key), value)) settings.setObject(key, value);
    }
    for (const std::string& key : settings.dictionaryRepresentation().keys()) {
      if (isOwnKey(key) || outlivesStories(key) || copy.dictionary().contains(key)) continue;
      settings.setObject(key, Value());  // removes the key and tells its observers
    }
  } else if (!copy.isNull()) {
    logLine("BookSettingsManager: the saved settings are not a dictionary; nothing to put back");
  }
  // Removed even when unusable; left in place, it would make the next launch report an unfinished
  // story.
  settings.removeObjectForKey(kModifiedLiveObservationSettings);
}

void BookSettingsManager::restoreLiveObservationSettings() {
  clearModifiedSettings();
  putBackCopy(true);
  TimeManager::sharedManager().setAsRealTime();
}

// Any one of the three entries is enough: records without a copy are still replayed, and
// putBackCopy then has nothing to write.
bool BookSettingsManager::restoreSettingsLeftByInterruptedStory() {
  SettingsManager& settings = SettingsManager::sharedManager();
  if (settings.objectForKey(kModifiedLiveObservationSettings).isNull() &&
      settings.objectForKey(kBookReaderModifiedDefaults).isNull() &&
      settings.objectForKey(kBookReaderAddedDefaults).isNull())
    return false;
  logLine("BookSettingsManager: a story did not close; the settings it changed are put back");
  clearModifiedSettings();
  putBackCopy(false);
  return true;
}

}  // namespace velmora
