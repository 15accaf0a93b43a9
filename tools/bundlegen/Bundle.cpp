#include "Bundle.h"

#include "formats/RecordFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

bool writeBundleFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = dir + "/" + name;
  // Leaving an identical file untouched keeps its time stamp, so nothing that
  // depends on it is rebuilt.
  if (auto old = readWholeFile(path); old && *old == bytes) return true;
  return writeWholeFile(path, bytes);
}

bool writeBundleList(const std::string& dir, const std::string& name, const Value& value) {
  auto xml = writeXmlPropertyList(value);
  if (!xml) {
    logLine("bundlegen: %s: %s", name.c_str(), xml.error().c_str());
    return false;
  }
  return writeBundleFile(dir, name, std::vector<uint8_t>(xml->begin(), xml->end()));
}

}  // namespace velmora::bundlegen
