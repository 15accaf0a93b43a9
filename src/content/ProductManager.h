#pragma once
// What the two product managers (extension packages and stories) share: their content
// folders, their products, the observers of their shop requests, the merge of each
// product list the server returns, and the daily update check.
//
// Contents
//   ProductManagerObserver    starts, failed, stops, updated products, percent loaded
//   ProductManager            folders, products / shopReadyProducts, productForIdentifier,
//                             addObserver / removeObserver, requestProducts,
//                             checkForUpdate (updateFailed: due again), the list merge
//   setProductsShopURL        where the shop query goes (tests point it at loopback)
//
// Folders: <Caches>/Products/<name> (installed descriptors), <Caches>/ShopProducts/<name>
// (the shop's descriptors), <Caches>/FilesRepository/<name> (downloaded files), with
// <name> the manager's folder name. A product the server lists is held in memory; its
// folders and shop descriptor are stored only once it must be kept (a download of it
// starts, or it is installed), and a merged list prunes every product it no longer
// names that is neither installed nor being downloaded, with what it stored. A list
// holds at most kMostListedProducts products; the rest are left out with a log line.
// An observer is not owned; adding it twice gets every report twice, and one removal
// takes all its entries away. Main thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/Product.h"
#include "content/ProductRequester.h"

namespace velmora {

class ProductManager;

class ProductManagerObserver {
 public:
  virtual ~ProductManagerObserver() = default;
  virtual void productManagerStartsShopRequests(ProductManager& manager) = 0;
  // `error` nullopt: an error status or an unreadable reply. No stop report follows.
  virtual void productManagerShopRequestsHasFailedWithError(ProductManager& manager,
                                                            const std::optional<std::string>& error) = 0;
  virtual void productManagerStopsShopRequests(ProductManager& manager) = 0;
  virtual void productManagerHasUpdatedProducts(ProductManager& manager, const std::vector<Product*>& products) = 0;
  // Received bytes in percent of the expected list size (may exceed 100).
  virtual void productManagerPercentLoaded(ProductManager& manager, float percent) = 0;
};

// The shop query script's address; the default names the content server.
std::string productsShopURL();
void setProductsShopURL(std::optional<std::string> url);

class ProductManager : public ProductRequesterDelegate {
 public:
  // The most products a manager takes from lists (installed ones are always kept). A real
  // shop lists one package of each of the eight extension kinds, and a few stories a
  // month in each of its two languages: a few hundred after a decade. A list of more is
  // no shop's: each product costs memory, a row and (once kept) folders.
  static constexpr std::size_t kMostListedProducts = 1000;

  ~ProductManager() override;
  ProductManager(const ProductManager&) = delete;
  ProductManager& operator=(const ProductManager&) = delete;

  void addObserver(ProductManagerObserver* observer);
  void removeObserver(ProductManagerObserver* observer);

  // Rebuilds the products from the shop descriptors on disk.
  void initProducts();
  void requestProducts();
  // The daily check: at most once a day asks for the list and marks it for updates.
  void checkForUpdate();
  // An update of a product that updates without the user failed: the daily check is due
  // again, so that the next start tries the update once more.
  void updateFailed(const Product& product);
  Product* productForIdentifier(std::string_view identifier) const;

  virtual std::string productsFolderName() const = 0;
  std::string shopProductsFolderName() const { return productsFolderName(); }
  std::string filesRepositoryFolderName() const { return productsFolderName(); }
  // Names the settings key of the last update check.
  virtual std::string managerName() const = 0;

  const std::string& productsFolder() const { return productsFolder_; }
  const std::string& shopProductsFolder() const { return shopProductsFolder_; }
  const std::string& filesRepositoryFolder() const { return filesRepositoryFolder_; }
  const std::vector<std::unique_ptr<Product>>& products() const { return products_; }
  const std::vector<Product*>& shopReadyProducts() const { return shopReadyProducts_; }
  bool isCheckingForUpdates() const { return isCheckingForUpdates_; }
  StandardProductRequester& productRequester() { return *requester_; }

  // ProductRequesterDelegate
  void productRequesterStartsRequesting(StandardProductRequester&) override;
  void productRequesterHasReturnedProducts(StandardProductRequester&,
                                           const std::optional<Value::Array>& products) override;
  void productRequesterHasFailedWithError(StandardProductRequester&, const std::optional<std::string>& error) override;
  void productRequesterDidReceivePercent(StandardProductRequester&, float percent) override;

 protected:
  ProductManager() = default;
  // Run by each manager's constructor: folders, requester, products, update check.
  void setUp(const std::string& productsKind, float expectedSize, const std::string& cacheFilename);
  // A product of the descriptor's kind, or nullptr when this manager has no such kind.
  virtual std::unique_ptr<Product> makeProduct(const Value& descriptor) = 0;
  virtual void productAdded(Product&) {}
  // The product leaves `products` (still alive during the call).
  virtual void productRemoved(Product&) {}
  virtual void defineDisplayedProducts();
  // Whether a known product starts its update when a list merges under the update mark.
  virtual bool updatesAutomatically(const Product& product) const;
  Product* addProduct(const Value& descriptor);
  // The settings key of the time of the last update check ("LastUpdateCheckingDate_<name>").
  std::string updateCheckKey() const;
  // Drops the products `named` does not hold that need not be kept, and what they (or
  // products that are none of this manager's) stored on the disk.
  void pruneProducts(const std::set<std::string>& named);

  template <class F>
  void dispatch(F&& call) {
    // A copy: an observer may remove itself (or others) from inside its report.
    std::vector<ProductManagerObserver*> list = observers_;
    isDispatchingActionToObservers_ = true;
    for (ProductManagerObserver* o : list)
      if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) call(*o);
    isDispatchingActionToObservers_ = false;
  }

  std::vector<std::unique_ptr<Product>> products_;
  std::vector<Product*> shopReadyProducts_;
  std::vector<ProductManagerObserver*> observers_;
  bool isDispatchingActionToObservers_ = false;
  bool isCheckingForUpdates_ = false;
  std::string productsFolder_;
  std::string shopProductsFolder_;
  std::string filesRepositoryFolder_;
  std::unique_ptr<StandardProductRequester> requester_;
};

}  // namespace velmora
