#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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
  // The user's folders that others may write in all the same: one whose access list lets
  // another user write (its mode says 0775, the group the user's own), and one whose
  // group the group database does not list (whoever holds it may write).
  fs::create_directories(root + "/listed");
  fs::permissions(root + "/listed", fs::perms(0755));
  testing::setAccessList(root + "/listed", "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x");
  fs::create_directories(root + "/unlisted");
  ASSERT_EQ(::chown((root + "/unlisted").c_str(), ::geteuid(), testing::unlistedGroup()), 0);
  fs::permissions(root + "/unlisted", fs::perms(0775));
  // The user's folders inside folders another user owns: not writable by others, but
  // their owner may rename what they hold, and so swap the user's folder for another.
  testing::othersFolder(root + "/sticky", 01777);
  fs::create_directories(root + "/sticky/mine");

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
      {"the user's folder inside another user's", root + "/theirs/inner/file", "theirs belongs to user nobody"},
      {"the user's folder inside another user's sticky folder", root + "/sticky/mine/file",
       "sticky belongs to user nobody"},
      {"a file in a folder whose access list lets another user write", root + "/listed/file",
       "listed can be changed by other users: its access list lets user nobody (uid 65534) write in it (run "
       "setfacl -b "},
      {"a file below such a folder", root + "/listed/inner/file", "listed can be changed by other users"},
      {"a file in a folder of a group the group database does not list", root + "/unlisted/file",
       "unlisted can be changed by other users: group id "},
  };
  fs::create_directories(root + "/listed/inner");
  fs::permissions(root + "/listed/inner", fs::perms(0700));
  testing::othersLink(mine + "/notes.txt", root + "/here/to-notes");
  testing::othersLink(root + "/drop/loot", root + "/here/to-drop");
  fs::create_symlink(root + "/drop/loot", root + "/here/mine-to-drop");
  testing::othersLink(mine, root + "/here/via");
  fs::create_symlink(root + "/theirs/inner", root + "/here/through");

  for (const Case& c : cases) {
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(c.what) + ", " + w.name);
      Status written = w.write(c.path);
      ASSERT_FALSE(written);
      EXPECT_NE(written.error().find(c.why), std::string::npos) << written.error();
    }
    // Nor is a folder made there, or one below it.
    EXPECT_FALSE(makeDirectories(c.path + "/made")) << c.what;
  }
  EXPECT_TRUE(fs::is_empty(root + "/listed/inner"));
  EXPECT_TRUE(fs::is_empty(root + "/unlisted"));

  // A second name of the user's file, made while its folder was open to others: appended
  // to, the file would change; the other writers replace the name, never the file.
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(std::string("a hard link to a file of the user's, ") + w.name);
    fs::remove(root + "/here/hard-link");
    fs::create_hard_link(mine + "/notes.txt", root + "/here/hard-link");
    Status written = w.write(root + "/here/hard-link");
    if (std::string(w.name) == "appendToOwnFile") {
      ASSERT_FALSE(written);
      EXPECT_NE(written.error().find("has another name too"), std::string::npos) << written.error();
    } else {
      EXPECT_TRUE(written) << written.error();
    }
  }
  EXPECT_EQ(*readFile(mine + "/notes.txt"), "the user's notes");
  EXPECT_EQ(testing::modeOf(mine + "/notes.txt"), 0644u);
  EXPECT_TRUE(fs::is_empty(root + "/drop"));
  EXPECT_TRUE(fs::is_empty(root + "/open/inner"));
  EXPECT_TRUE(fs::is_empty(root + "/theirs/inner"));
  EXPECT_TRUE(fs::is_empty(root + "/sticky/mine"));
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

// Every entry under root (links not followed) with its owner, mode and, for a file, its
// bytes; for a link, its target.
std::vector<std::string> entriesBelow(const std::string& root) {
  std::vector<std::string> state;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    std::string line =
        path + " " + std::to_string(testing::ownerOf(path)) + " " + std::to_string(testing::modeOf(path));
    if (it->is_symlink())
      line += " -> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      line += " " + readFile(path).valueOr("?");
    state.push_back(line);
  }
  std::sort(state.begin(), state.end());
  return state;
}

