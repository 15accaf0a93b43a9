// The architecture as a test: the libraries form layers, each linking and including
// only libraries below it; the drawing, text, window and GL libraries stay where
// they belong. A failure names the offending edge.
//
// The layer table below is the order. A new folder under src/ joins it with one
// line; libraries on one rank are siblings and may not use each other. What a
// lower library needs of a higher one goes through a seam that app fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom to top.
const std::map<std::string, int>& layers() {
  static const std::map<std::string, int> ranks = {
      {"velmora_platform_foundation", 0},
      {"velmora_platform_net", 1},
      {"velmora_platform_sensors", 1},
      {"velmora_platform_graphics", 1},
      {"velmora_platform_ui", 2},
      {"velmora_platform_host", 3},
      {"velmora_platform_media", 3},
      {"velmora_maths", 4},  // depends on nothing at all
      {"velmora_formats", 5},
      {"velmora_bundle_tables", 6},
      {"velmora_services", 7},
      {"velmora_analytics", 8},
      {"velmora_ephemeris", 9},
      {"velmora_orbit", 10},
      {"velmora_catalogues", 11},
      {"velmora_projection", 12},
      {"velmora_skymap", 13},
      {"velmora_spaceview", 14},
      {"velmora_menus", 15},
      {"velmora_content", 16},
      {"velmora_settingsmenus", 17},
      {"velmora_details", 18},
      {"velmora_browser", 19},
      {"velmora_telescope", 20},
      {"velmora_detailviews", 21},
      {"velmora_stories", 21},
      {"velmora_reader", 22},
      {"velmora_shopmenus", 22},
      {"velmora_app", 23},
  };
  return ranks;
}

// The library a file under src/ belongs to, from its path relative to src/.
std::string libraryOfPath(const fs::path& rel) {
  auto it = rel.begin();
  if (it == rel.end()) return {};
  std::string top = it->string();
  if (top == "platform") {
    ++it;
    return it == rel.end() ? std::string() : "velmora_platform_" + it->string();
  }
  return "velmora_" + top;
}

// The library an #include "a/b/..." names (the header's folder under src/).
std::string libraryOfInclude(const std::string& path) {
  if (path == "formats/BundleTables.h") return "velmora_bundle_tables";
  return libraryOfPath(fs::path(path));
}

struct SourceFile {
  fs::path rel;  // relative to src/
  std::string library;
};

std::vector<SourceFile> sources() {
  std::vector<SourceFile> files;
  const fs::path src = fs::path(VELMORA_SOURCE_DIR) / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".c" && ext != ".inc") continue;
    fs::path rel = fs::relative(entry.path(), src);
    files.push_back({rel, libraryOfPath(rel)});
  }
  return files;
}

// Each #include line of a file: (line number, the text between the delimiters, quoted?).
struct Include {
  int line;
  std::string path;
  bool quoted;
};

std::vector<Include> includesOf(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  std::smatch m;
  for (int n = 1; std::getline(in, text); ++n)
    if (std::regex_search(text, m, include)) out.push_back({n, m[2].str(), m[1].str() == "\""});
  return out;
}

// "<library>: <link>;<link>..." as the build wrote it for every library.
std::map<std::string, std::vector<std::string>> linkTable() {
  std::map<std::string, std::vector<std::string>> table;
  std::ifstream in(VELMORA_LINK_TABLE);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::vector<std::string>& links = table[line.substr(0, colon)];
    std::stringstream rest(line.substr(colon + 1));
    std::string item;
    while (std::getline(rest, item, ';')) {
      item.erase(0, item.find_first_not_of(' '));
      if (!item.empty()) links.push_back(item);
    }
  }
  return table;
}

