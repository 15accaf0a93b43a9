// Encoded media in the bundle must come out the same from one build to the next: the
// Ogg muxer's random stream numbers are replaced by fixed ones, with valid checksums.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "OggSerials.h"

namespace velmora::testing {
namespace {

using bundlegen::normalizeOggSerials;
using bundlegen::normalizeOggSerialsInFile;

std::string oggReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A short Vorbis encode by the same program the bundle build uses.
std::string oggEncodeTone(const std::string& path) {
  const std::string command =
      "gst-launch-1.0 -q audiotestsrc num-buffers=5 samplesperbuffer=4410 ! "
      "audio/x-raw,rate=44100,channels=1 ! audioconvert ! vorbisenc ! oggmux ! "
      "filesink location=" +
      path + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  return oggReadAll(path);
}

TEST(OggSerials, TwoEncodesOfTheSameSoundBecomeTheSameBytesAndStillPlay) {
  char pattern[] = "/tmp/velmora-ogg-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string first = oggEncodeTone(dir + "/a.ogg"), second = oggEncodeTone(dir + "/b.ogg");
  if (first.empty() || second.empty()) GTEST_SKIP() << "gst-launch-1.0 with vorbisenc is not available";
  ASSERT_NE(first, second) << "the muxer's stream numbers are random";

  std::string error;
  ASSERT_TRUE(normalizeOggSerialsInFile(dir + "/a.ogg", error)) << error;
  ASSERT_TRUE(normalizeOggSerialsInFile(dir + "/b.ogg", error)) << error;
  const std::string a = oggReadAll(dir + "/a.ogg");
  EXPECT_EQ(a, oggReadAll(dir + "/b.ogg"));
  EXPECT_EQ(a.size(), first.size());
  EXPECT_EQ(a.compare(14, 4, std::string("\x01\x00\x00\x00", 4)), 0) << "the first stream is number 1";

  // Every page's checksum was recomputed: a second pass accepts them and changes nothing.
  std::string again = a;
  ASSERT_TRUE(normalizeOggSerials(again, error)) << error;
  EXPECT_EQ(again, a);
  // And GStreamer still decodes the whole file.
  const std::string decode =
      "gst-launch-1.0 -q filesrc location=" + dir + "/a.ogg ! oggdemux ! vorbisdec ! fakesink >/dev/null 2>&1";
  EXPECT_EQ(std::system(decode.c_str()), 0);
  std::system(("rm -rf " + dir).c_str());
}

TEST(OggSerials, AnythingButWholeCheckedPagesIsRefusedUntouched) {
  char pattern[] = "/tmp/velmora-ogg-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string good = oggEncodeTone(dir + "/a.ogg");
  std::system(("rm -rf " + dir).c_str());
  if (good.empty()) GTEST_SKIP() << "gst-launch-1.0 with vorbisenc is not available";

  std::string flipped = good;
  flipped[40] = char(flipped[40] ^ 0x01);  // inside the first page's packet
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not Ogg", "RIFF....WAVEfmt "},
      {"cut inside a page", good.substr(0, good.size() - 3)},
      {"cut inside a header", good.substr(0, 20)},
      {"a damaged page", flipped},
  };
  for (const auto& c : cases) {
    std::string bytes = c.bytes, error;
    EXPECT_FALSE(normalizeOggSerials(bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(bytes, c.bytes) << c.what << ": left as it was";
  }
  std::string error;
  EXPECT_FALSE(normalizeOggSerialsInFile("/nonexistent/velmora.ogg", error));
}

}  // namespace
}  // namespace velmora::testing
