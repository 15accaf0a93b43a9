#pragma once
// The observer list that long-lived managers keep instead of a notification centre.
//
// Contents
//   ObserverList<Observer>::addObserver      appends (the same observer may appear twice)
//   ObserverList<Observer>::removeObserver   waits briefly for a running walk, removes one entry
//   ObserverList<Observer>::dispatch         calls every observer in registration order
//   ObserverList<Observer>::isDispatching / count / contains
//
// Observers are non-owning pointers: the list never keeps one alive, and an observer
// removes itself before it is destroyed (in its destructor).
//
// The walk goes by index and reads the count again before every step: an observer
// added during a walk is called later in the same walk, and when an entry before
// the current position is removed during the walk, the entry that moves into its
// place is skipped this time (an observer removing itself makes the next one miss
// the walk). The whole walk holds a recursive lock, so removals and additions from
// other threads wait for it, while those made by callbacks on the walking thread go
// through. removeObserver first pauses up to ten times 100 microseconds while a walk
// is running (so an observer removing itself from its callback returns after about
// 1 ms), then removes the first matching entry under the lock.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

template <class Observer>
class ObserverList {
 public:
  void addObserver(Observer* observer) {
    // Locked so that an addition from another thread cannot reallocate the array under a walk.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    observers_.push_back(observer);
  }

  void removeObserver(Observer* observer) {
    for (int pauses = 0; pauses < 10 && dispatching_.load() > 0; ++pauses)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
      if (*it == observer) {
        observers_.erase(it);
        return;
      }
    }
  }

  // Calls callback(observer) for each entry, as described above.
  template <class Callback>
  void dispatch(Callback&& callback) {
    dispatching_.fetch_add(1);
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      for (std::size_t i = 0; i < observers_.size();) {
        Observer* observer = observers_[i];
        ++i;
        callback(observer);
      }
    }
    dispatching_.fetch_sub(1);
  }

  // True while a walk runs (a nested walk counts until the outer one ends).
  bool isDispatching() const { return dispatching_.load() > 0; }

  std::size_t count() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return observers_.size();
  }

  bool contains(const Observer* observer) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (Observer* o : observers_)
      if (o == observer) return true;
    return false;
  }

 private:
  mutable std::recursive_mutex mutex_;
  std::vector<Observer*> observers_;
  std::atomic<int> dispatching_{0};
};

}  // namespace velmora