bool isOurs(const std::string& name) { return name.rfind("velmora_", 0) == 0; }

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Every library the given one reaches through its links, itself excluded.
std::set<std::string> linkClosure(const std::map<std::string, std::vector<std::string>>& table,
                                  const std::string& library) {
  std::set<std::string> seen;
  std::vector<std::string> stack{library};
  while (!stack.empty()) {
    std::string at = stack.back();
    stack.pop_back();
    auto it = table.find(at);
    if (it == table.end()) continue;
    for (const std::string& next : it->second)
      if (seen.insert(next).second) stack.push_back(next);
  }
  return seen;
}

}  // namespace

TEST(Layering, EveryLibraryHasALayer) {
  const auto table = linkTable();
  ASSERT_FALSE(table.empty()) << "no link table at " << VELMORA_LINK_TABLE;
  std::vector<std::string> unknown;
  for (const auto& [library, links] : table)
    if (!layers().count(library)) unknown.push_back(library + " (built, not in the layer table)");
  for (const SourceFile& f : sources())
    if (!layers().count(f.library))
      unknown.push_back(f.rel.string() + " belongs to " + f.library + ", which has no layer");
  EXPECT_TRUE(unknown.empty()) << joined(unknown);
}

TEST(Layering, LibrariesLinkOnlyLibrariesBelowThem) {
  const auto table = linkTable();
  ASSERT_FALSE(table.empty());
  std::vector<std::string> offenders;
  for (const auto& [library, links] : table) {
    auto own = layers().find(library);
    if (own == layers().end()) continue;
    for (const std::string& link : links) {
      if (!isOurs(link) || link == "velmora_gles") continue;  // system libraries
      auto other = layers().find(link);
      if (other == layers().end()) {
        offenders.push_back(library + " links " + link + ", which has no layer");
      } else if (other->second >= own->second) {
        offenders.push_back(library + " links " + link +
                            (other->second == own->second ? " (a sibling)" : " (a higher layer)"));
      }
    }
  }
  EXPECT_TRUE(offenders.empty()) << joined(offenders);
}

TEST(Layering, FilesIncludeOnlyTheirOwnLibraryAndThoseBelowIt) {
  const auto table = linkTable();
  ASSERT_FALSE(table.empty());
  std::vector<std::string> offenders;
  int files = 0;
  for (const SourceFile& f : sources()) {
    auto own = layers().find(f.library);
    if (own == layers().end()) continue;
    ++files;
    const std::set<std::string> reachable = linkClosure(table, f.library);
    for (const Include& inc : includesOf(fs::path(VELMORA_SOURCE_DIR) / "src" / f.rel)) {
      if (!inc.quoted || inc.path.find('/') == std::string::npos) continue;
      const std::string target = libraryOfInclude(inc.path);
      if (target == f.library) continue;
      const std::string where = f.rel.string() + ":" + std::to_string(inc.line) + ": \"" + inc.path + "\"";
      auto other = layers().find(target);
      if (other == layers().end()) {
        offenders.push_back(where + " names " + target + ", which has no layer");
      } else if (other->second >= own->second) {
        offenders.push_back(where + ": " + f.library + " reaches " +
                            (other->second == own->second ? "its sibling " : "the higher ") + target);
      } else if (!reachable.count(target)) {
        offenders.push_back(where + ": " + f.library + " does not link " + target);
      }
    }
  }
  EXPECT_TRUE(offenders.empty()) << joined(offenders);
  EXPECT_GT(files, 0);  // the program is there to check
}

