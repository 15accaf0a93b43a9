#include "content/ProductRequester.h"

#include <sys/stat.h>

#include "content/FileDownloadArbiter.h"
#include "content/TransferTimeouts.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "services/ContentServer.h"

namespace velmora {

namespace {

// The list must be what the managers can merge: descriptors, nothing else.
bool isArrayOfDictionaries(const Value& v) {
  if (!v.isArray()) return false;
  for (const Value& item : v.array())
    if (!item.isDictionary()) return false;
  return true;
}

}  // namespace

StandardProductRequester::StandardProductRequester(std::string productsShopURL, std::string productsKind)
    : productsShopURL_(std::move(productsShopURL)), productsKind_(std::move(productsKind)) {}

StandardProductRequester::~StandardProductRequester() { cancelProductsRequest(); }

std::string StandardProductRequester::cacheFilePath() const {
  if (cacheFilename_.empty()) return {};
  return Paths::caches() + "/ShopProducts/" + Locale::identifier() + "_" + cacheFilename_;
}

std::int64_t StandardProductRequester::cacheFileTimestamp() const {
  std::string path = cacheFilePath();
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

std::string StandardProductRequester::failureName() const { return "Product list of " + productsKind_; }

std::string StandardProductRequester::queryURL() const {
  FileDownloadArbiter& arbiter = FileDownloadArbiter::sharedArbiter();
  return productsShopURL_ + "?productsKind=" + productsKind_ + "&locale=" + Locale::identifier() +
         "&cacheAge=" + std::to_string(cacheFileTimestamp()) + "&key=" + arbiter.securityKey() +
         "&code=" + arbiter.UIIDKey();
}

void StandardProductRequester::cancelProductsRequest() {
  if (connection_) connection_->cancel();
  connection_.reset();
  receivedData_.clear();
}

void StandardProductRequester::requestProducts() {
  cancelProductsRequest();
  urlRequest_ = URLRequest(queryURL(), transferTimeout(kProductListTimeout));
  // Bounded as it arrives, decoded: a compressed reply is stopped at the bound.
  urlRequest_.maximumBodyBytes = kProductListReplyLimit;
  if (delegate_) delegate_->productRequesterStartsRequesting(*this);
  maxNbTimeout_ = kProductListTimeoutRetries;
  startTransfer();
}

void StandardProductRequester::startTransfer() {
  receivedData_.clear();
  connection_ = URLConnection::start(urlRequest_, this);
}

void StandardProductRequester::fail(const std::optional<std::string>& error) {
  cancelProductsRequest();
  if (delegate_) delegate_->productRequesterHasFailedWithError(*this, error);
}

void StandardProductRequester::connectionDidReceiveResponse(URLConnection&, const URLResponse& response) {
  if (response.statusCode >= 400 && response.statusCode <= 598) {
    // An answer, though no list: the server is there, and its next failure is news.
    noteServerAnswered(productsShopURL_, failureName());
    // The error page is no list and no "up to date": one failure, and the transfer ends.
    logLine("Product list of %s: the server answered status %d", productsKind_.c_str(), response.statusCode);
    fail(std::nullopt);
  }
}

void StandardProductRequester::connectionDidReceiveOwnedData(URLConnection&, std::string& data) {
  appendTaking(receivedData_, data);
  if (delegate_)
    delegate_->productRequesterDidReceivePercent(*this,
                                                 static_cast<float>(receivedData_.size()) / expectedSize_ * 100.0f);
}

void StandardProductRequester::connectionDidFail(URLConnection&, const URLError& error) {
  if (error.code == URLErrorCode::AnswerTooLarge) {
    // The transfer's message names the bound the reply met (its decoded or compressed body,
    // its framing, a header line).
    logLine("Product list of %s: the reply was refused (%s); the cached list stays in use", productsKind_.c_str(),
            error.message.c_str());
    fail(std::nullopt);
    return;
  }
  // A server that cannot be reached, or that stalls or trickles, fails the list at every
  // menu opening and at every retry: said once, until it answers again.
  const bool isNews =
      !isExpectedContentServerFailure(productsShopURL_) && isNewServerFailure(productsShopURL_, failureName());
  if (error.code == URLErrorCode::TimedOut && maxNbTimeout_ > 0) {
    if (isNews) logLine("Product list of %s failed: %s; asked again", productsKind_.c_str(), error.message.c_str());
    --maxNbTimeout_;
    if (connection_) connection_->cancel();
    connection_.reset();
    startTransfer();
    return;
  }
  if (isNews) logLine("Product list of %s failed: %s", productsKind_.c_str(), error.message.c_str());
  fail(error.message);
}

std::optional<Value::Array> StandardProductRequester::readCache() const {
  std::string path = cacheFilePath();
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  Result<Value> list = readPropertyListFile(path, kProductListReplyLimit);
  if (!list.ok() || !isArrayOfDictionaries(list.value())) return std::nullopt;
  return list.value().array();
}

void StandardProductRequester::connectionDidFinishLoading(URLConnection&) {
  // Only a whole reply says the server answers: one that began and then stalled or trickled
  // is no answer, and its give-ups are said once.
  noteServerAnswered(productsShopURL_, failureName());
  std::string reply = std::move(receivedData_);
  connection_.reset();
  receivedData_.clear();
  if (reply.size() <= kProductListUpToDateBytes) {
    std::optional<Value::Array> cached = readCache();
    if (delegate_) delegate_->productRequesterHasReturnedProducts(*this, cached);
    return;
  }
  Result<Value> parsed = parsePropertyList(reply);
  if (!parsed.ok() || !isArrayOfDictionaries(parsed.value())) {
    logLine("Product list of %s: the reply is no list of product descriptors; the cached list stays in use",
            productsKind_.c_str());
    if (delegate_) delegate_->productRequesterHasFailedWithError(*this, std::nullopt);
    return;
  }
  std::string path = cacheFilePath();
  if (!path.empty()) {
    makeDirectories(Paths::caches() + "/ShopProducts");
    writePropertyListFile(path, parsed.value());  // a failed write leaves the old cache; logged there
  }
  if (delegate_) delegate_->productRequesterHasReturnedProducts(*this, parsed.value().array());
}

}  // namespace velmora
