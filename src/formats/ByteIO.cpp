/*
 * Moves integers, floats and fixed-width text between values and byte offsets, low byte first
 * whatever the host's order. Wider writes go through the single-byte u8, which silently drops
 * bytes past the end of the buffer. A read checks its whole range first, and no later read
 * restores ok() after a failure, so a caller can read a full record and test once. Text passes
 * through clipUtf8 on the way out and validUtf8 on the way in, both stepping by utf8Sequence.
 */
#include "formats/ByteIO.h"

#include <bit>
#include <cstring>

namespace velmora {

void ByteWriter::u8(std::size_t at, uint8_t v) {
  if (at < bytes_.size()) bytes_[at] = v;
}

void ByteWriter::u16(std::size_t at, uint16_t v) {
  u8(at, static_cast<uint8_t>(v));
  u8(at + 1, static_cast<uint8_t>(v >> 8));
}

void ByteWriter::u32(std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) u8(at + i, static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(std::size_t at, float v) { u32(at, std::bit_cast<uint32_t>(v)); }

void ByteWriter::text(std::size_t at, std::size_t size, std::string_view value) {
  // A zero-width field has no room for the terminator, and size - 1 would wrap to a huge limit.
  if (size == 0) return;
  std::string clipped = clipUtf8(value, size - 1);
  // Writing zeros to the end clears what a longer earlier text left in the field.
  for (std::size_t i = 0; i < size; ++i) u8(at + i, i < clipped.size() ? static_cast<uint8_t>(clipped[i]) : 0);
}

uint8_t ByteReader::u8(std::size_t at) const {
  if (!has(at, 1)) {
    ok_ = false;
    return 0;
  }
  return bytes_[at];
}

uint16_t ByteReader::u16(std::size_t at) const {
  if (!has(at, 2)) {
    ok_ = false;
    return 0;
  }
  return static_cast<uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
}

uint32_t ByteReader::u32(std::size_t at) const {
  if (!has(at, 4)) {
    ok_ = false;
    return 0;
  }
  uint32_t v = 0;
  // Starting at the highest byte leaves bytes 01 02 03 04 as 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at + i];
  return v;
}

float ByteReader::f32(std::size_t at) const { return std::bit_cast<float>(u32(at)); }

std::string ByteReader::text(std::size_t at, std::size_t size) const {
  if (!has(at, size)) {
    ok_ = false;
    return {};
  }
  const char* start = reinterpret_cast<const char*>(bytes_.data() + at);
  std::size_t n = 0;
  while (n < size && start[n] != '\0') ++n;
  return validUtf8(std::string_view(start, n));
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is invalid.
std::size_t utf8Sequence(std::string_view s, std::size_t i) {
  // Needs i < s.size().
  auto c = static_cast<unsigned char>(s[i]);
  std::size_t len;
  uint32_t cp;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else
    return 0;
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest code point allowed per length, indexed by len; it rejects overlong forms, such as C0
  // 80, which decodes to 0, below 0x80.
  static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string clipUtf8(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t len = utf8Sequence(text, end);
    if (len == 0) len = 1;  // an invalid byte counts as one character
    // With maxBytes 2, "a" followed by a two-byte character stops here at 1 + 2 > 2 and gives "a".
    if (end + len > maxBytes) break;
    end += len;
  }
  return std::string(text.substr(0, end));
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = utf8Sequence(text, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Advancing one byte lets a valid character right after the bad byte survive; a sequence cut
      // after two of three bytes yields two replacements.
      ++i;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace velmora
