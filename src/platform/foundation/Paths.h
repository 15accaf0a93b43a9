#pragma once
// Where user data and the application bundle live.
//
// Contents
//   Paths::home / setHome          user data root: --home, VELMORA_HOME,
//                                  $XDG_DATA_HOME/velmora, ~/.local/share/velmora (~ from
//                                  the user database when HOME is unset)
//   Paths::homeProblem             why the home cannot be used ("" when it can)
//   Paths::documents / caches / library / preferences   folders under home
//   Paths::bundle / setBundle      the generated application bundle: --bundle,
//                                  VELMORA_BUNDLE, "bundle" beside the executable
//   Paths::bundleResource          a file of the bundle, or "" when it is missing
//   Paths::bundleProblem           why the bundle folder cannot be used ("" when it can)
//   Paths::bundleIdentifier        the name of the settings domain
//   Paths::applyArguments          takes --home/--bundle out of a command line
//
// Folders are created on demand by the accessors that return them, their owner's alone
// (0700, narrowed when wider). One found usable earlier in the run that no longer is (the
// home swapped for another user's link) is withdrawn for the rest of the run: said once,
// and no helper of Files.h writes there again. All of this is safe to call from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace Paths {

// "" only when HOME is unset and the user database has no home for the user; then the
// folders below are "" too.
std::string home();
// "" when the home and its folders are the user's own and private (made so when they
// were missing or wider); otherwise a sentence naming the folder, what is wrong and what
// to do: it is missing with no home to be had, another user's, in a folder another user
// owns or others can change (a group of the user's alone may write: no danger), reached
// through another user's link, or cannot be made 0700. As root, a home in another
// user's folder (HOME kept by sudo -E) is refused like any other. When it is "", every
// folder below the home is narrowed to the user's alone too, and what another user put
// in one while it was open is set aside ("<name> (another user's)"), both logged. The
// program asks it before it writes anything, and stops when it is not "".
std::string homeProblem();
// Overrides the home folder (the command line and tests); "" returns to the default.
void setHome(std::string path);
std::string documents();    // <home>/Documents
std::string caches();       // <home>/Caches
std::string library();      // <home>/Library
std::string preferences();  // <home>/Library/Preferences

std::string bundle();
void setBundle(std::string path);
// <bundle>/<name>, or "" when no such file exists.
std::string bundleResource(std::string_view name);
// "" when the bundle folder exists and holds something; otherwise a sentence naming
// the folder and what is wrong (missing, not a folder, unreadable, empty). A damaged
// bundle that still holds files passes: each reader reports its own missing files.
std::string bundleProblem();

// "org.velmora.Velmora": the settings domain's name.
const std::string& bundleIdentifier();

// Removes "--home DIR", "--home=DIR", "--bundle DIR" and "--bundle=DIR" from args
// (args[0] is the program) and applies them. False when one lacks its value or its
// value is empty (which would otherwise mean the default folder without a word).
bool applyArguments(std::vector<std::string>& args);

}  // namespace Paths
}  // namespace velmora
