// Only the platform layer may use the drawing, text and window libraries: the rest of
// the program draws through graphics::Context and the views, and uses GL ES directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

TEST(Layering, NoSdlCairoOrPangoHeaderOutsideThePlatformLayer) {
  namespace fs = std::filesystem;
  fs::path src = fs::path(VELMORA_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src));
  const std::regex forbidden(R"(^\s*#\s*include\s*[<"](SDL|cairo|pango|harfbuzz|fontconfig|ft2build|freetype|EGL/)[^>"]*[>"])",
                             std::regex::icase);
  std::vector<std::string> offenders;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    fs::path rel = fs::relative(entry.path(), src);
    if (*rel.begin() == "platform") continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".c" && ext != ".inc") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::regex_search(line, forbidden)) offenders.push_back(rel.string() + ":" + std::to_string(n) + ": " + line);
  }
  EXPECT_TRUE(offenders.empty()) << [&] {
    std::string all;
    for (auto& o : offenders) all += o + "\n";
    return all;
  }();
  EXPECT_GT(files, 0);  // the rest of the program is there to check
}
