#include "services/PlaceQuery.h"

#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "services/ContentServer.h"

namespace velmora {

PlaceQuery::~PlaceQuery() { cancel(); }

std::string PlaceQuery::urlFor(std::string_view pageURL, float latitude, float longitude) {
  char query[96];
  std::snprintf(query, sizeof query, "?latitude=%f&longitude=%f", static_cast<double>(latitude),
                static_cast<double>(longitude));
  return std::string(pageURL) + query;
}

void PlaceQuery::start(const std::string& url, double timeoutSeconds) {
  // The older request is cancelled, never left to answer late.
  cancel();
  url_ = url;
  receivedData_.clear();
  URLRequest request(url, timeoutSeconds);
  // Bounded as it arrives, decoded: a compressed answer is stopped at the bound.
  request.maximumBodyBytes = kMaximumAnswerBytes;
  connection_ = URLConnection::start(std::move(request), this);
}

void PlaceQuery::cancel() {
  if (connection_) connection_->cancel();
  connection_.reset();
  receivedData_.clear();
}

void PlaceQuery::fail() {
  cancel();
  if (answer_) answer_(nullptr);
}

void PlaceQuery::connectionDidReceiveResponse(URLConnection&, const URLResponse& response) {
  receivedData_.clear();
  if (response.statusCode < 200 || response.statusCode > 299) {
    // An answer, though not the page: the server is there, and its next failure is news.
    noteServerAnswered(url_, label_);
    logLine("%s: HTTP status %d for %s", label_.c_str(), response.statusCode, urlForLog(url_).c_str());
    fail();
  }
}

void PlaceQuery::connectionDidReceiveOwnedData(URLConnection&, std::string& data) { appendTaking(receivedData_, data); }

void PlaceQuery::connectionDidFail(URLConnection&, const URLError& error) {
  if (error.code == URLErrorCode::AnswerTooLarge) {
    // The transfer's message names the bound the answer met: its decoded or compressed body,
    // its framing, a header line.
    logLine("%s: answer of %s refused: %s", label_.c_str(), urlForLog(url_).c_str(), error.message.c_str());
    fail();
    return;
  }
  // A server that cannot be reached, or that stalls or trickles, fails every query: said once,
  // not at each place, by each client (the towns and the conditions each give up their own).
  if (!isExpectedContentServerFailure(url_) && isNewServerFailure(url_, label_))
    logLine("%s: request %s failed: %s", label_.c_str(), urlForLog(url_).c_str(), error.message.c_str());
  fail();
}

void PlaceQuery::connectionDidFinishLoading(URLConnection&) {
  // Only a whole answer says the server answers: one that began and then stalled or
  // trickled is no answer, and its give-ups are said once.
  noteServerAnswered(url_, label_);
  std::string body;
  body.swap(receivedData_);
  connection_.reset();
  Result<Value> parsed = parsePropertyList(body);
  if (!parsed || !parsed->isDictionary()) {
    logLine("%s: answer of %s is not a property-list dictionary (%s)", label_.c_str(), urlForLog(url_).c_str(),
            parsed ? "another type" : parsed.error().c_str());
    if (answer_) answer_(nullptr);
    return;
  }
  Value dictionary = std::move(parsed).value();
  if (answer_) answer_(&dictionary);
}

}  // namespace velmora
