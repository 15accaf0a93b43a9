/*
 * Holds the featured and recent lists in memory as optional arrays, where an absent value marks a
 * list that must not be written back. The add methods look for a match before they insert, and
 * featuring an object also takes it out of the recent list. Add calls that change something and
 * both delete calls end in saveFeaturedAndRecentObjects, which writes the lists before it posts,
 * so listeners that read them back see the new state.
 */
#include "catalogues/FavoritesCatalog.h"

#include "catalogues/RootCatalog.h"
#include "formats/RecordFile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

// The accessors return references, so an absent list needs an array that outlives the call.
const Value::Array kEmpty;

std::optional<Value::Array> loadList(const std::string& path) {
  if (!fileSize(path)) return Value::Array();  // no file yet: an empty list
  Result<Value> list = readPropertyListFile(path, 16u << 20);
  if (!list.ok() || !list.value().isArray()) {
    logLine("WARNING: %s is not a list of objects; it is left unchanged", path.c_str());
    return std::nullopt;
  }
  return list.value().array();
}

// Same object: equal kinds and equal indexes read as unsigned 32-bit numbers.
bool sameKindAndIndex(const Value& a, const Value& b) {
  // The cast makes a stored -1 and a stored 4294967295 the same index.
  return a["objectKind"].string() == b["objectKind"].string() &&
         static_cast<uint32_t>(a["index"].toInteger()) == static_cast<uint32_t>(b["index"].toInteger());
}

// Featuring an online ("W") result compares names: its index is a name code.
bool sameForFeaturing(const Value& entry, const Value& other) {
  // Only the first argument's kind picks the rule, so callers pass the new entry first and the
  // stored one second.
  if (entry["objectKind"].string() == "W") return entry["name"].string() == other["name"].string();
  return sameKindAndIndex(entry, other);
}

}  // namespace

FavoritesCatalog& FavoritesCatalog::sharedCatalog() {
  static std::atomic<FavoritesCatalog*> s{nullptr};
  return SharedInstances::obtain(
      s, [] { return new FavoritesCatalog(Paths::documents(), &NotificationCenter::defaultCenter()); });
}

FavoritesCatalog::FavoritesCatalog(std::string documentsFolder, NotificationCenter* center)
    : documents_(std::move(documentsFolder)), center_(center) {
  loadFeaturedAndRecentObjects();
}

Value FavoritesCatalog::catalogContentForKey(const std::string& key) {
  return catalogEntry(key, {{"Favorites", "Featured", true}, {"Recent", "Recent", true}}, "FavoritesCatalog");
}

// Replaces both lists in memory without posting. A list that was absent becomes usable again once
// its file can be read.
void FavoritesCatalog::loadFeaturedAndRecentObjects() {
  featured_ = loadList(featuredListPath());
  recent_ = loadList(recentListPath());
}

void FavoritesCatalog::saveFeaturedAndRecentObjects() {
  makeDirectories(documents_);
  // An empty list is still present and gets written, which is how deleting the last entry reaches
  // the file.
  if (featured_) (void)writePropertyListFile(featuredListPath(), Value(*featured_));
  if (recent_) (void)writePropertyListFile(recentListPath(), Value(*recent_));
  if (center_) center_->post(FEATURED_OBJECT_LIST_HAS_CHANGED, this);
}

void FavoritesCatalog::addObjectToRecent(const Value& entry) {
  if (!recent_) return;
  // An object already featured is not listed as recent too. One already in the recent list keeps
  // its place instead of moving to the front.
  if (featured_)
    for (const Value& f : *featured_)
      if (sameKindAndIndex(entry, f)) return;
  for (const Value& r : *recent_)
    if (sameKindAndIndex(entry, r)) return;
  recent_->insert(recent_->begin(), entry);
  // Each call adds one entry, so removing one is enough: 40 entries grow to 41 and drop back to
  // 40, losing the oldest.
  if (recent_->size() > kMaximumRecentObjects) recent_->pop_back();
  saveFeaturedAndRecentObjects();
}

void FavoritesCatalog::addObjectToFeatured(const Value& entry) {
  if (!featured_) return;
  for (const Value& f : *featured_)
    if (sameForFeaturing(entry, f)) return;
  if (recent_) {
    for (auto it = recent_->begin(); it != recent_->end(); ++it) {
      if (sameForFeaturing(entry, *it)) {
        // Erasing invalidates the iterator, so the loop has to stop here.
        recent_->erase(it);
        break;
      }
    }
  }
  featured_->insert(featured_->begin(), entry);
  saveFeaturedAndRecentObjects();
}

void FavoritesCatalog::deleteObjectFromFeatured(uint32_t position) {
  if (featured_ && position < featured_->size()) featured_->erase(featured_->begin() + position);
  saveFeaturedAndRecentObjects();
}

void FavoritesCatalog::deleteObjectFromRecent(uint32_t position) {
  if (recent_ && position < recent_->size()) recent_->erase(recent_->begin() + position);
  saveFeaturedAndRecentObjects();
}

const Value::Array& FavoritesCatalog::featuredObjects() const { return featured_ ? *featured_ : kEmpty; }
const Value::Array& FavoritesCatalog::recentObjects() const { return recent_ ? *recent_ : kEmpty; }

}  // namespace velmora
