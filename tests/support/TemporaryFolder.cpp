/*
 * Makes a uniquely named folder on construction, hands out paths and writes files below it, and
 * deletes the tree on destruction, with a second attempt after restoring owner permissions.
 */
#include "support/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/foundation/Paths.h"

namespace velmora::testing {
namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(std::string_view tag) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / ("velmora-" + std::string(tag) + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy; path_ takes
  // the finished name from that buffer.
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
  // Errors go into ec because an exception leaving a destructor would end the program.
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (!ec) return;
  // A test may have taken the write permission off a folder to provoke a failure.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Done before the iterator's next increment, which is what opens this folder to descend into
    // it.
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TemporaryFolder::file(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TemporaryFolder::write(std::string_view name, std::string_view contents) const {
  std::string p = file(name);
  // For "a/b.txt" this makes "a" first, since ofstream creates no folders.
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + p);
  return p;
}

// The base constructor has already run, so path() names an existing folder.
TemporaryHome::TemporaryHome(std::string_view tag) : TemporaryFolder(tag) { Paths::setHome(path()); }

}  // namespace velmora::testing