// A tree of the user's folders left open, another user's links (to a folder of the
// user's outside it), file and folder at several depths, and the user's own files and
// link beside them: made private, each folder is narrowed and each entry of the other
// user's set aside in place, and once more changes nothing; listed, walked and removed,
// no link is followed, and what they lead to stays as it was.
TEST(OwnFiles, ATreeLeftOpenIsNarrowedAndWhatOthersPutInItIsNeverFollowed) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("own-tree");
  const std::string tree = folder.path() + "/tree", outside = folder.path() + "/outside";
  fs::create_directories(outside + "/org.mozilla.firefox");
  std::ofstream(outside + "/org.mozilla.firefox/prefs.js") << "the user's settings";
  std::ofstream(outside + "/notes.jpg") << "the user's photo";
  for (const char* f : {"", "/a", "/a/b", "/a/b/c", "/a/b/c/d"}) {
    fs::create_directories(tree + f);
    fs::permissions(tree + f, fs::perms(0777));
    std::ofstream(tree + f + "/keep.jpg") << "the user's own" << f;
  }
  fs::permissions(tree + "/a/b/c", fs::perms(0755));
  fs::create_symlink(outside, tree + "/a/own-link");  // the user's: kept, not looked into
  testing::othersLink(outside, tree + "/a/b/c/d/org.example.deep");
  testing::othersLink(outside + "/notes.jpg", tree + "/a/photo.jpg");
  testing::othersFile(tree + "/a/b/theirs.jpg", "another user's", 0666);
  testing::othersFolder(tree + "/theirs", 0777);
  const std::vector<std::string> outsideBefore = entriesBelow(outside);

  Result<TreeRepair> repair = makeOwnTreePrivate(tree);
  ASSERT_TRUE(repair) << repair.error();
  EXPECT_EQ(repair->narrowed,
            (std::vector<std::string>{tree + "/a", tree + "/a/b", tree + "/a/b/c", tree + "/a/b/c/d"}));
  EXPECT_EQ(repair->setAside.size(), 4u);
  EXPECT_TRUE(repair->problems.empty());
  for (const char* f : {"", "/a", "/a/b", "/a/b/c", "/a/b/c/d"}) {
    EXPECT_EQ(testing::modeOf(tree + f), 0700u) << f;
    EXPECT_EQ(readFile(tree + f + "/keep.jpg").valueOr(""), std::string("the user's own") + f);
  }
  for (const char* name : {"/a/b/c/d/org.example.deep", "/a/photo.jpg", "/a/b/theirs.jpg", "/theirs"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree + name))) << name;
    EXPECT_EQ(testing::ownerOf(tree + name + " (another user's)"), testing::kOtherUser) << name;
  }
  EXPECT_TRUE(fs::is_symlink(tree + "/a/own-link"));
  const std::vector<std::string> repaired = entriesBelow(tree);
  repair = makeOwnTreePrivate(tree);
  ASSERT_TRUE(repair);
  EXPECT_TRUE(repair->narrowed.empty() && repair->setAside.empty());
  EXPECT_EQ(entriesBelow(tree), repaired);

  // Listed, the user's own files; a link is a link.
  EXPECT_EQ(listOwnFilesBelow(tree + "/a/b"), (std::vector<std::string>{"c/d/keep.jpg", "c/keep.jpg", "keep.jpg"}));
  Result<std::vector<FolderEntry>> entries = listOwnFolder(tree + "/a");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 4u);  // b, keep.jpg, own-link and the link set aside
  EXPECT_EQ((*entries)[2].name, "own-link");
  EXPECT_EQ((*entries)[2].kind, FolderEntry::Kind::Link);
  // A link at the folder listed or removed in: refused, not followed.
  testing::othersLink(outside, tree + "/planted");
  EXPECT_FALSE(listOwnFolder(tree + "/planted"));
  EXPECT_TRUE(listOwnFilesBelow(tree + "/planted").empty());
  EXPECT_FALSE(removeOwnTree(tree + "/planted/org.mozilla.firefox"));
  // Removed whole: links go, not what they lead to; another user's folder is left.
  Status removed = removeOwnTree(tree);
  ASSERT_FALSE(removed);
  EXPECT_NE(removed.error().find("theirs (another user's) belongs to user nobody"), std::string::npos)
      << removed.error();
  EXPECT_EQ(entriesBelow(tree), (std::vector<std::string>{tree + "/theirs (another user's) 65534 511"}));
  EXPECT_EQ(entriesBelow(outside), outsideBefore);
  EXPECT_TRUE(removeOwnTree(tree + "/missing/deeper"));
}

}  // namespace
}  // namespace velmora
