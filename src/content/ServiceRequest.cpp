#include "content/ServiceRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {

namespace {
// Whose failures these are, for the log's once-only lines (the look-ups of other services at
// the same server say their own).
constexpr const char* kRequester = "ServiceRequest";
}  // namespace

std::unique_ptr<ServiceRequest> ServiceRequest::send(std::optional<URLRequest> request, Completion completion,
                                                     std::size_t maximumBytes) {
  std::unique_ptr<ServiceRequest> self(new ServiceRequest());
  self->completion_ = std::move(completion);
  self->maximumBytes_ = maximumBytes;
  if (!request) {
    std::weak_ptr<bool> alive = self->alive_;
    ServiceRequest* raw = self.get();
    RunLoop::current().post([alive, raw] {
      if (alive.lock()) raw->complete();
    });
    self->reply_.failure = "no address";
    return self;
  }
  self->url_ = request->url;
  // Bounded as it arrives, decoded: a compressed reply is stopped at the bound.
  request->maximumBodyBytes = maximumBytes;
  self->connection_ = URLConnection::start(std::move(*request), self.get());
  return self;
}

ServiceRequest::~ServiceRequest() { cancel(); }

void ServiceRequest::cancel() {
  completion_ = nullptr;
  if (connection_) connection_->cancel();
}

void ServiceRequest::connectionDidReceiveResponse(URLConnection&, const URLResponse& response) {
  reply_.statusCode = response.statusCode;
  if (response.expectedContentLength > static_cast<long long>(maximumBytes_))
    fail("a reply of " + std::to_string(response.expectedContentLength) + " bytes is larger than allowed");
}

void ServiceRequest::connectionDidReceiveOwnedData(URLConnection&, std::string& data) {
  appendTaking(reply_.body, data);
}

void ServiceRequest::connectionDidFinishLoading(URLConnection&) {
  // Only a whole reply says the server answers: one that began and then stalled or trickled
  // is no reply, and its failures are said once.
  noteServerAnswered(url_, kRequester);
  complete();
}

void ServiceRequest::connectionDidFail(URLConnection&, const URLError& error) {
  if (error.code == URLErrorCode::AnswerTooLarge) {
    // The transfer's message names the bound the reply met (its decoded or compressed body,
    // its framing, a header line).
    fail("the reply was refused: " + error.message);
    return;
  }
  // A server that cannot be reached, or that stalls or trickles, is said once, not at every
  // request sent to it.
  fail(error.message, isNewServerFailure(url_, kRequester));
}

void ServiceRequest::fail(const std::string& why, bool logged) {
  if (connection_) connection_->cancel();
  // The path only: the query carries the password's hash, the keys and the device code.
  if (logged) logLine("ServiceRequest: %s: %s", urlForLog(url_).c_str(), why.c_str());
  reply_.failure = why;
  reply_.body.clear();
  complete();
}

void ServiceRequest::complete() {
  // The completion may destroy this object: take what it needs out first.
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  Reply reply = std::move(reply_);
  if (completion) completion(reply);
}

}  // namespace velmora
