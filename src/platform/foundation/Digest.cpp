/*
 * Computes SHA-1 and MD5 through one template over OpenSSL's one-shot EVP_Digest, with the
 * hexadecimal forms built on the raw ones.
 */
#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

#include "platform/foundation/Log.h"

namespace velmora::Digest {

namespace {

// N must be the digest size of md, as EVP_Digest writes that many bytes into out.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> digest(const EVP_MD* md, const char* name, std::string_view bytes) {
  std::array<std::uint8_t, N> out{};
  unsigned int length = 0;
  if (!md || EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, md, nullptr) != 1 || length != N) {
    logLine("Digest: the %s digest is not available", name);
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<Sha1> sha1(std::string_view bytes) { return digest<20>(EVP_sha1(), "SHA-1", bytes); }

std::optional<Md5> md5(std::string_view bytes) { return digest<16>(EVP_md5(), "MD5", bytes); }

std::string sha1Hex(std::string_view bytes) {
  auto d = sha1(bytes);
  // A digest is never empty, so "" can only mean failure.
  return d ? hex(*d) : std::string();
}

std::string md5Hex(std::string_view bytes) {
  auto d = md5(bytes);
  return d ? hex(*d) : std::string();
}

std::string hex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  // High half first, so 0xAF gives "af" and 0x05 gives "05".
  for (std::size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace velmora::Digest
