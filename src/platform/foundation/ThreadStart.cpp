/*
 * Starts threads and turns a failure to start into a returned message instead of an exception.
 * Before each start it consults a process-wide list of refused purposes, which RefusedThreadStarts
 * objects add to and take from under one mutex; an atomic count mirrors the list's size so that
 * starts skip the lock while it is empty.
 */
#include "platform/foundation/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace velmora {
namespace {

std::mutex& refusalMutex() {
  static std::mutex& mutex = *new std::mutex;
  return mutex;
}
std::vector<std::string>& refusedPurposes() {
  static std::vector<std::string>& purposes = *new std::vector<std::string>;
  return purposes;
}
std::atomic<int> refusalCount{0};  // of refusedPurposes(): none, the common case, takes no lock

bool refused(std::string_view purpose) {
  if (refusalCount.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(refusalMutex());
  const std::vector<std::string>& purposes = refusedPurposes();
  return std::any_of(purposes.begin(), purposes.end(),
                     [purpose](const std::string& p) { return p.empty() || p == purpose; });
}

}  // namespace

std::optional<std::string> startThread(std::string_view purpose, std::function<void()> work, std::thread* keep) {
  try {
    // What std::thread throws at the limit: the refusal of a test reads like the real one.
    if (refused(purpose)) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    std::thread thread(std::move(work));
    // keep must not already hold a joinable thread: move-assigning over one calls std::terminate.
    if (keep)
      *keep = std::move(thread);
    else
      thread.detach();
    return std::nullopt;
  } catch (const std::exception& e) {  // std::system_error, or std::bad_alloc for its state
    return std::string(e.what());
  }
}

RefusedThreadStarts::RefusedThreadStarts(std::string purpose) : purpose_(std::move(purpose)) {
  std::lock_guard<std::mutex> lock(refusalMutex());
  refusedPurposes().push_back(purpose_);
  // Stored while the mutex is held, so the count matches the list whenever the lock is free.
  refusalCount.store(static_cast<int>(refusedPurposes().size()), std::memory_order_release);
}

RefusedThreadStarts::~RefusedThreadStarts() {
  std::lock_guard<std::mutex> lock(refusalMutex());
  std::vector<std::string>& purposes = refusedPurposes();
  // Erases one entry only: with two refusals of the same purpose alive, the first to go leaves the
  // other in force.
  purposes.erase(std::find(purposes.begin(), purposes.end(), purpose_));
  refusalCount.store(static_cast<int>(purposes.size()), std::memory_order_release);
}

}  // namespace velmora
