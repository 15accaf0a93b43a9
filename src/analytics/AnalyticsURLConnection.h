#pragma once
// One HTTP request of the analytics client, started on the analytics thread (its
// transfer callbacks arrive on that thread's run loop), its answer handed once to a
// completion handler on a chosen run loop. In dry run every request succeeds at once
// with status 200 and no body, without touching the network.
//
//   create(request, completionLoop, handler)   starts itself
//   cancel()                                   reports a failure without error
//   setDryRun / dryRun                         process-wide switch (a shared instance)
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"

namespace velmora {

class AnalyticsURLConnection : public URLConnectionDelegate,
                               public std::enable_shared_from_this<AnalyticsURLConnection> {
 public:
  // response (none when no answer came), body received since that response, error (none
  // when the transfer finished or was cancelled).
  using CompletionHandler = std::function<void(const std::optional<URLResponse>&, const std::optional<std::string>&,
                                               const std::optional<URLError>&)>;

  static std::shared_ptr<AnalyticsURLConnection> create(URLRequest request, RunLoop& completionLoop,
                                                        CompletionHandler handler);
  static void setDryRun(bool dryRun);
  static bool dryRun();

  ~AnalyticsURLConnection() override;

  void start();   // analytics thread
  void cancel();  // analytics thread

  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override;
  void connectionDidReceiveData(URLConnection&, std::string_view data) override;
  void connectionDidFinishLoading(URLConnection&) override;
  void connectionDidFail(URLConnection&, const URLError& error) override;

  const URLRequest& request() const { return request_; }

 private:
  AnalyticsURLConnection(URLRequest request, RunLoop& completionLoop, CompletionHandler handler);
  void finish(std::optional<URLError> error);

  URLRequest request_;
  std::unique_ptr<URLConnection> connection_;
  std::optional<URLResponse> response_;
  std::optional<std::string> data_;
  std::shared_ptr<RunLoop> completionLoop_;
  CompletionHandler completionHandler_;
  bool finished_ = false;
};

}  // namespace velmora
