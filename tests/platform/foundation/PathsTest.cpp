#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

TEST(Paths, HomeFollowsOverrideThenEnvironmentThenXdgThenHome) {
  testing::TemporaryFolder folder("paths");
  const std::string& root = folder.path();
  Paths::setHome("");  // no override: the chain from the environment
  ::setenv("HOME", (root + "/h").c_str(), 1);
  ::unsetenv("VELMORA_HOME");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Paths::home(), root + "/h/.local/share/velmora");
  ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
  EXPECT_EQ(Paths::home(), root + "/xdg/velmora");
  ::setenv("VELMORA_HOME", (root + "/env").c_str(), 1);
  EXPECT_EQ(Paths::home(), root + "/env");
  Paths::setHome(root + "/cli");
  EXPECT_EQ(Paths::home(), root + "/cli");
  EXPECT_EQ(Paths::preferences(), root + "/cli/Library/Preferences");
  EXPECT_EQ(Paths::caches(), root + "/cli/Caches");
  EXPECT_EQ(Paths::documents(), root + "/cli/Documents");
  EXPECT_TRUE(std::filesystem::is_directory(root + "/cli/Library/Preferences"));
  Paths::setHome("");
  EXPECT_EQ(Paths::home(), root + "/env");
}

TEST(Paths, CommandLineOptionsAreTakenOut) {
  testing::TemporaryFolder folder("paths-cli");
  const std::string& root = folder.path();
  std::vector<std::string> args = {"velmora",   "--home", root + "/home", "--headless", "--bundle=" + root + "/bundle",
                                   "--seconds", "3"};
  EXPECT_TRUE(Paths::applyArguments(args));
  EXPECT_EQ(args, (std::vector<std::string>{"velmora", "--headless", "--seconds", "3"}));
  EXPECT_EQ(Paths::home(), root + "/home");
  EXPECT_EQ(Paths::bundle(), root + "/bundle");
  std::filesystem::create_directories(root + "/bundle");
  {
    FILE* f = std::fopen((root + "/bundle/latLon.xml").c_str(), "w");
    std::fclose(f);
  }
  EXPECT_EQ(Paths::bundleResource("latLon.xml"), root + "/bundle/latLon.xml");
  EXPECT_EQ(Paths::bundleResource("missing.xml"), "");
  // A missing or empty value is refused: it would quietly mean the default folder.
  for (std::vector<std::string> bad : {std::vector<std::string>{"velmora", "--home"},
                                       {"velmora", "--home", ""},
                                       {"velmora", "--home="},
                                       {"velmora", "--bundle", ""}}) {
    EXPECT_FALSE(Paths::applyArguments(bad)) << bad.back();
    EXPECT_EQ(Paths::home(), root + "/home");
    EXPECT_EQ(Paths::bundle(), root + "/bundle");
  }
  Paths::setHome("");
  Paths::setBundle("");
}

TEST(Paths, ABundleFolderThatIsMissingEmptyOrAFileIsNamed) {
  testing::TemporaryFolder folder("paths-bundle");
  const std::string& root = folder.path();
  std::filesystem::create_directories(root + "/empty");
  std::filesystem::create_directories(root + "/damaged");
  std::FILE* f = std::fopen((root + "/damaged/latLon.xml").c_str(), "w");
  std::fclose(f);
  f = std::fopen((root + "/file").c_str(), "w");
  std::fclose(f);
  struct Case {
    std::string folder;
    const char* problem;  // "" when usable
  } cases[] = {{root + "/absent", "does not exist"},
               {root + "/empty", "is empty"},
               {root + "/file", "is not a folder"},
               {root + "/damaged", ""}};
  for (const Case& c : cases) {
    Paths::setBundle(c.folder);
    std::string problem = Paths::bundleProblem();
    if (*c.problem == 0)
      EXPECT_EQ(problem, "") << c.folder;
    else
      EXPECT_EQ(problem, c.folder + " " + c.problem);
  }
  Paths::setBundle("");
}

