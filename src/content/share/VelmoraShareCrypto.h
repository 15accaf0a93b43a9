#pragma once
// Credentials of the requests to the photo-sharing service (and of the content
// server's product list query): a device key made for each credentials object, and
// SHA-1 hashes of a constant salt followed by that key or by the stored password.
//
// Contents
//   kVelmoraShareSalt                    "KQWRT4N2"
//   kUserHashSettingsKey, kPasswordSettingsKey   "UserHash", "Password"
//   VelmoraShareCrypto                   UIIDKey (the `code` parameter), securityKey (`key`),
//                                        encryptedPassword (`password`), getHashBytes
//
// Hashes are 40 lower-case hexadecimal digits of the SHA-1 of the text's ISO Latin-1
// bytes. Safe to use from any thread once made.
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char* kVelmoraShareSalt = "KQWRT4N2";
inline constexpr const char* kUserHashSettingsKey = "UserHash";
inline constexpr const char* kPasswordSettingsKey = "Password";

class VelmoraShareCrypto {
 public:
  // A new device key: a random UUID in its 36-character upper-case form.
  VelmoraShareCrypto();
  // A given device key (tests, and a caller that keeps one across runs).
  explicit VelmoraShareCrypto(std::string deviceKey) : uiidKey_(std::move(deviceKey)) {}

  const std::string& UIIDKey() const { return uiidKey_; }
  // Hash of the salt immediately followed by the device key.
  std::string securityKey() const { return getHashBytes(std::string(kVelmoraShareSalt) + uiidKey_); }
  // Hash of the salt followed by the "Password" setting, read at each call; an absent
  // setting hashes as the text "(null)".
  std::string encryptedPassword() const;

  // SHA-1 of the text's ISO Latin-1 bytes (the text is UTF-8; a character without a
  // Latin-1 form counts as '?', a byte that is not UTF-8 as itself), as 40 lower-case
  // hexadecimal digits.
  static std::string getHashBytes(std::string_view text);

 private:
  std::string uiidKey_;
};

// A setting as a request's query shows it: its text, or "(null)" when absent.
std::string velmoraShareSettingText(std::string_view key);

}  // namespace velmora