// Only the platform layer may use the drawing, text, window and system libraries it
// wraps: the rest of the program draws through graphics::Context and the views. GL ES
// itself is called only by the libraries that link it to draw.
TEST(Layering, SystemLibrariesStayWhereTheyAreLinked) {
  const auto table = linkTable();
  ASSERT_FALSE(table.empty());
  struct Rule {
    std::regex header;
    std::set<std::string> allowed;  // libraries that may include it; empty: those linking velmora_gles
  };
  const std::vector<Rule> rules = {
      {std::regex(R"(^(SDL|SDL2/))"), {"velmora_platform_host"}},
      {std::regex(R"(^(cairo|pango|harfbuzz|fontconfig|ft2build|freetype|jpeglib|EGL/))"),
       {"velmora_platform_graphics"}},
      {std::regex(R"(^(unicode/|absl/|pugixml|openssl/))"), {"velmora_platform_foundation"}},
      {std::regex(R"(^(curl/|avahi-))"), {"velmora_platform_net"}},
      {std::regex(R"(^(gst/|glib))"), {"velmora_platform_media"}},
      {std::regex(R"(^sqlite3\.h$)"), {"velmora_analytics"}},
      {std::regex(R"(^GLES/)"), {}},
  };
  const std::regex privateToPlatform(
      R"(^(SDL|cairo|pango|harfbuzz|fontconfig|ft2build|freetype|jpeglib|unicode/|absl/|pugixml|openssl/|curl/|avahi-|EGL/|gst/|glib))");
  std::vector<std::string> offenders;
  for (const SourceFile& f : sources()) {
    const auto links = table.find(f.library);
    const bool drawsWithGL = links != table.end() && std::find(links->second.begin(), links->second.end(),
                                                               "velmora_gles") != links->second.end();
    for (const Include& inc : includesOf(fs::path(VELMORA_SOURCE_DIR) / "src" / f.rel)) {
      if (inc.quoted) continue;
      for (const Rule& rule : rules) {
        if (!std::regex_search(inc.path, rule.header)) continue;
        const bool ok = rule.allowed.empty() ? drawsWithGL : rule.allowed.count(f.library) > 0;
        if (!ok)
          offenders.push_back(f.rel.string() + ":" + std::to_string(inc.line) + ": <" + inc.path + "> in " + f.library);
      }
    }
    // A header that other libraries may include must not hand them a system library
    // linked privately; such headers sit in the area's internal/ folder, which only
    // the area itself includes.
    const bool internal = f.rel.string().find("/internal/") != std::string::npos;
    for (const Include& inc : includesOf(fs::path(VELMORA_SOURCE_DIR) / "src" / f.rel)) {
      if (!inc.quoted && !internal && f.rel.extension() == ".h" && std::regex_search(inc.path, privateToPlatform))
        offenders.push_back(f.rel.string() + ":" + std::to_string(inc.line) + ": <" + inc.path +
                            "> in a header outside internal/");
      if (inc.quoted && inc.path.find("/internal/") != std::string::npos && libraryOfInclude(inc.path) != f.library)
        offenders.push_back(f.rel.string() + ":" + std::to_string(inc.line) + ": \"" + inc.path + "\" is internal to " +
                            libraryOfInclude(inc.path));
    }
  }
  EXPECT_TRUE(offenders.empty()) << joined(offenders);
}

// A thread that cannot start must not end the program: every thread of the program starts
// through the one start that hands back why none could be had (ThreadStart), whose callers
// each say what happens instead. A start anywhere else is named here, file and line.
TEST(ThreadStarts, EveryThreadStartsWhereItsRefusalIsHandled) {
  const std::regex start(
      R"(\bstd::j?thread\s*(\w+\s*)?[({]|\bstd::async\s*\(|\b(pthread_create|thrd_create|SDL_CreateThread|g_thread_new|g_thread_try_new)\s*\()");
  std::vector<std::string> offenders;
  for (const SourceFile& f : sources()) {
    if (f.rel == fs::path("platform/foundation/ThreadStart.cpp")) continue;
    std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "src" / f.rel);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      const std::string code = text.substr(0, text.find("//"));
      const bool maybe = code.find("thr") != std::string::npos || code.find("Thread") != std::string::npos ||
                         code.find("async") != std::string::npos;
      if (maybe && std::regex_search(code, start))
        offenders.push_back(f.rel.string() + ":" + std::to_string(n) + ": " + text);
    }
  }
  EXPECT_TRUE(offenders.empty()) << joined(offenders);
}
