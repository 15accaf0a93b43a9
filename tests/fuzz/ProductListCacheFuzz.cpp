// The product-list cache (content/ProductRequester.h) from untrusted bytes: the input is
// the list kept from the last request, and the shop, a server of this process on
// loopback, answers that the list has not changed, so the kept list is what the manager
// merges. Only a list of descriptors is merged; nothing is written outside the managers'
// folders; the user's files and the kept list are left as they were, also where another
// user's link stands at one of the managers' folders (as root, ShopSupport.h).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "ShopSupport.h"
#include "content/ExtensionsProductManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

using namespace velmora;

namespace {

// Answers every request on 127.0.0.1 with a short body: "the list has not changed".
class UnchangedShop {
 public:
  UnchangedShop() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    port_ = ntohs(address.sin_port);
    std::thread([fd = listener_] { serve(fd); }).detach();  // lives as long as the process
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/shop"; }

 private:
  static void serve(int listener) {
    for (;;) {
      const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buffer[4096];
      pollfd p{client, POLLIN, 0};
      while (request.find("\r\n\r\n") == std::string::npos && ::poll(&p, 1, 5000) > 0) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      static constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nup";
      (void)!::write(client, kAnswer, sizeof kAnswer - 1);
      ::close(client);
    }
  }
  int listener_ = -1;
  std::uint16_t port_ = 0;
};

struct Events : ProductManagerObserver {
  void productManagerStartsShopRequests(ProductManager&) override {}
  void productManagerShopRequestsHasFailedWithError(ProductManager&, const std::optional<std::string>&) override {
    ended = true;
  }
  void productManagerStopsShopRequests(ProductManager&) override { ended = true; }
  void productManagerHasUpdatedProducts(ProductManager&, const std::vector<Product*>&) override {}
  void productManagerPercentLoaded(ProductManager&, float) override {}
  bool ended = false;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    static UnchangedShop shop;
    fuzz::makeShopHome(shop.url());
    return true;
  }();
  (void)ready;
  std::error_code ec;
  std::filesystem::remove_all(Paths::caches(), ec);
  fuzz::plantOthersLink(size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ExtensionsProductManager manager;
  const std::string cache = manager.productRequester().cacheFilePath();
  // Kept as the requester keeps it: in the user's own folder, or not at all.
  makeDirectories(std::filesystem::path(cache).parent_path().string());
  const bool kept = writeFileAtomically(cache, bytes).ok();

  Events events;
  manager.addObserver(&events);
  manager.requestProducts();
  fuzz::require(RunLoop::main().runUntil([&] { return events.ended; }, 20), "the request ends");
  manager.removeObserver(&events);

  Result<Value> list = parsePropertyList(bytes);
  bool descriptors = list && list->isArray();
  if (descriptors)
    for (const Value& entry : list->array()) descriptors = descriptors && entry.isDictionary();
  if (!descriptors) fuzz::require(manager.products().empty(), "only a list of descriptors is merged");
  fuzz::checkShopHome();
  if (kept) fuzz::require(contents(cache) == bytes, "the kept list is left as it was");
  return 0;
}
