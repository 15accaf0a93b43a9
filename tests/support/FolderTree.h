#pragma once
// What a folder holds, to compare before and after the code under test ran: each entry
// below it, links not followed, by its path from the folder.
//
//   describeEntry(entry)  "file <bytes>", "link <target>" or "folder"
//   treeOf(folder)        relative path -> describeEntry, for every entry below folder
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace velmora::testing {

inline std::string describeEntry(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  if (entry.is_symlink(ec)) return "link " + std::filesystem::read_symlink(entry.path(), ec).string();
  if (entry.is_directory(ec)) return "folder";
  std::ifstream in(entry.path(), std::ios::binary);
  return "file " + std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::map<std::string, std::string> treeOf(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    out[it->path().lexically_relative(folder).string()] = describeEntry(*it);
  return out;
}

}  // namespace velmora::testing
