#pragma once
// One request whose reply is taken whole, with a bound on its size: the photo-sharing
// requests, and any other short exchange with a content service.
//
// Contents
//   ServiceRequest::Reply     HTTP status and body, or why the request failed
//   ServiceRequest::send      starts a request on the current run loop
//   ServiceRequest::cancel    no completion follows (also on destruction)
//   kServiceReplyLimit        the default bound on a reply, in bytes
//
// The completion runs once on the run loop that sent the request, never inside send(),
// and may destroy the request. A reply larger than its bound (counted decoded, as it
// arrives: a compressed reply is stopped there) or than the transfer's other bounds
// (compressed bytes, framing), a broken or stalled transfer, or no
// request at all (an address that cannot be formed) is a failure; its log line names
// the request's path, never its query, and a server that cannot be reached, stalls or
// trickles is logged at its first failure only (until it replies whole again). An HTTP error status is a reply: the
// body is taken whatever the status.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/URLConnection.h"

namespace velmora {

inline constexpr std::size_t kServiceReplyLimit = 32u << 20;

class ServiceRequest : private URLConnectionDelegate {
 public:
  struct Reply {
    int statusCode = 0;
    std::string body;
    std::optional<std::string> failure;  // set when no reply was received
    bool ok() const { return !failure; }
  };
  using Completion = std::function<void(const Reply&)>;

  // `request` nullopt: fails at the next turn of the loop (the caller logged why).
  static std::unique_ptr<ServiceRequest> send(std::optional<URLRequest> request, Completion completion,
                                              std::size_t maximumBytes = kServiceReplyLimit);
  ~ServiceRequest() override;
  ServiceRequest(const ServiceRequest&) = delete;
  ServiceRequest& operator=(const ServiceRequest&) = delete;

  void cancel();
  bool isRunning() const { return static_cast<bool>(completion_); }

 private:
  ServiceRequest() = default;
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override;
  void connectionDidReceiveOwnedData(URLConnection&, std::string& data) override;
  void connectionDidFinishLoading(URLConnection&) override;
  void connectionDidFail(URLConnection&, const URLError& error) override;
  void fail(const std::string& why, bool logged = true);
  void complete();

  std::unique_ptr<URLConnection> connection_;
  Completion completion_;
  Reply reply_;
  std::string url_;
  std::size_t maximumBytes_ = kServiceReplyLimit;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
