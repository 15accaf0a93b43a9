#include "Bundle.h"

#include "formats/RecordFile.h"

namespace velmora::bundlegen {

bool writeBundleFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    // Leaving an identical file untouched keeps its time stamp, so nothing that
    // depends on it is rebuilt.
    if (auto old = readWholeFile(path); old && *old == bytes) return true;
    return writeWholeFile(path, bytes);
}

}  // namespace velmora::bundlegen
