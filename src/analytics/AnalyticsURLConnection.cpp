#include "analytics/AnalyticsURLConnection.h"

#include "analytics/AnalyticsThread.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {
namespace {

// The switch goes with the other shared instances (the client that turned it on among
// them): a client made afresh talks to the network again.
std::atomic<bool>& dryRunSwitch() {
  static std::atomic<std::atomic<bool>*> slot{nullptr};
  return SharedInstances::obtain(slot, [] { return new std::atomic<bool>(false); });
}

}  // namespace

void AnalyticsURLConnection::setDryRun(bool dryRun) { dryRunSwitch().store(dryRun); }
bool AnalyticsURLConnection::dryRun() { return dryRunSwitch().load(); }

AnalyticsURLConnection::AnalyticsURLConnection(URLRequest request, RunLoop& completionLoop, CompletionHandler handler)
    : request_(std::move(request)), completionLoop_(completionLoop.shared()), completionHandler_(std::move(handler)) {}

AnalyticsURLConnection::~AnalyticsURLConnection() = default;

std::shared_ptr<AnalyticsURLConnection> AnalyticsURLConnection::create(URLRequest request, RunLoop& completionLoop,
                                                                       CompletionHandler handler) {
  std::shared_ptr<AnalyticsURLConnection> connection(
      new AnalyticsURLConnection(std::move(request), completionLoop, std::move(handler)));
  // The connection lives until its start has run, and then as long as its owner keeps it.
  analyticsThread().post([connection] { connection->start(); });
  return connection;
}

void AnalyticsURLConnection::start() {
  if (finished_ || connection_) return;
  if (dryRun()) {
    URLResponse ok;
    ok.statusCode = 200;
    response_ = ok;
    data_ = std::string();
    finish(std::nullopt);
    return;
  }
  connection_ = URLConnection::start(request_, this);
}

void AnalyticsURLConnection::cancel() {
  if (finished_) return;
  data_.reset();
  if (connection_) connection_->cancel();
  finish(std::nullopt);
}

void AnalyticsURLConnection::connectionDidReceiveResponse(URLConnection&, const URLResponse& response) {
  response_ = response;
  data_.reset();
}

void AnalyticsURLConnection::connectionDidReceiveData(URLConnection&, std::string_view data) {
  if (!data_) data_ = std::string();
  data_->append(data);
}

void AnalyticsURLConnection::connectionDidFinishLoading(URLConnection&) { finish(std::nullopt); }

void AnalyticsURLConnection::connectionDidFail(URLConnection&, const URLError& error) { finish(error); }

void AnalyticsURLConnection::finish(std::optional<URLError> error) {
  if (finished_) return;
  finished_ = true;
  // The platform connection goes after this callback returns, on this thread.
  if (connection_) {
    std::shared_ptr<URLConnection> ending(connection_.release());
    analyticsThread().post([ending] {});
  }
  CompletionHandler handler = std::move(completionHandler_);
  completionHandler_ = nullptr;
  if (!handler) return;
  completionLoop_->post([handler = std::move(handler), response = response_, data = data_, error = std::move(error)] {
    handler(response, data, error);
  });
}

}  // namespace velmora