// Every file and folder under root with its owner and mode, to show nothing was made,
// removed, given away or re-moded.
std::vector<std::string> treeState(const std::string& root) {
  std::vector<std::string> state;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    state.push_back(path + " " + std::to_string(testing::ownerOf(path)) + " " + std::to_string(testing::modeOf(path)));
  }
  std::sort(state.begin(), state.end());
  return state;
}

// Homes another user of the computer prepared, or could reach: each is refused with its
// reason before the program writes a byte, and what is there stays as it was (the
// accessors library code calls make nothing in it and re-mode nothing of it).
TEST(Paths, AHomeAnotherUserCouldReachIsRefusedAndLeftAlone) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("paths-others");
  const std::string& root = folder.path();
  struct Case {
    const char* what;
    std::function<std::string(const std::string& base)> prepare;  // returns the home
    const char* why;
  } cases[] = {
      {"the home is another user's, open to all",
       [](const std::string& base) {
         testing::othersFolder(base + "/home", 0777);
         return base + "/home";
       },
       "belongs to user nobody (uid 65534)"},
      {"the home would be made in another user's folder open to all",
       [](const std::string& base) {
         testing::othersFolder(base + "/shared", 0777);
         return base + "/shared/velmora";
       },
       "can be changed by other users"},
      {"the home's Preferences folder is another user's",
       [](const std::string& base) {
         for (const char* mine : {"/home", "/home/Library", "/home/Documents", "/home/Caches"}) {
           std::filesystem::create_directories(base + mine);
           std::filesystem::permissions(base + mine, std::filesystem::perms::owner_all);  // private already
         }
         testing::othersFolder(base + "/home/Library/Preferences", 0777);
         return base + "/home";
       },
       "Preferences belongs to user nobody"},
      {"the home is reached through a link another user made",
       [](const std::string& base) {
         std::filesystem::create_directories(base + "/mine");
         testing::othersLink(base + "/mine", base + "/home");
         return base + "/home";
       },
       "is a link another user made"},
      // Not writable by others, but its owner may rename the home and put a link there.
      {"the home would be made in another user's folder",
       [](const std::string& base) {
         testing::othersFolder(base + "/theirs", 0755);
         return base + "/theirs/velmora";
       },
       "theirs belongs to user nobody (uid 65534), who can rename what it holds"},
      {"the home is in the user's folder inside another user's sticky folder",
       [](const std::string& base) {
         testing::othersFolder(base + "/sticky", 01777);
         std::filesystem::create_directories(base + "/sticky/mine/velmora");
         return base + "/sticky/mine/velmora";
       },
       "sticky belongs to user nobody (uid 65534), who can rename what it holds"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string base = root + "/" + std::to_string(n++);
    std::filesystem::create_directories(base);
    const std::string home = c.prepare(base);
    const std::vector<std::string> before = treeState(base);
    testing::LogCapture log;
    Paths::setHome(home);
    const std::string problem = Paths::homeProblem();
    EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
    for (const std::string& made : {Paths::preferences(), Paths::documents(), Paths::caches()})
      EXPECT_FALSE(made.empty());
    EXPECT_EQ(treeState(base), before);
  }
  Paths::setHome("");
}

