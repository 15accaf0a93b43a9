#pragma once
// Message digests of byte strings (OpenSSL's EVP interface underneath).
//
//   Digest::sha1 / md5          the raw digest: 20 / 16 bytes
//   Digest::sha1Hex / md5Hex    the digest as lower-case hexadecimal, two digits a byte
//   Digest::hex                 any bytes as lower-case hexadecimal
//
// The input is taken byte for byte; callers that hash text choose its encoding first.
// A digest the library cannot make (an algorithm a restricted crypto policy turns off)
// is a log line and nullopt, or "" for the hexadecimal forms. Safe from any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Digest {

using Sha1 = std::array<std::uint8_t, 20>;
using Md5 = std::array<std::uint8_t, 16>;

std::optional<Sha1> sha1(std::string_view bytes);
std::optional<Md5> md5(std::string_view bytes);

std::string hex(const std::uint8_t* bytes, std::size_t count);
template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& bytes) {
  return hex(bytes.data(), N);
}

std::string sha1Hex(std::string_view bytes);
std::string md5Hex(std::string_view bytes);

}  // namespace velmora::Digest
