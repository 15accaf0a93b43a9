/*
 * Turns a failure and its call stack into a short text, and captures such stacks. callStackSymbols
 * resolves return addresses to names, drops most of the frames that raised the failure and prints
 * one line per frame. exceptionDescription later reads lines of that form back through
 * symbolFromStackFrame and appends the function names to the failure's name. The two sides depend
 * on each other: symbols must contain no whitespace, and the first two lines are skipped as not
 * belonging to the failing code.
 */
#include "analytics/AnalyticsExceptionParser.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora {
namespace {

// Cuts UTF-8 text after `units` UTF-16 code units (never inside a character).
std::string cutToUtf16Units(const std::string& text, size_t units) {
  size_t count = 0, i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the character; a stray continuation byte counts as one
    // byte and one unit.
    size_t len = c < 0x80 ? 1 : (c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 1)));
    // A four-byte character is a surrogate pair in UTF-16. With a limit of 2, an "a" followed by
    // such a character would reach 3 units, so only "a" is kept.
    size_t u = len == 4 ? 2 : 1;
    if (count + u > units) break;
    count += u;
    i += len;
  }
  // A character cut short at the end of the text can push i past the size, hence the min.
  return text.substr(0, std::min(i, text.size()));
}

size_t utf16Length(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 1)));
    count += len == 4 ? 2 : 1;
    i += len;
  }
  return count;
}

// "ns::(anonymous namespace)::f(int) const" -> "ns::{anonymous}::f"
std::string compactSymbol(std::string name) {
  // Replaced before the later steps, since this marker itself contains parentheses and a space.
  const std::string anon = "(anonymous namespace)";
  for (size_t p; (p = name.find(anon)) != std::string::npos;) name.replace(p, anon.size(), "{anonymous}");
  // Drop a trailing qualifier and the parameter list.
  for (const char* q : {" const", " volatile", " &&", " &"}) {
    size_t n = std::strlen(q);
    if (name.size() > n && name.compare(name.size() - n, n, q) == 0) name.resize(name.size() - n);
  }
  if (!name.empty() && name.back() == ')') {
    int depth = 0;
    // Scans backwards to the parenthesis that opens the last group, so nested ones are skipped:
    // "f(void (*)(int))" becomes "f", and "operator()(int)" keeps its "operator()".
    for (size_t i = name.size(); i-- > 0;) {
      if (name[i] == ')') ++depth;
      if (name[i] == '(' && --depth == 0) {
        name.resize(i);
        break;
      }
    }
  }
  // Whitespace must go because symbolFromStackFrame splits on it: "f<unsigned int>" becomes
  // "f<unsignedint>".
  std::string out;
  for (char c : name) {
    if (c != ' ' && c != '\t') out.push_back(c);
  }
  return out;
}

// Frames of the raising and reporting of a failure, not of the code that failed.
bool isMachinery(const std::string& symbol) {
  static const char* const kNames[] = {
      "__cxa_throw",
      "__cxa_rethrow",
      "std::terminate",
      "__cxxabiv1::__terminate",
      "__cxa_call_terminate",
      "__gxx_personality_v0",
      "_Unwind_RaiseException",
      "_Unwind_Resume",
      "velmora::AnalyticsUncaughtExceptionHandler",
      "velmora::analyticsExceptionFromCurrent",
      "velmora::AnalyticsExceptionParser::callStackSymbols",
  };
  // Compares whole names, so entries must be written as compactSymbol leaves them: no parameter
  // list, no spaces.
  for (const char* name : kNames) {
    if (symbol == name) return true;
  }
  return false;
}

}  // namespace

std::string AnalyticsExceptionParser::exceptionDescription(const AnalyticsException& exception, size_t maxLength) {
  std::string text = exception.name;
  const auto& lines = exception.callStackSymbols;
  if (lines.size() > 2) {
    bool first = true;
    for (size_t i = 2; i < lines.size(); ++i) {
      // Stops parsing once the limit is reached; the last symbol added may still overshoot it,
      // which the cut after the loop corrects.
      if (maxLength != 0 && utf16Length(text) >= maxLength) break;
      std::optional<std::string> symbol = symbolFromStackFrame(lines[i]);
      if (!symbol) continue;
      // The heading waits for the first usable symbol, so a trace without any leaves just the
      // name.
      if (first) {
        text += "\nTrace:";
        first = false;
      }
      text += "\n" + *symbol;
    }
  }
  if (maxLength != 0 && utf16Length(text) > maxLength) text = cutToUtf16Units(text, maxLength);
  return text;
}