// Run as root with another user's HOME (sudo -E), the home would be made in that user's
// home: it is refused with the reason and what to do instead, and nothing is made there
// (a root-owned ~/.local would keep the user from making anything in it).
TEST(Paths, AsRootAHOMEOfAnotherUserIsRefusedAndNothingIsMadeInIt) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("paths-sudo");
  const std::string users = folder.path() + "/alice";
  testing::othersFolder(users, 0755);
  const std::vector<std::string> before = treeState(folder.path());
  const char* keptHome = std::getenv("HOME");
  const std::string kept = keptHome ? keptHome : "";
  for (const char* name : {"VELMORA_HOME", "XDG_DATA_HOME"}) ::unsetenv(name);
  ::setenv("HOME", users.c_str(), 1);
  Paths::setHome("");
  testing::LogCapture log;
  const std::string problem = Paths::homeProblem();
  EXPECT_NE(problem.find(users + " belongs to user nobody (uid 65534)"), std::string::npos) << problem;
  EXPECT_NE(problem.find("as root, give a home of root's own with --home"), std::string::npos) << problem;
  for (const std::string& made : {Paths::preferences(), Paths::documents(), Paths::caches()})
    EXPECT_FALSE(makeDirectories(made + "/more"));
  EXPECT_EQ(treeState(folder.path()), before);
  ::setenv("HOME", kept.c_str(), 1);
}

// A folder above the home writable by its group: no danger when the group is the user's
// alone (nobody else is in it, listed or by primary group), as in a home of a system
// whose users each have their own group and umask 002; otherwise the refusal names the
// folder, who may change it and what to run. The folder, not the home's, is left as it
// was.
TEST(Paths, AGroupWritableFolderAboveTheHomeIsAcceptedOnlyWhenTheGroupIsTheUsersAlone) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("paths-group");
  const gid_t own = ::getegid();
  struct passwd* other = ::getpwuid(testing::kOtherUser);
  ASSERT_NE(other, nullptr) << "no user " << testing::kOtherUser << " to share a group with";
  struct Case {
    const char* what;
    gid_t group;
    bool accepted;
  } cases[] = {
      {"the user's own group", own, true},
      {"a group another user is in", other->pw_gid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string above = folder.path() + "/" + std::to_string(c.group) + " home";
    std::filesystem::create_directories(above);
    ASSERT_EQ(::chown(above.c_str(), ::geteuid(), c.group), 0);
    ASSERT_EQ(::chmod(above.c_str(), 0775), 0);
    Paths::setHome(above + "/velmora");
    const std::string problem = Paths::homeProblem();
    if (c.accepted) {
      EXPECT_EQ(problem, "");
      EXPECT_EQ(testing::modeOf(above + "/velmora"), 0700u);
    } else {
      const std::string groupName = ::getgrgid(c.group) ? ::getgrgid(c.group)->gr_name : std::to_string(c.group);
      EXPECT_NE(problem.find(above + " can be changed by other users: the members of group " + groupName + " ("),
                std::string::npos)
          << problem;
      EXPECT_NE(problem.find(other->pw_name), std::string::npos) << problem;
      EXPECT_NE(problem.find("(run chmod g-w '" + above + "')"), std::string::npos) << problem;
      EXPECT_EQ(problem.find("--home"), std::string::npos) << "advice that cannot help: " << problem;
      EXPECT_FALSE(std::filesystem::exists(above + "/velmora"));
    }
    EXPECT_EQ(testing::modeOf(above), 0775u);
  }
  Paths::setHome("");
}

