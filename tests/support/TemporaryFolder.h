#pragma once
// Temporary folders for tests.
//
//   TemporaryFolder folder("tag");   a fresh <tmp>/velmora-tag-XXXXXX (mkdtemp), removed with
//                                    everything in it when the object goes
//   folder.path() / file(name)       the folder, and <folder>/<name>
//   folder.write(name, contents)     writes a file under it (folders on the way), returns its path
//   TemporaryHome home("tag");       a temporary folder installed as the program's home
//                                    (Paths::setHome); the home is left on it afterwards,
//                                    so that nothing falls back on the user's real one
//
// A folder that cannot be created throws std::system_error, which fails the test (in
// a test body, a fixture's constructor or SetUp) instead of running it on a bad path.
#include <string>
#include <string_view>

namespace velmora::testing {

class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view tag = "test");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;
  std::string write(std::string_view name, std::string_view contents) const;

 private:
  std::string path_;
};

class TemporaryHome : public TemporaryFolder {
 public:
  explicit TemporaryHome(std::string_view tag = "home");
};

}  // namespace velmora::testing
