// Photo-sharing credentials and the twelve service requests, sent to a loopback server
// that records each request target as it arrived.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <regex>

#include "ContentTestSupport.h"
#include "content/ServiceRequest.h"
#include "content/share/VelmoraShareRequests.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::FileServer;
using testing::LogCapture;
using testing::runUntil;

// SHA-1 written out from its published definition (FIPS 180-4), independent of the
// library the program hashes with.
std::string referenceSha1(const std::string& message) {
  // The code rotates by 1, 5 and 30 only, so the right shift stays between 2 and 31 and never
  // reaches 32, which would be undefined for a 32-bit value.
  auto rotl = [](std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string m = message;
  // The length is taken in bits from the message before padding, since the padding below grows m.
  std::uint64_t bits = std::uint64_t(message.size()) * 8;
  // One 0x80 byte, then zeros until 8 bytes are left in the last block for the length. "abc"
  // becomes 4 bytes, then 56, then 64: one block. A 56-byte message no longer fits, so it runs on
  // to 120 and then 128: two blocks.
  m += '\x80';
  while (m.size() % 64 != 56) m += '\0';
  // The length goes in with its highest byte first. For "abc" that is 24 bits, so seven zero bytes
  // and then 0x18.
  for (int i = 7; i >= 0; --i) m += static_cast<char>((bits >> (i * 8)) & 0xFF);
  for (std::size_t block = 0; block < m.size(); block += 64) {
    std::uint32_t w[80];
    // Each char passes through uint8_t before it is widened. Where char is signed, the 0x80
    // padding byte would otherwise become 0xFFFFFF80 and spoil the bytes above it in the word.
    for (int t = 0; t < 16; ++t)
      w[t] = std::uint32_t(std::uint8_t(m[block + 4 * t])) << 24 |
             std::uint32_t(std::uint8_t(m[block + 4 * t + 1])) << 16 |
             std::uint32_t(std::uint8_t(m[block + 4 * t + 2])) << 8 | std::uint32_t(std::uint8_t(m[block + 4 * t + 3]));
    // Each later word is built from words 3, 8, 14 and 16 places back, so the loop has to run
    // upwards from the 16 words read out of the block.
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
      std::uint32_t f, k;
      if (t < 20)
        f = (b & c) | (~b & d), k = 0x5A827999;
      else if (t < 40)
        f = b ^ c ^ d, k = 0x6ED9EBA1;
      else if (t < 60)
        f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      else
        f = b ^ c ^ d, k = 0xCA62C1D6;
      // The sum is meant to wrap modulo 2^32, as unsigned arithmetic does.
      std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
      // The order matters: each variable takes its neighbour's value before that neighbour is
      // overwritten, and a comes last, from the temp computed with the old a and e.
      e = d, d = c, c = rotl(b, 30), b = a, a = temp;
    }
    // The block's result is added to the running state rather than replacing it, so every block
    // depends on those before it.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
  char out[41];
  // Each word takes 8 digits, with leading zeros kept, plus a terminator that the next word
  // overwrites. The fifth starts at 32 and its terminator lands at out[40], the last place in the
  // array.
  for (int i = 0; i < 5; ++i) std::snprintf(out + 8 * i, 9, "%08x", h[i]);
  return out;
}

TEST(VelmoraShareCryptoTest, KeysAreHashesOfTheSaltAndTheDeviceKey) {
  testing::TemporaryHome home("share-crypto");
  ASSERT_EQ(referenceSha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");  // the standard's own example

  VelmoraShareCrypto one, two;
  const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  EXPECT_TRUE(std::regex_match(one.UIIDKey(), uuid)) << one.UIIDKey();
  EXPECT_NE(one.UIIDKey(), two.UIIDKey());
  EXPECT_EQ(one.securityKey(), referenceSha1("KQWRT4N2" + one.UIIDKey()));
  // Asking twice gives the same key, so nothing random enters it after the object is made.
  EXPECT_EQ(one.securityKey(), one.securityKey());
  EXPECT_NE(one.securityKey(), two.securityKey());
  EXPECT_TRUE(std::regex_match(two.securityKey(), std::regex("[0-9a-f]{40}")));

  // No stored password: every object of every run sends the hash of the salt and "(null)".
  EXPECT_EQ(one.encryptedPassword(), referenceSha1("KQWRT4N2(null)"));
  // The device keys of the two objects differ but these hashes agree, so the device key plays no
  // part in the password's hash.
  EXPECT_EQ(two.encryptedPassword(), one.encryptedPassword());
  SettingsManager::sharedManager().setObject(kPasswordSettingsKey, Value("s3cret"));
  // This object was made before the password was stored, yet it answers with the new hash: the
  // setting is read at the call, not at construction.
  EXPECT_EQ(one.encryptedPassword(), referenceSha1("KQWRT4N2s3cret"));

  // Text is hashed as ISO Latin-1 bytes: "é" is the one byte 0xE9.
  EXPECT_EQ(VelmoraShareCrypto::getHashBytes("caf\xC3\xA9"), referenceSha1("caf\xE9"));
}

// Loopback server, fixed credentials, and VELMORA_SHARE_SERVER pointing at the server.
class ShareRequestsTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so TearDown removes the address again before
  // another test runs.
  void SetUp() override { setenv("VELMORA_SHARE_SERVER", server_.url("/share").c_str(), 1); }
  void TearDown() override { unsetenv("VELMORA_SHARE_SERVER"); }

  // Sends base + path and answers the target the server saw ("" when none arrived).
  std::string sent(const std::string& pathAndQuery) {
    // Declared before the request so that it is destroyed after it: the callback writes through a
    // reference to this variable.
    std::optional<ServiceRequest::Reply> reply;
    auto request =
        ServiceRequest::send(velmoraShareRequest(pathAndQuery), [&](const ServiceRequest::Reply& r) { reply = r; });
    // Only the arrival of a reply is awaited. Its status is not checked, because no path is served
    // here and the target is all that counts.
    EXPECT_TRUE(runUntil([&] { return reply.has_value(); }));
    auto received = server_.http().received();
    return received.empty() ? std::string() : received.back().target;
  }

  testing::TemporaryHome home_{"share-requests"};
  FileServer server_;
  // In order: user, password, key and code, the same values the creds string below spells out. The
  // user is empty, so "user=" is sent with nothing after it.
  const VelmoraShareCredentials c_{"", "5f0d", "a1b2", "C0DE-1"};
};

TEST_F(ShareRequestsTest, TwelveRequestsCarryTheirParametersInOrder) {
  const std::string creds = "user=&password=5f0d&key=a1b2&code=C0DE-1";
  const std::string s = "/share/velmoraScripts/";
  // A photo is named either by its hash or by a kind and number. The unused half is still sent, as
  // "identifierKind=&identifier=0" here and as "photoHash=&" for the one below.
  const VelmoraSharePhoto byHash{"9f86d081", "", 0};
  const VelmoraSharePhoto byNumber{"", "ngc", 7000};
  struct Case {
    std::string path, expected;
  };
  // Whole targets are compared, so a parameter that moves, vanishes or changes its decimals fails.
  // Area lists carry six decimals, so 0.0123456789 arrives as 0.012346, while extractions carry
  // eight, so 1.5 arrives as 1.50000000.
  const std::vector<Case> cases = {
      {cacheImageListPath(c_), s + "velmora_getImagesListForCache.php?" + creds +
                                   "&myImage=1&maxMagnitude=99.000000&north=1&south=1&galaxies=1&openClusters=1"
                                   "&globularClusters=1&nebula=1&planetaryNebula=1&other=1"},
      {cacheThumbnailPath("9f86d081", c_),
       s + "velmora_getImageForCache.php?photoHash=9f86d081&" + creds + "&kind=thumb"},
      {cacheFullImagePath("9f86d081", c_), s + "velmora_getImageForCache.php?photoHash=9f86d081&" + creds},
      {cacheLargeImagePath("9f86d081", c_),
       s + "velmora_getImageForCache.php?photoHash=9f86d081&" + creds + "&kind=displayLarge"},
      {cacheDescriptorPath("9f86d081", c_), s + "velmora_getImageDescriptorForCache.php?photoHash=9f86d081&" + creds},
      {photoRequestPath(VelmoraShareRequestKind::Thumbnail, byHash, c_),
       s + "velmora_getImageForCache.php?photoHash=9f86d081&" + creds + "&kind=thumb&identifierKind=&identifier=0"},
      {photoRequestPath(VelmoraShareRequestKind::FullImage, byNumber, c_),
       s + "velmora_getImageForCache.php?photoHash=&" + creds + "&identifierKind=ngc&identifier=7000"},
      {photoRequestPath(VelmoraShareRequestKind::LargeImage, byNumber, c_),
       s + "velmora_getImageForCache.php?photoHash=&" + creds +
           "&kind=displayLarge&identifierKind=ngc&identifier=7000"},
      {photoRequestPath(VelmoraShareRequestKind::Descriptor, byHash, c_),
       s + "velmora_getImageDescriptorForCache.php?photoHash=9f86d081&" + creds + "&identifierKind=&identifier=0"},
      {areaListPath(1.5, -0.25, 0.0123456789, c_),
       s + "velmora_getImageListForRaDecFov.php?" + creds + "&ra=1.500000&de=-0.250000&fov=0.012346"},
      {tracePath(c_), s + "velmora_getTraceForCache.php?" + creds},
      {extractionPath("9f86d081", 83.82208, -5.39111, 1.5, c_),
       s + "velmora_imageExtraction.php?photoHash=9f86d081&" + creds + "&ra=83.82208000&de=-5.39111000&fov=1.50000000"},
  };
  for (const Case& k : cases) EXPECT_EQ(sent(k.path), k.expected);
  // sent() looks only at the latest target, so the total is checked too: a request that was lost
  // or repeated would change it.
  EXPECT_EQ(server_.http().received().size(), cases.size());
}

TEST_F(ShareRequestsTest, CurrentCredentialsComeFromTheSettingsAndTheCryptoObject) {
  // A given device key replaces the generated one, so the code at the end of the target can be
  // written out literally.
  VelmoraShareCrypto crypto("11111111-2222-3333-4444-555555555555");
  // An empty user that is stored differs from one that is absent: this one is sent as an empty
  // string.
  SettingsManager::sharedManager().setObject(kUserHashSettingsKey, Value(""));
  VelmoraShareCredentials c = VelmoraShareCredentials::current(crypto);
  EXPECT_EQ(c.user, "");
  EXPECT_EQ(c.code, crypto.UIIDKey());
  EXPECT_EQ(c.key, crypto.securityKey());
  EXPECT_EQ(c.password, crypto.encryptedPassword());
  EXPECT_EQ(sent(tracePath(c)), "/share/velmoraScripts/velmora_getTraceForCache.php?user=&password=" + c.password +
                                    "&key=" + c.key + "&code=11111111-2222-3333-4444-555555555555");
  // Before anything wrote UserHash, the query shows what formatting an absent value gives.
  SettingsManager::sharedManager().removeObjectForKey(kUserHashSettingsKey);
  EXPECT_EQ(VelmoraShareCredentials::current(crypto).user, "(null)");
}

TEST_F(ShareRequestsTest, RepliesAreTakenWholeWithinTheirBound) {
  server_.script("/share/big", {testing::Answer::oversized(200000)});
  server_.script("/share/missing", {testing::Answer::status_(404)});
  server_.serve("/share/list", "plist");
  LogCapture log;
  auto fetch = [&](const std::string& path, std::size_t bound) {
    std::optional<ServiceRequest::Reply> reply;
    // The third argument is the bound on the reply. sent() leaves it out and so uses the default.
    auto r = ServiceRequest::send(
        velmoraShareRequest(path), [&](const ServiceRequest::Reply& x) { reply = x; }, bound);
    EXPECT_TRUE(runUntil([&] { return reply.has_value(); }));
    return *reply;
  };
  ServiceRequest::Reply ok = fetch("list", 1000);
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.body, "plist");
  ServiceRequest::Reply missing = fetch("missing", 1000);  // a status is a reply, its body included
  EXPECT_TRUE(missing.ok());
  EXPECT_EQ(missing.statusCode, 404);
  EXPECT_EQ(missing.body, "<html>error page</html>");
  // The script's 200000 is over this bound of 100000. The reply then fails with an empty body, not
  // with the part that had already come.
  ServiceRequest::Reply big = fetch("big", 100000);
  EXPECT_FALSE(big.ok());
  EXPECT_TRUE(big.body.empty());
  // The three fetches leave one such line between them.
  EXPECT_EQ(log.count("ServiceRequest"), 1u);
}

TEST(ShareServerTest, WithoutAnAddressEveryRequestFailsWithOneLogLine) {
  testing::TemporaryHome home("share-unset");
  // An address set in the shell that runs the tests would otherwise be used.
  unsetenv("VELMORA_SHARE_SERVER");
  EXPECT_EQ(velmoraShareBaseURL(), "");
  LogCapture log;
  std::optional<ServiceRequest::Reply> reply;
  auto r = ServiceRequest::send(velmoraShareRequest(tracePath(VelmoraShareCredentials{"", "p", "k", "c"})),
                                [&](const ServiceRequest::Reply& x) { reply = x; });
  // The caller therefore holds the returned request before its callback can run, even when the
  // failure is known from the start.
  EXPECT_FALSE(reply.has_value());  // never inside send
  ASSERT_TRUE(runUntil([&] { return reply.has_value(); }));
  EXPECT_FALSE(reply->ok());
  // An ASSERT, because the checks below read the first line and need it to exist.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("VELMORA_SHARE_SERVER"), std::string::npos);
  EXPECT_EQ(log.lines()[0].find("key=k"), std::string::npos);  // no credentials in logs
}

}  // namespace
}  // namespace velmora