// A folder above the home that others may write in though its mode looks closed to them:
// an access list letting another user or a group someone else is in write (its group
// bits, 0775, are then the list's mask, and the group the user's own), or group write for
// a group the group database does not list (who holds it cannot be known). Refused with
// the reason and the command that closes it; the folder is left as it was. A list naming
// only the user (and root) is no danger.
TEST(Paths, AFolderAboveTheHomeThatAnAccessListOrAnUnknownGroupOpensIsRefused) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("paths-lists");
  struct passwd* other = ::getpwuid(testing::kOtherUser);
  ASSERT_NE(other, nullptr) << "no user " << testing::kOtherUser << " to share a group with";
  const gid_t unknown = testing::unlistedGroup();
  const std::string othersGroup = ::getgrgid(other->pw_gid) ? ::getgrgid(other->pw_gid)->gr_name : "";
  struct Case {
    const char* what;
    std::function<void(const std::string& above)> prepare;
    std::string why;  // "" when accepted; the folder's path follows each
  } cases[] = {
      {"its access list lets another user write",
       [](const std::string& above) { testing::setAccessList(above, "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x"); },
       " can be changed by other users: its access list lets user nobody (uid 65534) write in it (run setfacl -b "},
      {"its access list lets a group another user is in write",
       [&](const std::string& above) {
         testing::setAccessList(above, "u::rwx,g::r-x,g:" + std::to_string(other->pw_gid) + ":rwx,m::rwx,o::r-x");
       },
       " can be changed by other users: its access list lets group " + othersGroup + " write in it"},
      {"its group, which the group database does not list, may write",
       [&](const std::string& above) {
         ASSERT_EQ(::chown(above.c_str(), ::geteuid(), unknown), 0);
         ASSERT_EQ(::chmod(above.c_str(), 0775), 0);
       },
       " can be changed by other users: group id " + std::to_string(unknown) +
           ", unknown to the group database (who holds it cannot be known), may write in it (run chmod g-w "},
      {"its access list names only the user and root",
       [](const std::string& above) { testing::setAccessList(above, "u::rwx,u:0:rwx,g::r-x,m::rwx,o::r-x"); }, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string above = folder.path() + "/" + std::to_string(n++);
    std::filesystem::create_directories(above);
    std::filesystem::permissions(above, std::filesystem::perms(0755));
    c.prepare(above);
    const unsigned mode = testing::modeOf(above);
    Paths::setHome(above + "/velmora");
    const std::string problem = Paths::homeProblem();
    if (c.why.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(above + c.why), std::string::npos) << problem;
      EXPECT_FALSE(std::filesystem::exists(above + "/velmora"));
    }
    EXPECT_EQ(testing::modeOf(above), mode);
  }
  Paths::setHome("");
}

// A home whose access lists let another user in (one granting write, a default list that
// every file and folder made in it would take, umask or not), at the home and at a
// folder deep inside: the lists are removed as a wider mode is narrowed, what the other
// user put there is set aside, and the files written afterwards have no list.
TEST(Paths, AHomeWhoseAccessListsLetAnotherUserInIsNarrowed) {
  VELMORA_REQUIRE_ROOT();
  namespace fs = std::filesystem;
  testing::TemporaryFolder folder("paths-home-lists");
  const std::string home = folder.path() + "/home";
  fs::create_directories(home + "/Documents");
  fs::create_directories(home + "/Caches/Products/deep");
  fs::permissions(home, fs::perms(0755));
  for (const char* f : {"/Documents", "/Caches", "/Caches/Products", "/Caches/Products/deep"})
    fs::permissions(home + f, fs::perms(0700));
  testing::setAccessList(home, "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x");
  testing::setAccessList(home, "u::rwx,u:65534:rwx,g::---,m::rwx,o::---", true);
  testing::setAccessList(home + "/Documents", "u::rwx,u:65534:rwx,g::---,m::rwx,o::---", true);
  testing::setAccessList(home + "/Caches/Products/deep", "u::rwx,u:65534:rwx,g::---,m::rwx,o::---", true);
  testing::othersFile(home + "/left.txt", "another user's", 0644);

  testing::LogCapture log;
  Paths::setHome(home);
  ASSERT_EQ(Paths::homeProblem(), "");
  for (const char* f : {"", "/Documents", "/Caches/Products/deep"}) {
    EXPECT_FALSE(testing::hasAccessLists(home + f)) << f;
    EXPECT_EQ(testing::modeOf(home + f), 0700u) << f;
  }
  EXPECT_EQ(testing::ownerOf(home + "/left.txt (another user's)"), testing::kOtherUser);
  EXPECT_TRUE(log.contains("now yours alone: " + home + "/Caches/Products/deep")) << log.text();
  ASSERT_TRUE(writeFileAtomically(Paths::documents() + "/featureObjectList.xml", "<plist/>"));
  EXPECT_FALSE(testing::hasAccessLists(home + "/Documents/featureObjectList.xml"));
  Paths::setHome("");
}

