#pragma once
// One GET of a property-list page about a place ("page?latitude=%f&longitude=%f")
// on the content server, as the nearby-towns and observing-conditions clients make
// it: one request at a time, a newer one cancels the older, the answer is a
// property-list dictionary or nothing.
//
//   PlaceQuery::urlFor     the request URL of a page for a place
//   PlaceQuery::start      cancels any running request, starts a new one
//   PlaceQuery::cancel     no answer follows
//   PlaceQuery::Answer     called once per request: the dictionary, or nullptr on
//                          any failure (HTTP status outside 200-299, transfer error,
//                          an answer beyond kMaximumAnswerBytes once decoded, or beyond
//                          the transfer's other bounds, a body that is not a
//                          property-list dictionary)
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/net/URLConnection.h"

namespace velmora {

class PlaceQuery : private URLConnectionDelegate {
 public:
  using Answer = std::function<void(const Value* dictionary)>;
  // Answers of these pages are a few kilobytes; anything far larger is not one.
  static constexpr std::size_t kMaximumAnswerBytes = 4u << 20;

  // `label` names the client in log lines.
  PlaceQuery(std::string label, Answer answer) : label_(std::move(label)), answer_(std::move(answer)) {}
  ~PlaceQuery() override;

  // The page's address with the place printed with six decimals (degrees).
  static std::string urlFor(std::string_view pageURL, float latitude, float longitude);

  void start(const std::string& url, double timeoutSeconds = 60.0);
  void cancel();
  bool isLoading() const { return connection_ != nullptr; }

 private:
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override;
  void connectionDidReceiveOwnedData(URLConnection&, std::string& data) override;
  void connectionDidFinishLoading(URLConnection&) override;
  void connectionDidFail(URLConnection&, const URLError& error) override;
  void fail();

  std::string label_;
  Answer answer_;
  std::unique_ptr<URLConnection> connection_;
  std::string receivedData_;
  std::string url_;
};

}  // namespace velmora
