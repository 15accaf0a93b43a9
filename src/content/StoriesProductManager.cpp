#include "content/StoriesProductManager.h"

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {

StoriesProductManager::StoriesProductManager() { setUp("Stories", 3200000.0f, "StoriesProductManager_cache.xml"); }

std::unique_ptr<Product> StoriesProductManager::makeProduct(const Value& descriptor) {
  if (descriptor[kProductKindKey].toString() != "StoryProduct") return nullptr;
  return std::make_unique<StoryProduct>(*this);
}

void StoriesProductManager::defineDisplayedProducts() {
  shopReadyProducts_.clear();
  for (const auto& p : products_) shopReadyProducts_.push_back(p.get());
  std::stable_sort(shopReadyProducts_.begin(), shopReadyProducts_.end(), [](const Product* a, const Product* b) {
    if (a->productState() != b->productState()) return a->productState() > b->productState();
    return a->displayOrder() < b->displayOrder();
  });
}

void StoriesProductManager::productRequesterHasFailedWithError(StandardProductRequester& requester,
                                                               const std::optional<std::string>& error) {
  // Without a list the disk still tells which stories are whole.
  for (const auto& p : products_) p->contentStatusCheck();
  ProductManager::productRequesterHasFailedWithError(requester, error);
}

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBundledDescriptorLimit = 16u << 20;

// The sorted names of the entries of `folder` that pass `keep`; none when it cannot be
// read. The bundle is the program's own: a link in it (an installation made of links
// to the files) stands for what it points to.
template <class Keep>
std::vector<std::string> entriesOf(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code statError;
    const fs::file_status status = it->status(statError);
    if (!statError && keep(status)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Copies one file whole: a copy cut short never stands under the file's name.
bool copyWhole(const std::string& from, const std::string& to) {
  Result<std::string> bytes = readFile(from);
  if (!bytes.ok()) return false;
  return writeFileAtomically(to, bytes.value()).ok();
}

}  // namespace

int StoriesProductManager::installBundledStories() {
  const std::string bundle = Paths::bundle();
  if (bundle.empty()) return 0;
  int installed = 0;
  for (const char* group : kBundledStoryGroups) {
    const std::string groupFolder = bundle + "/" + group;
    for (const std::string& name : entriesOf(groupFolder, [](const fs::file_status& s) { return fs::is_directory(s); }))
      if (installBundledStory(groupFolder + "/" + name)) ++installed;
  }
  if (installed > 0) defineDisplayedProducts();
  return installed;
}

bool StoriesProductManager::installBundledStory(const std::string& folder) {
  Result<Value> read = readPropertyListFile(folder + "/" + kProductDescriptionFile, kBundledDescriptorLimit);
  if (!read.ok() || !read.value().isDictionary()) {
    logLine("Bundled story %s has no readable %s: not installed", folder.c_str(), kProductDescriptionFile);
    return false;
  }
  const Value& book = read.value();
  const std::string id = book[kProductIdKey].toString();
  if (!isReverseDomainIdentifier(id)) {
    logLine("Bundled story %s has no acceptable id: not installed", folder.c_str());
    return false;
  }
  Product* known = productForIdentifier(id);
  const std::string target = productsFolder_ + "/" + id;
  // Whole, part-fetched or updated from the shop: the device's copy stays. The disk
  // decides, not a descriptor kept in memory after its files went. A descriptor there
  // that cannot be read as this story's is damaged: the story is installed again, as a
  // deleted one is, rather than lost from the list for good.
  std::error_code ec;
  if (fs::exists(target + "/" + kProductDescriptionFile, ec)) {
    Result<Value> installed = readPropertyListFile(target + "/" + kProductDescriptionFile, kBundledDescriptorLimit);
    if (installed.ok() && installed.value().isDictionary() && installed.value()[kProductIdKey].toString() == id)
      return false;
    logLine("The installed copy of the bundled story %s is damaged: installed again from the bundle", id.c_str());
  }

  if (!makeDirectories(target)) {
    logLine("Bundled story %s: cannot make %s", id.c_str(), target.c_str());
    return false;
  }
  std::vector<std::string> files = entriesOf(folder, [](const fs::file_status& s) { return fs::is_regular_file(s); });
  // The descriptor goes last: until it is there the story is not installed.
  std::stable_partition(files.begin(), files.end(), [](const std::string& f) { return f != kProductDescriptionFile; });
  Value::Array entries;
  std::int64_t total = 0;
  for (const std::string& name : files) {
    if (!isPlainFileName(name)) continue;
    if (!copyWhole(folder + "/" + name, target + "/" + name)) {
      logLine("Bundled story %s: %s could not be copied; not installed", id.c_str(), name.c_str());
      return false;
    }
    std::error_code ec;
    const auto size = fs::file_size(target + "/" + name, ec);
    const std::int64_t bytes = ec ? 0 : std::int64_t(size);
    total += bytes;
    entries.emplace_back(Value::Dictionary{{kFileNameKey, Value(name)}, {kFileSizeKey, Value(bytes)}});
  }
  // Only a story whose descriptor now stands in its folder is installed.
  if (!fs::is_regular_file(target + "/" + kProductDescriptionFile, ec)) {
    logLine("Bundled story %s: its %s was not copied; not installed", id.c_str(), kProductDescriptionFile);
    return false;
  }
  if (known) {
    known->contentStatusCheck();
  } else {
    // The shop's descriptor of a story the program brings: the book's own texts and
    // visibility, its kind and language, and the files just put in place.
    Value shop = book;
    Value::Dictionary& d = *shop.asDictionary();
    d.set(kProductKindKey, Value("StoryProduct"));
    if (!d.get(kProductLanguageKey).isString()) d.set(kProductLanguageKey, Value("English"));
    d.set(kPackageFilesKey, Value(std::move(entries)));
    d.set("packageSize", Value(total));
    if (!addProduct(shop)) return false;
  }
  logLine("Installed the bundled story %s", id.c_str());
  return true;
}

std::vector<StoryProduct*> StoriesProductManager::storiesInLanguage(std::string_view language,
                                                                    std::optional<int> state) const {
  std::vector<StoryProduct*> out;
  for (Product* p : shopReadyProducts_) {
    auto* story = dynamic_cast<StoryProduct*>(p);
    if (!story || story->language() != language) continue;
    if (state && story->productState() != *state) continue;
    out.push_back(story);
  }
  return out;
}

}  // namespace velmora