// Looked through whole once (and left private), the home is not listed again at every
// start: only what is found open again, and all below it, is. Here a stand-in for what
// another user could have left while a folder was open, planted deep in Caches as root
// (no other user could put it in a private folder): it is set aside exactly when the
// start has reason to look there.
TEST(Paths, AHomeLookedThroughIsLookedThroughAgainOnlyWhereFoundOpen) {
  VELMORA_REQUIRE_ROOT();
  namespace fs = std::filesystem;
  testing::TemporaryFolder folder("paths-look");
  const std::string elsewhere = folder.path() + "/elsewhere";
  Paths::setHome(elsewhere);
  ASSERT_EQ(Paths::homeProblem(), "");
  struct Case {
    const char* what;
    std::function<void(const std::string& home)> change;
    bool lookedThrough;
  } cases[] = {
      {"private, and looked through at the last start", [](const std::string&) {}, false},
      {"the home opened", [](const std::string& home) { fs::permissions(home, fs::perms(0755)); }, true},
      {"Caches opened to all", [](const std::string& home) { fs::permissions(home + "/Caches", fs::perms(0777)); },
       true},
      {"a default access list on Caches",
       [](const std::string& home) {
         testing::setAccessList(home + "/Caches", "u::rwx,u:65534:rwx,g::---,m::rwx,o::---", true);
       },
       true},
      {"never looked through (a home of an earlier version)",
       [](const std::string& home) { fs::remove(home + "/Library/home-checked"); }, true},
      {"looked through as another folder (a home copied into place)",
       [&](const std::string& home) {
         fs::copy_file(elsewhere + "/Library/home-checked", home + "/Library/home-checked",
                       fs::copy_options::overwrite_existing);
       },
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string home = folder.path() + "/" + std::to_string(n++);
    const std::string deep = home + "/Caches/Products/ExtensionsFolder/org.example.comets";
    Paths::setHome(home);
    ASSERT_EQ(Paths::homeProblem(), "");
    ASSERT_TRUE(makeDirectories(deep));
    c.change(home);
    testing::othersFile(deep + "/left.bin", "another user's", 0644);
    testing::LogCapture log;
    ASSERT_EQ(Paths::homeProblem(), "");
    EXPECT_EQ(fs::exists(deep + "/left.bin (another user's)"), c.lookedThrough) << log.text();
    EXPECT_EQ(log.contains(deep + "/left.bin was put in the home by another user"), c.lookedThrough) << log.text();
    // And the start after it has no reason to look again.
    fs::remove(deep + "/left.bin");
    testing::othersFile(deep + "/later.bin", "another user's", 0644);
    log.clear();
    ASSERT_EQ(Paths::homeProblem(), "");
    EXPECT_TRUE(fs::exists(deep + "/later.bin")) << log.text();
    EXPECT_FALSE(log.contains("set aside")) << log.text();
  }
  Paths::setHome("");
}

// A home an earlier version left open (made under umask 002 or wider: folders 0775 and
// 0777 at every depth) in which another user put links to the user's own folders, and a
// file, while it was open: at the start every folder of the home is narrowed to the
// user's alone, and each entry of the other user's is set aside unread and unfollowed,
// whatever its depth; what the links lead to and the user's files beside them are left
// as they were, the home's folders work again (a list cache is written where it was
// "not written" at every start), and the next start has nothing more to do.
TEST(Paths, AHomeLeftOpenIsNarrowedAndWhatAnotherUserPutInItSetAside) {
  VELMORA_REQUIRE_ROOT();
  namespace fs = std::filesystem;
  testing::TemporaryFolder folder("paths-open-home");
  const std::string home = folder.path() + "/home", outside = folder.path() + "/user-files";
  for (const char* f : {"/org.mozilla.firefox", "/com.example.Notes"}) fs::create_directories(outside + f);
  std::ofstream(outside + "/com.example.Notes/notes.txt") << "the user's notes";
  const std::vector<std::pair<std::string, mode_t>> folders = {
      {"", 0775},
      {"/Library", 0775},
      {"/Library/Preferences", 0775},
      {"/Documents", 0777},
      {"/Caches", 0775},
      {"/Caches/ShopProducts", 0775},
      {"/Caches/ShopProducts/StoriesFolder", 0777},
      {"/Caches/Products", 0775},
      {"/Caches/Products/ExtensionsFolder", 0777},
      {"/Caches/Products/ExtensionsFolder/a.b.comets", 0777},
      {"/Caches/FilesRepository", 0775},
      {"/Caches/VelmoraShareRemenantCache", 0777},
  };
  for (const auto& [name, mode] : folders) {
    fs::create_directories(home + name);
    fs::permissions(home + name, fs::perms(mode));
  }
  std::ofstream(home + "/Documents/featureObjectList.xml") << "the user's favourites";
  std::ofstream(home + "/Caches/Products/ExtensionsFolder/a.b.comets/productDescription.xml") << "installed";
  const std::vector<std::string> planted = {
      "/Caches/Products/StoriesFolder",                          // the kind folder the prune walks
      "/Caches/ShopProducts/StoriesFolder/org.mozilla.firefox",  // a product's folder it removes
      "/Caches/FilesRepository/ExtensionsFolder",                // where downloaded files go
      "/Caches/VelmoraShareRemenantCache/images",                // a photo cache
      "/Caches/Products/ExtensionsFolder/a.b.comets/cometsDataV2.bin",
  };
  for (const std::string& link : planted) testing::othersLink(outside, home + link);
  testing::othersFile(home + "/Documents/recentObjectList.xml", "another user's list", 0666);
  const std::vector<std::string> outsideBefore = treeState(outside);

  testing::LogCapture log;
  Paths::setHome(home);
  ASSERT_EQ(Paths::homeProblem(), "");
  for (const auto& [name, mode] : folders) EXPECT_EQ(testing::modeOf(home + name), 0700u) << name;
  for (std::string name : planted) {
    name += " (another user's)";
    EXPECT_EQ(testing::ownerOf(home + name), testing::kOtherUser) << name << " set aside";
    EXPECT_EQ(fs::read_symlink(home + name), outside) << name;
  }
  for (const std::string& gone : planted) EXPECT_FALSE(fs::exists(fs::symlink_status(home + gone))) << gone;
  EXPECT_TRUE(fs::exists(home + "/Documents/recentObjectList.xml (another user's)"));
  EXPECT_EQ(treeState(outside), outsideBefore);
  EXPECT_EQ(readFile(home + "/Documents/featureObjectList.xml").valueOr(""), "the user's favourites");
  EXPECT_EQ(readFile(home + "/Caches/Products/ExtensionsFolder/a.b.comets/productDescription.xml").valueOr(""),
            "installed");
  // The home and its four folders of old are narrowed as they are made private; the others below.
  EXPECT_TRUE(log.contains("7 folders of the home were open to other users and are now yours alone")) << log.text();
  EXPECT_EQ(log.count("was put in the home by another user: set aside unread"), 6u) << log.text();
  EXPECT_TRUE(writeFileAtomically(home + "/Caches/ShopProducts/en_ExtensionsProductManager_cache.xml", "<plist/>"));

  // The next start finds the home private and leaves what was set aside as it is.
  const std::vector<std::string> repaired = treeState(home);
  log.clear();
  ASSERT_EQ(Paths::homeProblem(), "");
  EXPECT_EQ(treeState(home), repaired);
  EXPECT_FALSE(log.contains("set aside")) << log.text();
  EXPECT_FALSE(log.contains("now yours alone")) << log.text();
  Paths::setHome("");
}

// A home found usable at the start that another user swaps for a link during the run is
// written into no more: said once in the log, nothing is made in the other user's
// folder, and nothing is written there even once the home looks usable again.
TEST(Paths, AHomeSwappedForAnotherUsersLinkDuringARunIsWrittenIntoNoMore) {
  VELMORA_REQUIRE_ROOT();
  namespace fs = std::filesystem;
  testing::TemporaryFolder folder("paths-swapped");
  const std::string home = folder.path() + "/home", theirs = folder.path() + "/theirs";
  Paths::setHome(home);
  ASSERT_EQ(Paths::homeProblem(), "");
  ASSERT_TRUE(makeDirectories(Paths::caches() + "/Products/StoriesFolder"));
  testing::othersFolder(theirs, 0755);
  fs::rename(home, home + ".moved");
  testing::othersLink(theirs, home);

  testing::LogCapture log;
  // What the run goes on asking for and making, as its managers and caches do.
  auto useTheHome = [] {
    for (const char* kind : {"/Products/", "/ShopProducts/", "/FilesRepository/"})
      for (const char* name : {"ExtensionsFolder", "StoriesFolder"}) makeDirectories(Paths::caches() + kind + name);
    makeDirectories(Paths::caches() + "/VelmoraShareRemenantCache/images");
    makeDirectories(Paths::preferences());
    makeDirectories(Paths::documents());
    return writeFileAtomically(Paths::caches() + "/telescopeDebugLog.txt", "a line");
  };
  EXPECT_FALSE(useTheHome());
  EXPECT_TRUE(fs::is_empty(theirs)) << "made in the other user's folder";
  EXPECT_EQ(log.count(home + " can no longer be used: " + home + " is a link another user made"), 1u) << log.text();

  // Put back as it was: the run still leaves it alone.
  fs::remove(home);
  fs::rename(home + ".moved", home);
  EXPECT_FALSE(useTheHome());
  EXPECT_FALSE(fs::exists(home + "/Caches/telescopeDebugLog.txt"));
  EXPECT_EQ(log.count("can no longer be used"), 1u) << log.text();
  // Chosen anew (the next run), it is used.
  Paths::setHome(home);
  EXPECT_TRUE(useTheHome());
  Paths::setHome("");
}

// The folders are asked for at every turn; what happened to one since its last use (made
// wider, removed, put back as another folder) is seen at the next.
TEST(Paths, AFolderChangedSinceItsLastUseIsMadePrivateAgain) {
  testing::TemporaryFolder folder("paths-again");
  Paths::setHome(folder.path() + "/home");
  namespace fs = std::filesystem;
  const auto privateFolder = [](const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec) && (fs::status(path, ec).permissions() & fs::perms::mask) == fs::perms::owner_all;
  };
  const std::string caches = Paths::caches();
  ASSERT_TRUE(privateFolder(caches));
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"made wider", [&] { fs::permissions(caches, fs::perms::all); }},
      {"removed", [&] { fs::remove_all(caches); }},
      {"put back as another, wider folder",
       [&] {
         fs::rename(caches, caches + ".old");
         fs::create_directory(caches);
         fs::permissions(caches, fs::perms::all);
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    EXPECT_EQ(Paths::caches(), caches);
    EXPECT_TRUE(privateFolder(caches));
  }
  Paths::setHome("");
}

