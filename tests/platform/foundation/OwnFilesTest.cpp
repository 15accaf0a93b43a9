#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/foundation/Files.h"
#include "support/OtherUser.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {
namespace fs = std::filesystem;

// Every way the program writes a file in its home, each given the same path.
struct Writer {
  const char* name;
  std::function<Status(const std::string& path)> write;
};
const Writer kWriters[] = {
    {"writeFileAtomically", [](const std::string& path) { return writeFileAtomically(path, "the user's secret"); }},
    {"appendToOwnFile", [](const std::string& path) { return appendToOwnFile(path, "the user's secret"); }},
    {"createOwnFile",
     [](const std::string& path) {
       Result<int> fd = createOwnFile(path);
       if (!fd) return Status::failure(fd.error());
       bool written = ::write(*fd, "the user's secret", 17) == 17;
       ::close(*fd);
       return written ? Status::success() : Status::failure("short write");
     }},
    {"removeOwnFile", [](const std::string& path) { return removeOwnFile(path); }},
};

// Where another user could have put something in the way of a file the program writes:
// every writer refuses, saying why, and neither the user's things a link leads to nor the
// other user's folders change.
TEST(OwnFiles, NothingIsWrittenThroughWhatAnotherUserLeftInTheWay) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("own-files");
  const std::string root = folder.path();
  const std::string mine = root + "/mine";  // the user's, with a file of the user's
  fs::create_directories(mine);
  fs::permissions(mine, fs::perms(0755));
  std::ofstream(mine + "/notes.txt") << "the user's notes";
  fs::permissions(mine + "/notes.txt", fs::perms(0644));
  testing::othersFolder(root + "/drop", 0777);  // another user's, open to all
  testing::othersFolder(root + "/theirs", 0755);
  fs::create_directories(root + "/theirs/inner");  // the user's, inside the other user's
  fs::create_directories(root + "/open");
  fs::permissions(root + "/open", fs::perms(0777));  // the user's, open to all
  fs::create_directories(root + "/open/inner");
  fs::permissions(root + "/open/inner", fs::perms(0700));
  fs::create_directories(root + "/here");

  struct Case {
    const char* what;
    std::string path;
    const char* why;
  } cases[] = {
      {"another user's link to a file of the user's", root + "/here/to-notes", "is a link another user made"},
      {"another user's link into their own folder", root + "/here/to-drop", "is a link another user made"},
      {"the user's link into another user's folder", root + "/here/mine-to-drop", "drop belongs to user nobody"},
      {"a file in another user's folder", root + "/drop/file", "drop belongs to user nobody"},
      {"a file in a folder open to all", root + "/open/file", "open can be changed by other users"},
      {"a file below a folder open to all", root + "/open/inner/file", "open can be changed by other users"},
      {"another user's link on the way", root + "/here/via/notes.txt", "via is a link another user made"},
      {"the user's link past a folder of another user", root + "/here/through/file", "theirs belongs to user nobody"},
  };
  testing::othersLink(mine + "/notes.txt", root + "/here/to-notes");
  testing::othersLink(root + "/drop/loot", root + "/here/to-drop");
  fs::create_symlink(root + "/drop/loot", root + "/here/mine-to-drop");
  testing::othersLink(mine, root + "/here/via");
  fs::create_symlink(root + "/theirs/inner", root + "/here/through");

  for (const Case& c : cases)
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(c.what) + ", " + w.name);
      Status written = w.write(c.path);
      ASSERT_FALSE(written);
      EXPECT_NE(written.error().find(c.why), std::string::npos) << written.error();
    }
  EXPECT_EQ(*readFile(mine + "/notes.txt"), "the user's notes");
  EXPECT_EQ(testing::modeOf(mine + "/notes.txt"), 0644u);
  EXPECT_TRUE(fs::is_empty(root + "/drop"));
  EXPECT_TRUE(fs::is_empty(root + "/open/inner"));
  EXPECT_TRUE(fs::is_empty(root + "/theirs/inner"));
  EXPECT_EQ(testing::modeOf(root + "/drop"), 0777u);
}

// What stays allowed: the user's own folders, the user's own links to them (a dotfiles
// folder), links root made, and folders below a sticky folder open to all (as /tmp is).
TEST(OwnFiles, TheUsersOwnFoldersAndLinksAreWrittenThrough) {
  testing::TemporaryFolder folder("own-files-ok");
  const std::string root = folder.path();
  fs::create_directories(root + "/home");
  fs::create_directories(root + "/dotfiles");
  fs::create_directories(root + "/sticky/mine");
  fs::permissions(root + "/sticky", fs::perms(01777));
  fs::create_symlink("../dotfiles", root + "/home/linked");  // relative to the link's folder
  fs::create_symlink(root + "/dotfiles/kept.txt", root + "/home/kept.txt");
  struct Case {
    std::string path;     // written
    std::string landsIn;  // where the bytes are
  } cases[] = {
      {root + "/home/plain.txt", root + "/home/plain.txt"},
      {root + "/home/linked/deep.txt", root + "/dotfiles/deep.txt"},
      {root + "/home/kept.txt", root + "/dotfiles/kept.txt"},
      {root + "/sticky/mine/file.txt", root + "/sticky/mine/file.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(w.name);
      Status written = w.write(c.path);
      ASSERT_TRUE(written) << written.error();
      if (std::string(w.name) == "removeOwnFile") {
        EXPECT_FALSE(fs::exists(c.landsIn));
      } else {
        EXPECT_EQ(readFile(c.landsIn).valueOr(""), "the user's secret");
        ASSERT_TRUE(removeOwnFile(c.path));
      }
    }
  }
  // A link stays a link: the write replaced its target.
  EXPECT_TRUE(fs::is_symlink(root + "/home/kept.txt"));
  // Made private on request: missing folders made 0700, a wider one of the user's narrowed.
  fs::create_directories(root + "/wide");
  fs::permissions(root + "/wide", fs::perms(0777));
  ASSERT_TRUE(OwnFolder::makePrivate(root + "/wide"));
  EXPECT_EQ(testing::modeOf(root + "/wide"), 0700u);
  ASSERT_TRUE(OwnFolder::makePrivate(root + "/wide/new/deeper"));
  EXPECT_EQ(testing::modeOf(root + "/wide/new/deeper"), 0700u);
}

}  // namespace
}  // namespace velmora
