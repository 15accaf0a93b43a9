/*
 * Loads text tables whole, cuts them into lines and reads numbers from them, by fixed columns or
 * by whitespace tokens. The column readers cut out their field and tokenise it, so padding is
 * ignored. Failures return false; only the file writer words its own error.
 */
#include "Blob.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace theorygen {

bool readTextFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final newline adds no empty line, but inner blank lines stay: "a\n\nb\n" gives "a", "", "b".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream s(line);
  std::string t;
  while (s >> t) out.push_back(t);
  return out;
}

bool parseNumber(const std::string& token, double& value) {
  if (token.empty()) return false;
  std::string t = token;
  // strtod doesn't know the D exponent: "0.12D+03" becomes "0.12E+03", read as 120.
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  char* end = nullptr;
  // strtod never clears errno, so a stale value would reject a good number.
  errno = 0;
  value = std::strtod(t.c_str(), &end);
  return end && *end == '\0' && errno == 0;
}

bool fieldInt(const std::string& line, size_t first, size_t width, int& value) {
  // A record ending before the column counts as blank, hence 0.
  std::string f = first < line.size() ? line.substr(first, width) : std::string();
  auto t = tokens(f);
  if (t.empty()) {
    value = 0;
    return true;
  }
  if (t.size() != 1) return false;
  char* end = nullptr;
  long v = std::strtol(t[0].c_str(), &end, 10);
  if (!end || *end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

bool fieldNumber(const std::string& line, size_t first, size_t width, double& value) {
  // Unlike fieldInt, a missing or blank field fails.
  if (first >= line.size()) return false;
  auto t = tokens(line.substr(first, width));
  if (t.size() != 1) return false;
  return parseNumber(t[0], value);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so the file is closed even after a short write; its flush can fail too.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) error = "short write to " + path;
  return ok;
}

}  // namespace theorygen