// With HOME unset (some service managers, env -i, launchers) the home is under the user's
// own home as the user database gives it, never under the shared temporary folder, even
// when another user prepared a home there with a link at the settings path; without an
// entry in the user database there is no home at all, and nothing is written.
TEST(Paths, WithoutHOMETheHomeIsUnderTheUsersOwnHomeNeverInASharedFolder) {
  VELMORA_REQUIRE_ROOT();
  // What another user leaves in the shared folder: the home the program used to fall back
  // on, open to all, its settings a link into the other user's folder.
  auto prepareSharedFolder = []() -> std::string {
    const std::string shared = "/tmp/.local/share/velmora";
    for (const std::string& f : {std::string("/tmp/.local"), std::string("/tmp/.local/share"), shared,
                                 shared + "/Library", shared + "/Library/Preferences", std::string("/tmp/drop")}) {
      if (::mkdir(f.c_str(), 0777) != 0 || ::chown(f.c_str(), testing::kOtherUser, testing::kOtherUser) != 0 ||
          ::chmod(f.c_str(), 0777) != 0)
        return "cannot prepare " + f;
    }
    const std::string link = shared + "/Library/Preferences/" + Paths::bundleIdentifier() + ".plist";
    if (::symlink("/tmp/drop/settings.plist", link.c_str()) != 0 ||
        ::lchown(link.c_str(), testing::kOtherUser, testing::kOtherUser) != 0)
      return "cannot prepare " + link;
    return {};
  };
  // Nothing of the user's reached the shared folder or the other user's.
  auto sharedFolderUntouched = []() -> std::string {
    if (std::filesystem::exists("/tmp/drop/settings.plist")) return "the settings were written into /tmp/drop";
    // What the test runs from may lie under /tmp (a clone there): it is not the program's.
    const testing::KeptPaths& kept = testing::keptInPrivateMounts();
    for (auto it = std::filesystem::recursive_directory_iterator("/tmp");
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      const std::string path = it->path().string();
      if (kept.isKept(path)) {
        it.disable_recursion_pending();
        continue;
      }
      if (!kept.holdsKept(path) && testing::ownerOf(path) != testing::kOtherUser)
        return path + " was made in the shared folder";
    }
    if (testing::modeOf("/tmp/.local/share/velmora") != 0777) return "the shared folder was re-moded";
    return {};
  };
  auto saveASecret = [] {
    UserDefaults& settings = UserDefaults::standard();
    settings.set("VelmoraSharePassword", "s3cret");
    settings.synchronize();
  };
  auto unsetEverything = [] {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "VELMORA_HOME"}) ::unsetenv(name);
    Paths::setHome("");
  };

  // As the user running the tests, whose home the user database knows.
  std::string failure = testing::runInPrivateMounts([&]() -> std::string {
    if (std::string e = prepareSharedFolder(); !e.empty()) return e;
    unsetEverything();
    const std::string expected = std::string(::getpwuid(::geteuid())->pw_dir) + "/.local/share/velmora";
    if (Paths::home() != expected) return "the home is " + Paths::home() + ", not " + expected;
    if (std::string problem = Paths::homeProblem(); !problem.empty()) return "refused: " + problem;
    saveASecret();
    const std::string file = expected + "/Library/Preferences/" + Paths::bundleIdentifier() + ".plist";
    if (readFile(file).valueOr("").find("s3cret") == std::string::npos) return "the settings are not in " + file;
    if (testing::modeOf(file) != 0600) return "the settings file is not the user's alone";
    return sharedFolderUntouched();
  });
  if (failure.rfind("no private mounts", 0) == 0) GTEST_SKIP() << failure;
  EXPECT_EQ(failure, "") << "as the user";

  // As a second user the user database does not know.
  failure = testing::runInPrivateMounts([&]() -> std::string {
    if (std::string e = prepareSharedFolder(); !e.empty()) return e;
    uid_t unknown = 54321;
    while (::getpwuid(unknown)) ++unknown;
    if (::setresgid(unknown, unknown, unknown) != 0 || ::setresuid(unknown, unknown, unknown) != 0)
      return "cannot become uid " + std::to_string(unknown);
    unsetEverything();
    testing::LogCapture log;
    if (!Paths::home().empty()) return "the home is " + Paths::home();
    if (Paths::homeProblem().find("HOME is unset") == std::string::npos) return "not refused: " + Paths::homeProblem();
    saveASecret();
    if (!log.contains("nothing will be saved")) return "the settings did not say they are not saved: " + log.text();
    return sharedFolderUntouched();
  });
  EXPECT_EQ(failure, "") << "as a second user";
}

}  // namespace
}  // namespace velmora
