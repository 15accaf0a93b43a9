/*
 * Passes a single token along a queue of requesters in order of arrival. The holder stays at the
 * head of the queue until it releases the token, so an empty queue means nothing waits or
 * transfers. Joining and leaving both go through the same granting loop and bring the two
 * application switches into line.
 */
#include "content/FileDownloadArbiter.h"

#include <algorithm>

#include "platform/foundation/SharedInstances.h"

namespace velmora {

FileDownloadArbiter& FileDownloadArbiter::sharedArbiter() {
  static std::atomic<FileDownloadArbiter*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new FileDownloadArbiter(); });
}

bool FileDownloadArbiter::isQueued(const FileDownloadTokenRequester& requester) const {
  return std::find(queue_.begin(), queue_.end(), &requester) != queue_.end();
}

void FileDownloadArbiter::requiresAccessToken(FileDownloadTokenRequester& requester) {
  if (holder_ == &requester || isQueued(requester)) return;
  queue_.push_back(&requester);
  updateSwitches();
  grantIfFree();
}

void FileDownloadArbiter::releasesAccessToken(FileDownloadTokenRequester& requester) {
  auto it = std::find(queue_.begin(), queue_.end(), &requester);
  if (it == queue_.end()) return;
  queue_.erase(it);
  if (holder_ == &requester) holder_ = nullptr;
  grantIfFree();
  // After the grant, not before: when A releases with B waiting, holder_ is normally B already, so
  // the activity indicator stays on between the two transfers.
  updateSwitches();
}

void FileDownloadArbiter::grantIfFree() {
  // A requester may give the token back inside obtainsAccessToken, and others may join
  // meanwhile: the outermost call hands the token on until someone keeps it.
  if (granting_) return;
  granting_ = true;
  while (!holder_ && !queue_.empty()) {
    holder_ = queue_.front();
    updateSwitches();
    holder_->obtainsAccessToken();
  }
  granting_ = false;
}

void FileDownloadArbiter::updateSwitches() {
  if (queue_.empty()) {
    idleTimerOff_.release();
  } else if (!idleTimerOff_.holds()) {
    idleTimerOff_ = ui::SwitchHold(ui::ApplicationSwitch::IdleTimerDisabled);
  }
  if (!holder_) {
    networkActivity_.release();
  } else if (!networkActivity_.holds()) {
    networkActivity_ = ui::SwitchHold(ui::ApplicationSwitch::NetworkActivityIndicator);
  }
}

}  // namespace velmora