std::optional<std::string> AnalyticsExceptionParser::symbolFromStackFrame(std::string_view frame) {
  std::vector<std::string_view> pieces;
  size_t i = 0;
  while (i < frame.size()) {
    while (i < frame.size() && std::isspace(static_cast<unsigned char>(frame[i]))) ++i;
    size_t start = i;
    while (i < frame.size() && !std::isspace(static_cast<unsigned char>(frame[i]))) ++i;
    if (i > start) pieces.push_back(frame.substr(start, i - start));
  }
  // The pieces are frame number, image, address, symbol and "+". A line without a symbol has fewer
  // than five and yields none.
  if (pieces.size() < 5) return std::nullopt;
  if (pieces[3] == "+[NSException" || pieces[3] == "__cxa_throw" || pieces[3] == "__cxa_rethrow") {
    return std::nullopt;
  }
  // An Objective-C method holds a space, so "-[Foo bar:]" arrives as two pieces and is joined
  // again below.
  if (pieces[4] == "+") return std::string(pieces[3]);
  return std::string(pieces[3]) + " " + std::string(pieces[4]);
}

std::string AnalyticsExceptionParser::demangle(const char* mangledName) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  // Falls back to the input when it is not a mangled name. The demangler allocates its result with
  // malloc, so it is copied before being freed.
  std::string out = status == 0 && text ? text : mangledName;
  std::free(text);
  return out;
}

std::vector<std::string> AnalyticsExceptionParser::callStackSymbols() {
  void* addresses[128];
  // Frames beyond the 128 innermost are not captured.
  int count = backtrace(addresses, 128);
  std::vector<std::string> frames;
  int firstKept = 0;
  std::vector<std::string> symbols(static_cast<size_t>(count));
  std::vector<std::string> images(static_cast<size_t>(count));
  std::vector<uintptr_t> offsets(static_cast<size_t>(count), 0);
  for (int k = 0; k < count; ++k) {
    Dl_info info{};
    // A return address may lie just past its function (after a call that does not
    // return): look up the byte before it.
    const char* lookup = static_cast<const char*>(addresses[k]) - (k > 0 ? 1 : 0);
    if (dladdr(lookup, &info) != 0) {
      if (info.dli_fname) {
        const char* slash = std::strrchr(info.dli_fname, '/');
        images[k] = slash ? slash + 1 : info.dli_fname;
      }
      if (info.dli_sname && info.dli_saddr) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        symbols[k] = compactSymbol(status == 0 && demangled ? demangled : info.dli_sname);
        std::free(demangled);
        offsets[k] = info.dli_saddr
                         ? reinterpret_cast<uintptr_t>(addresses[k]) - reinterpret_cast<uintptr_t>(info.dli_saddr)
                         : 0;
      }
    }
    // Each match overwrites the last, so the deepest machinery frame decides. If that is frame 4,
    // output starts at frame 3 and frame 5, the first of the failing code, is the third line.
    if (isMachinery(symbols[k])) firstKept = k > 0 ? k - 1 : 0;
  }
  for (int k = firstKept; k < count; ++k) {
    char line[1024];
    const char* image = images[k].empty() ? "???" : images[k].c_str();
    // Without a symbol the line ends after the address, which makes the parser skip it.
    if (symbols[k].empty()) {
      std::snprintf(line, sizeof line, "%-4d %-35s 0x%016lx", k - firstKept, image,
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(addresses[k])));
    } else {
      std::snprintf(line, sizeof line, "%-4d %-35s 0x%016lx %s + %lu", k - firstKept, image,
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(addresses[k])), symbols[k].c_str(),
                    static_cast<unsigned long>(offsets[k]));
    }
    frames.emplace_back(line);
  }
  return frames;
}

}  // namespace velmora
