#pragma once
// The user's featured (favourite) objects and recently viewed objects: two short
// lists of entry dictionaries {objectKind, index, name or locName, ...}, newest
// first, kept in featureObjectList.xml and recentObjectList.xml of the Documents
// folder. Every change writes both files (each through a temporary file and a
// rename, so a crash mid-write keeps the previous list) and posts
// FEATURED_OBJECT_LIST_HAS_CHANGED.
//
// Contents
//   FavoritesCatalog::sharedCatalog        Documents folder, default centre
//   catalogContentForKey                   rows "Favorites", "Recent"
//   addObjectToRecent / addObjectToFeatured / deleteObjectFrom*
//   featuredObjects / recentObjects        the live lists
//
// A list whose file exists but can't be read stays absent: additions to it are
// ignored and the damaged file is left as it is. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace velmora {

class NotificationCenter;

inline constexpr char FEATURED_OBJECT_LIST_HAS_CHANGED[] = "FEATURED_OBJECT_LIST_HAS_CHANGED";

class FavoritesCatalog {
 public:
  static constexpr std::size_t kMaximumRecentObjects = 40;

  static FavoritesCatalog& sharedCatalog();
  // Loads both lists from `documentsFolder`; notifications go to `center` (none when null).
  FavoritesCatalog(std::string documentsFolder, NotificationCenter* center);

  static Value catalogContentForKey(const std::string& key);

  void loadFeaturedAndRecentObjects();
  void saveFeaturedAndRecentObjects();

  void addObjectToRecent(const Value& entry);
  void addObjectToFeatured(const Value& entry);
  // Removes the entry at `position` when there is one; saves in every case.
  void deleteObjectFromFeatured(uint32_t position);
  void deleteObjectFromRecent(uint32_t position);

  // The live lists (empty when absent).
  const Value::Array& featuredObjects() const;
  const Value::Array& recentObjects() const;
  bool hasFeaturedList() const { return featured_.has_value(); }
  bool hasRecentList() const { return recent_.has_value(); }

  std::string featuredListPath() const { return documents_ + "/featureObjectList.xml"; }
  std::string recentListPath() const { return documents_ + "/recentObjectList.xml"; }

 private:
  std::string documents_;
  NotificationCenter* center_;
  std::optional<Value::Array> featured_;
  std::optional<Value::Array> recent_;
};

}  // namespace velmora
