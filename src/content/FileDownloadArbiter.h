#pragma once
// The transfer queue: one file transfer at a time across the whole program, first come
// first served, and the credentials the content server's queries carry.
//
// Contents
//   FileDownloadTokenRequester            obtainsAccessToken: the requester's turn has come
//   FileDownloadArbiter::sharedArbiter    the one queue, created on first use
//   requiresAccessToken / releasesAccessToken
//   holder / queueLength / isQueued       what the queue holds now
//   UIIDKey / securityKey                 the device key and the key of its credentials
//
// The queue does not own its requesters: a requester leaves it (releasesAccessToken)
// before it goes away. While anything waits or transfers the idle timer is off and, while
// a requester holds the token, the network activity indicator is on; both come back
// when the queue empties. Main thread only.
#include <cstddef>
#include <deque>

#include "content/share/VelmoraShareCrypto.h"
#include "platform/ui/ApplicationSwitches.h"

namespace velmora {

class FileDownloadTokenRequester {
 public:
  virtual ~FileDownloadTokenRequester() = default;
  // Sent once, when the requester becomes the holder of the token.
  virtual void obtainsAccessToken() = 0;
};

class FileDownloadArbiter {
 public:
  static FileDownloadArbiter& sharedArbiter();

  // Queues the requester (once: a requester already waiting or holding is left where
  // it is); when nobody holds the token the head of the queue gets it at once.
  void requiresAccessToken(FileDownloadTokenRequester& requester);
  // The holder gives the token back and the next in line gets it; a waiting requester
  // leaves the queue; anyone else changes nothing.
  void releasesAccessToken(FileDownloadTokenRequester& requester);

  const FileDownloadTokenRequester* holder() const { return holder_; }
  std::size_t queueLength() const { return queue_.size(); }  // the holder included
  bool isQueued(const FileDownloadTokenRequester& requester) const;

  const std::string& UIIDKey() const { return serverCrypto_.UIIDKey(); }
  std::string securityKey() const { return serverCrypto_.securityKey(); }

 private:
  FileDownloadArbiter() = default;
  void grantIfFree();
  void updateSwitches();

  std::deque<FileDownloadTokenRequester*> queue_;  // the holder at the head
  FileDownloadTokenRequester* holder_ = nullptr;
  bool granting_ = false;
  VelmoraShareCrypto serverCrypto_;
  ui::SwitchHold idleTimerOff_;
  ui::SwitchHold networkActivity_;
};

}  // namespace velmora
