/*
 * Turns salted text into the hash strings that requests carry, and makes the random device key
 * that one of those hashes is built on. Text is first reduced from UTF-8 to single Latin-1 bytes
 * and only then digested, so accented letters hash by their one-byte form.
 */
#include "content/share/VelmoraShareCrypto.h"

#include <uuid/uuid.h>

#include "platform/foundation/Digest.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// UTF-8 to ISO Latin-1, one byte per character.
std::string latin1Bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The shifted mask keeps the lead byte's payload bits, and each continuation byte adds six
    // more. For C3 A9 that is 0x03, then 0x03 << 6 | 0x29 = 0xE9, one output byte.
    unsigned codePoint = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += codePoint <= 0xFF ? static_cast<char>(codePoint) : '?';
    i += length;
  }
  return out;
}

}  // namespace

VelmoraShareCrypto::VelmoraShareCrypto() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  // The 36 characters of the textual UUID and the terminating zero.
  char text[37];
  uuid_unparse_upper(uuid, text);
  uiidKey_ = text;
}

std::string VelmoraShareCrypto::encryptedPassword() const {
  return getHashBytes(std::string(kVelmoraShareSalt) + velmoraShareSettingText(kPasswordSettingsKey));
}

std::string VelmoraShareCrypto::getHashBytes(std::string_view text) { return Digest::sha1Hex(latin1Bytes(text)); }

std::string velmoraShareSettingText(std::string_view key) {
  Value value = SettingsManager::sharedManager().objectForKey(key);
  if (value.isNull()) return "(null)";
  return value.isString() ? value.string() : describe(value);
}

}  // namespace velmora
