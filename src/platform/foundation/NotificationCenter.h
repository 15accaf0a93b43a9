#pragma once
// Named notifications, delivered synchronously to the observers of a centre.
//
// Contents
//   Notification                      name, sender object, user info (a Value)
//   NotificationCenter::defaultCenter the process-wide centre
//   NotificationCenter                private centres (e.g. the settings store's)
//   NotificationCenter::addObserver   by name (or every name) and optional sender
//   NotificationCenter::post          calls the matching observers before returning
//   ObserverToken                     RAII registration: destroying or reset() removes it
//
// Posting is allowed from any thread; observers run on the posting thread, in the
// order they were added. An observer added during a post is not called by that
// post; one removed during a post is not called afterwards. Removing (on one
// thread) waits for a call of that observer running on another thread to finish,
// so once reset() returns the observer's callback is not running and never will
// run again; removing from inside its own callback does not wait.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace velmora {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, compared by identity only
  Value userInfo;                // null when none
};

class ObserverToken;

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();
  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Calls callback for every notification named `name` ("" = any name) whose
  // sender is `object` (nullptr = any sender). Keep the token: dropping it removes
  // the observer.
  [[nodiscard]] ObserverToken addObserver(std::string name, const void* object, Callback callback);

  void post(std::string_view name, const void* object = nullptr, Value userInfo = Value());
  void post(const Notification& notification);

  std::size_t observerCount() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

class ObserverToken {
 public:
  ObserverToken() = default;
  ObserverToken(ObserverToken&& other) noexcept;
  ObserverToken& operator=(ObserverToken&& other) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken() { reset(); }
  // Removes the observer (nothing when empty or already removed).
  void reset();
  bool active() const { return id_ != 0; }

 private:
  friend class NotificationCenter;
  ObserverToken(std::weak_ptr<NotificationCenter::Impl> center, std::uint64_t id)
      : center_(std::move(center)), id_(id) {}
  std::weak_ptr<NotificationCenter::Impl> center_;
  std::uint64_t id_ = 0;
};

}  // namespace velmora
