/*
 * Formats messages and hands them as single lines to the installed sink or standard error, one at
 * a time under a shared mutex. Debug lines take the same path once an atomic switch, settled at
 * first use, lets them through. Separately, text from outside is decoded as UTF-8 and escaped, so
 * that a caller can put it in a message.
 */
#include "platform/foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/foundation/DebugLog.h"

namespace velmora {
namespace {
std::mutex& logMutex() {
  // Never destroyed, like the sink below, so that code running at exit can still log.
  static std::mutex& m = *new std::mutex;
  return m;
}
LogSink& currentSink() {
  static LogSink& s = *new LogSink;
  return s;
}
}  // namespace

namespace {
// -1 not decided yet (VELMORA_DEBUG is read at the first trace), 0 off, 1 on.
std::atomic<int> debugSwitch{-1};

void writeLine(const char* format, va_list args) {
  // Measuring the length uses up a va_list, so it works on a copy and leaves args for the real
  // formatting.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    // One byte more than the text, for the null that vsnprintf writes; the second resize drops it
    // again.
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(n));
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();

  std::lock_guard<std::mutex> lock(logMutex());
  if (currentSink()) {
    // The sink runs with the mutex held, and the mutex is not recursive: a sink must not log or
    // call setLogSink itself.
    currentSink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}
}  // namespace

void logLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  writeLine(format, args);
  va_end(args);
}

bool debugLogging() {
  int on = debugSwitch.load();
  if (on < 0) {
    const char* value = std::getenv("VELMORA_DEBUG");
    on = value && *value && std::string_view(value) != "0" ? 1 : 0;
    int undecided = -1;
    // If another thread or setDebugLogging decided meanwhile, the exchange fails and puts the
    // stored value in undecided; that value wins over the environment.
    if (!debugSwitch.compare_exchange_strong(undecided, on)) on = undecided;
  }
  return on == 1;
}

void setDebugLogging(bool on) { debugSwitch = on ? 1 : 0; }

void debugLine(const char* format, ...) {
  if (!debugLogging()) return;
  va_list args;
  va_start(args, format);
  writeLine(format, args);
  va_end(args);
}

namespace {

// The length of the UTF-8 sequence at text[i] with its code point in `cp`; 0 when the
// bytes there are not one (cut, overlong, a surrogate, past U+10FFFF).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t least = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 80 A8 gives 0x2, then 0x80, then 0x2028.
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Code points past ASCII that a terminal or a log viewer takes as control: the C1
// controls, the line and paragraph separators, and the marks that reorder a line.
bool isControlCodePoint(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

void appendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

std::string logText(std::string_view text, std::size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit) + 24);
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t cp = 0;
    const std::size_t length = utf8SequenceAt(text, at, cp);
    // A byte that starts no valid sequence is taken alone, so decoding picks up again at the very
    // next byte.
    const std::size_t taken = length ? length : 1;
    // The limit counts bytes of the input, not of the escaped output. With a limit of 4, "abc"
    // followed by a two-byte character stops at 3 and ends in "...(2 more bytes)".
    if (at + taken > limit) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (length == 0) {
      out += "\\x";
      appendHex(out, byte, 2);
    } else if (length > 1) {
      if (isControlCodePoint(cp)) {
        out += "\\u";
        // Four digits are enough: the highest code point treated as control is 0x2069.
        appendHex(out, static_cast<unsigned>(cp), 4);
      } else {
        out.append(text.substr(at, length));
      }
    } else if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte != 0x7F) {
      out += static_cast<char>(byte);
    } else {
      switch (byte) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        case 0x1B: out += "\\e"; break;
        default: out += "\\x"; appendHex(out, byte, 2);
      }
    }
    at += taken;
  }
  if (at < text.size()) out += "...(" + std::to_string(text.size() - at) + " more bytes)";
  return out;
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  // Lines are written under the same mutex, so once the swap is done no thread is still inside the
  // old sink.
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

}  // namespace velmora
