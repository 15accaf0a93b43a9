#pragma once
// The wire format of the desktop-planetarium link, shared by its two one-way channels.
//
// One message, sender to receiver:
//   1. sender:   4 bytes, the length N of the encoded message, unsigned, little-endian
//   2. receiver: 0x11 (length acknowledged)
//   3. sender:   N bytes, a dictionary as an XML property list
//   4. receiver: 0x22 (message acknowledged)
// A sender sends step 3 only after step 2 and the next message only after step 4.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace velmora::desktoplink {

inline constexpr std::uint8_t kSizeAcknowledged = 0x11;
inline constexpr std::uint8_t kMessageAcknowledged = 0x22;
// No message of the link comes near it; a larger announced length is a broken or
// hostile peer, and the channel closes before anything is allocated for it.
inline constexpr std::uint32_t kMaximumMessageSize = 1u << 20;
// Bytes per write and per read.
inline constexpr std::size_t kChunkSize = 1024;

inline std::array<std::uint8_t, 4> lengthWord(std::uint32_t length) {
  return {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
}

inline std::uint32_t readLengthWord(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The XML property list of a dictionary; nothing when it has no such form or is too large.
std::optional<std::string> encodeMessage(const Value::Dictionary& message);
// The dictionary of a received message; nothing (with the reason) for anything but an
// XML property list whose top is a dictionary.
std::optional<Value::Dictionary> decodeMessage(std::string_view bytes, std::string* reason);

}  // namespace velmora::desktoplink
