/*
 * Keeps observers in a list and calls the matching ones on the posting thread. Two kinds of lock
 * are at work: the list mutex is held only to read or change the list, and each entry's own mutex
 * is held while its callback runs. A post copies the matching entries first and calls them with
 * the list unlocked, so callbacks may add, remove or post. Tokens refer to the list weakly and may
 * outlive the centre.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace velmora {

namespace {
// One registration, shared between the list and any post under way, so it stays alive when removed
// in the middle of a call.
struct Entry {
  std::uint64_t id;
  std::string name;
  const void* object;
  NotificationCenter::Callback callback;
  // Held while the callback runs; removal takes it to wait for a running call.
  // Recursive so that an observer may remove itself (or post again) from its callback.
  std::recursive_mutex callMutex;
  bool removed = false;  // guarded by callMutex
};
}  // namespace

struct NotificationCenter::Impl {
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Entry>> entries;
  // Starts at 1 because an id of 0 marks an empty token.
  std::uint64_t nextId = 1;

  void remove(std::uint64_t id) {
    std::shared_ptr<Entry> entry;
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
      if (it == entries.end()) return;
      entry = *it;
      entries.erase(it);
    }
    // The list mutex is already released here. Waiting with it held would deadlock with a running
    // callback that adds an observer or posts.
    std::lock_guard<std::recursive_mutex> call(entry->callMutex);
    // Stops posts that copied this entry before it left the list.
    entry->removed = true;
  }
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter& c = *new NotificationCenter;
  return c;
}

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::addObserver(std::string name, const void* object, Callback callback) {
  auto entry = std::make_shared<Entry>();
  entry->name = std::move(name);
  entry->object = object;
  entry->callback = std::move(callback);
  std::lock_guard<std::mutex> lock(impl_->mutex);
  entry->id = impl_->nextId++;
  impl_->entries.push_back(entry);
  return ObserverToken(impl_, entry->id);
}

void NotificationCenter::post(std::string_view name, const void* object, Value userInfo) {
  Notification n;
  n.name = std::string(name);
  n.object = object;
  n.userInfo = std::move(userInfo);
  post(n);
}

void NotificationCenter::post(const Notification& n) {
  std::vector<std::shared_ptr<Entry>> matching;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& e : impl_->entries) {
      if (!e->name.empty() && e->name != n.name) continue;
      // A null object in the entry matches any sender, but a post without a sender reaches only
      // such entries.
      if (e->object && e->object != n.object) continue;
      matching.push_back(e);
    }
  }
  for (const auto& e : matching) {
    std::lock_guard<std::recursive_mutex> call(e->callMutex);
    if (e->removed || !e->callback) continue;
    e->callback(n);
  }
}

std::size_t NotificationCenter::observerCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->entries.size();
}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept : center_(std::move(other.center_)), id_(other.id_) {
  // Moving empties the weak pointer but not the id, which must be cleared for the source to read
  // as inactive.
  other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
  if (this != &other) {
    // The registration held so far is removed first; otherwise it would stay in the list with no
    // token to remove it.
    reset();
    center_ = std::move(other.center_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void ObserverToken::reset() {
  if (id_ == 0) return;
  // When the centre is gone its list went with it, and only the token is cleared.
  if (auto center = center_.lock()) center->remove(id_);
  center_.reset();
  id_ = 0;
}

}  // namespace velmora
