#pragma once
// The product list of one product family, asked of the content server's shop script,
// with the last list kept in a cache file that the server is told the age of.
//
// Contents
//   ProductRequesterDelegate      starts, returned list, failure, percent received
//   StandardProductRequester      requestProducts, cancelProductsRequest, cacheFilePath,
//                                 cacheFileTimestamp, expected size and cache file name
//   kProductListReplyLimit        the largest list reply taken, in bytes
//
// The query is "<shop>?productsKind=K&locale=L&cacheAge=A&key=S&code=U". A reply of at
// most 40 bytes means "the list has not changed": the cached list is returned (none when
// there is no cache). A longer reply must be a property list holding an array of
// dictionaries; it replaces the cache and is returned. Every failed request is reported
// exactly once: an error status, a reply that is no such list, a reply beyond the limit,
// a broken transfer, or an eleventh time-out in a row (ten are retried, unreported). A
// failure leaves the cache as it was. A server out of reach, stalling or trickling is logged
// at the first failed request of a family (a time-out that is retried, too), not again at
// every request or retry until it has answered whole or with an error status. Main thread only; reports come on the
// main loop.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/URLConnection.h"

namespace velmora {

inline constexpr std::size_t kProductListReplyLimit = 16u << 20;
inline constexpr std::size_t kProductListUpToDateBytes = 40;
inline constexpr int kProductListTimeoutRetries = 10;

class StandardProductRequester;

class ProductRequesterDelegate {
 public:
  virtual ~ProductRequesterDelegate() = default;
  virtual void productRequesterStartsRequesting(StandardProductRequester& requester) = 0;
  // `products` nullopt: the server said "up to date" and no cached list could be read.
  virtual void productRequesterHasReturnedProducts(StandardProductRequester& requester,
                                                   const std::optional<Value::Array>& products) = 0;
  // `error` nullopt: an error status or an unreadable reply.
  virtual void productRequesterHasFailedWithError(StandardProductRequester& requester,
                                                  const std::optional<std::string>& error) = 0;
  virtual void productRequesterDidReceivePercent(StandardProductRequester& requester, float percent) = 0;
};

class StandardProductRequester : private URLConnectionDelegate {
 public:
  StandardProductRequester(std::string productsShopURL, std::string productsKind);
  ~StandardProductRequester() override;
  StandardProductRequester(const StandardProductRequester&) = delete;
  StandardProductRequester& operator=(const StandardProductRequester&) = delete;

  void setDelegate(ProductRequesterDelegate* delegate) { delegate_ = delegate; }
  ProductRequesterDelegate* delegate() const { return delegate_; }
  void setExpectedSize(float bytes) { expectedSize_ = bytes; }
  float expectedSize() const { return expectedSize_; }
  void setCacheFilename(std::string name) { cacheFilename_ = std::move(name); }
  const std::string& cacheFilename() const { return cacheFilename_; }
  const std::string& productsKind() const { return productsKind_; }

  // Cancels a request under way (without a report) and starts a new one.
  void requestProducts();
  // Drops the request under way; nothing is reported of it.
  void cancelProductsRequest();
  bool isRequesting() const { return static_cast<bool>(connection_); }

  // <Caches>/ShopProducts/<locale>_<cache file name>; empty without a cache file name.
  std::string cacheFilePath() const;
  // The cache file's modification time in whole Unix seconds, 0 without a file.
  std::int64_t cacheFileTimestamp() const;
  // The query address of the next request.
  std::string queryURL() const;

 private:
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override;
  void connectionDidReceiveOwnedData(URLConnection&, std::string& data) override;
  void connectionDidFinishLoading(URLConnection&) override;
  void connectionDidFail(URLConnection&, const URLError& error) override;
  void startTransfer();
  // Whose failures these are, for the log's once-only lines.
  std::string failureName() const;
  void fail(const std::optional<std::string>& error);
  std::optional<Value::Array> readCache() const;

  std::string productsShopURL_;
  std::string productsKind_;
  std::unique_ptr<URLConnection> connection_;
  std::string receivedData_;
  URLRequest urlRequest_;
  int maxNbTimeout_ = 0;
  std::string cacheFilename_;
  float expectedSize_ = 1.0f;
  ProductRequesterDelegate* delegate_ = nullptr;
};

}  // namespace velmora
