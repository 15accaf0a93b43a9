#pragma once
// Little-endian byte encoding shared by every record layout of the bundle.
//
//   ByteWriter   appends or patches little-endian fields in a byte buffer
//   ByteReader   reads fields from a bounded byte span; every read is range-checked
//   fixedText    UTF-8 text clipped to a zero-terminated fixed field
//   validUtf8    text with every invalid UTF-8 sequence replaced by U+FFFD
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class ByteWriter {
 public:
  explicit ByteWriter(std::size_t size) : bytes_(size, 0) {}

  void u8(std::size_t at, uint8_t v);
  void i8(std::size_t at, int8_t v) { u8(at, static_cast<uint8_t>(v)); }
  void u16(std::size_t at, uint16_t v);
  void i16(std::size_t at, int16_t v) { u16(at, static_cast<uint16_t>(v)); }
  void u32(std::size_t at, uint32_t v);
  void i32(std::size_t at, int32_t v) { u32(at, static_cast<uint32_t>(v)); }
  void f32(std::size_t at, float v);
  // Writes at most size - 1 bytes of text (cut on a UTF-8 character boundary)
  // followed by zeros up to the end of the field.
  void text(std::size_t at, std::size_t size, std::string_view text);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  // True when [at, at + n) lies inside the span.
  bool has(std::size_t at, std::size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }

  // Out-of-range reads give 0 (or an empty text) and clear ok().
  uint8_t u8(std::size_t at) const;
  int8_t i8(std::size_t at) const { return static_cast<int8_t>(u8(at)); }
  uint16_t u16(std::size_t at) const;
  int16_t i16(std::size_t at) const { return static_cast<int16_t>(u16(at)); }
  uint32_t u32(std::size_t at) const;
  int32_t i32(std::size_t at) const { return static_cast<int32_t>(u32(at)); }
  float f32(std::size_t at) const;
  // Text of a fixed field: up to the first zero byte, or the whole field when it
  // has none; invalid UTF-8 becomes U+FFFD.
  std::string text(std::size_t at, std::size_t size) const;

  bool ok() const { return ok_; }

 private:
  std::span<const uint8_t> bytes_;
  mutable bool ok_ = true;
};

// The longest prefix of text that fits in maxBytes without splitting a UTF-8 character.
std::string clipUtf8(std::string_view text, std::size_t maxBytes);
std::string validUtf8(std::string_view text);

// 4-byte values (floats, 32-bit integers) as little-endian bytes, and back; a byte
// count that is not a multiple of 4 gives nothing.
template <typename T>
std::vector<uint8_t> littleEndianWords(std::span<const T> values) {
  static_assert(sizeof(T) == 4);
  std::vector<uint8_t> out(values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) {
    uint32_t bits;
    std::memcpy(&bits, &values[i], 4);
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  return out;
}

template <typename T>
std::optional<std::vector<T>> fromLittleEndianWords(std::span<const uint8_t> bytes) {
  static_assert(sizeof(T) == 4);
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::vector<T> out(bytes.size() / 4);
  for (std::size_t i = 0; i < out.size(); ++i) {
    uint32_t bits = 0;
    for (int b = 0; b < 4; ++b) bits |= uint32_t(bytes[i * 4 + b]) << (8 * b);
    std::memcpy(&out[i], &bits, 4);
  }
  return out;
}

}  // namespace velmora
