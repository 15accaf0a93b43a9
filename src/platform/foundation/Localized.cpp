/*
 * Looks texts up in property-list tables that are loaded on first use and kept by file path. One
 * mutex guards the map through both the load and the lookup, so threads asking for the same new
 * table load it once.
 */
#include "platform/foundation/Localized.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {
namespace {
std::mutex& tablesMutex() {
  // Never destroyed, so lookups made while statics are torn down at exit still work.
  static std::mutex& m = *new std::mutex;
  return m;
}
// Loaded tables by file path (the bundle folder may differ between calls).
std::map<std::string, Value::Dictionary, std::less<>>& tables() {
  static auto& t = *new std::map<std::string, Value::Dictionary, std::less<>>;
  return t;
}
}  // namespace

std::string localized(std::string_view key, std::string_view table) {
  std::string path = Paths::bundle() + "/en/" + std::string(table) + ".strings.xml";
  std::lock_guard<std::mutex> lock(tablesMutex());
  auto it = tables().find(path);
  if (it == tables().end()) {
    Value::Dictionary loaded;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      logLine("strings table %s is missing", path.c_str());
    } else if (auto v = readPropertyListFile(path, 16u << 20)) {
      if (v->isDictionary())
        loaded = v->dictionary();
      else
        logLine("strings table %s is not a dictionary", path.c_str());
    }  // a malformed file was logged by the reader
    // Stored even when empty: a missing or malformed table is then neither read nor logged again
    // until the cache is cleared.
    it = tables().emplace(path, std::move(loaded)).first;
  }
  const Value* text = it->second.find(key);
  // The text is copied out while the lock is held, since clearing the cache destroys the tables.
  if (text && text->isString()) return text->string();
  return std::string(key);
}

void clearLocalizedCache() {
  std::lock_guard<std::mutex> lock(tablesMutex());
  tables().clear();
}

}  // namespace velmora
