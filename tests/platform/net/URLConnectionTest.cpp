#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"
#include "support/CompressedBodies.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackPorts.h"
#include "support/PeakMemory.h"

namespace velmora {
namespace {

using testing::LoopbackHttpServer;

const char* codeName(URLErrorCode code) {
  switch (code) {
    case URLErrorCode::BadURL: return "BadURL";
    case URLErrorCode::CannotFindHost: return "CannotFindHost";
    case URLErrorCode::CannotConnect: return "CannotConnect";
    case URLErrorCode::TimedOut: return "TimedOut";
    case URLErrorCode::ConnectionLost: return "ConnectionLost";
    case URLErrorCode::BadServerResponse: return "BadServerResponse";
    case URLErrorCode::TooManyRedirects: return "TooManyRedirects";
    case URLErrorCode::AnswerTooLarge: return "AnswerTooLarge";
    case URLErrorCode::Other: return "Other";
  }
  return "?";
}

}  // namespace

// Failures are printed by their name.
void PrintTo(URLErrorCode code, std::ostream* out) { *out << codeName(code); }

namespace {

class URLConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Answer", "42");
      res.set_content("hello, sky", "text/plain");
    });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status body", "text/plain");
    });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + " " + req.get_header_value("X-Probe") + " " + req.body, "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server_.holdFor(5.0);
      res.set_content("late", "text/plain");
    });
    s.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server_.holdFor(5.0);
      res.set_content("late", "text/plain");
    });
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
      // Announces 1000 bytes, sends 10, then drops the connection.
      res.set_content_provider(1000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        sink.write("0123456789", 10);
        return true;
      });
    });
    s.Get("/chunks", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 3 * 4096) {
          sink.done();
          return true;
        }
        std::string block(4096, static_cast<char>('a' + offset / 4096));
        sink.write(block.data(), block.size());
        return true;
      });
    });
    s.Get("/named-encoding", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(encodedMutex_);
      askedEncoding_ = req.get_header_value("Accept-Encoding");
      res.set_header("Content-Encoding", namedEncoding_);
      res.set_content(encodedBody_, "application/octet-stream");
    });
    s.Get("/encoded", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(encodedMutex_);
      if (encoding_)
        testing::serveCompressed(res, encodedBody_, *encoding_);
      else
        res.set_content(encodedBody_, "application/octet-stream");
    });
    s.Get("/encoded-until-close", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(encodedMutex_);
      testing::serveCompressedUntilClose(res, encodedBody_, encoding_.value_or(testing::BodyEncoding::Gzip));
    });
    // An answer that never ends, in the form numbered by the first figure, up to the
    // second figure's bytes, with the third figure's milliseconds between pieces.
    s.Get(R"(/endless/(\d)/(\d+)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      testing::serveEndless(res, static_cast<testing::EndlessForm>(std::stoi(req.matches[1])),
                            std::stoull(req.matches[2]), std::stoi(req.matches[3]) / 1000.0);
    });
    // The encoded body of the moment, the first figure's bytes at a time, with the
    // second figure's milliseconds between them.
    s.Get(R"(/paced/(\d+)/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(encodedMutex_);
      testing::servePaced(res, encodedBody_, encoding_.value_or(testing::BodyEncoding::Gzip),
                          std::stoull(req.matches[1]), std::stoi(req.matches[2]) / 1000.0);
    });
    server_.start();
  }

  // What "/encoded" answers: `body` as it is, with the encoding it is in (none: plain), and
  // "/encoded-until-close" without a length, the body ending where the connection closes.
  void setEncodedAnswer(std::string body, std::optional<testing::BodyEncoding> encoding) {
    std::lock_guard<std::mutex> lock(encodedMutex_);
    encodedBody_ = std::move(body);
    encoding_ = encoding;
  }

  // What "/named-encoding" answers: `body` as it is, under the Content-Encoding `name`.
  void setNamedEncodingAnswer(std::string body, std::string name) {
    std::lock_guard<std::mutex> lock(encodedMutex_);
    encodedBody_ = std::move(body);
    namedEncoding_ = std::move(name);
  }

  // Runs the calling thread's loop until the connection reports its end.
  URLConnection::Result fetch(URLRequest request) {
    bool done = false;
    URLConnection::Result out;
    auto connection = URLConnection::sendRequest(std::move(request), [&](const URLConnection::Result& r) {
      out = r;
      done = true;
    });
    EXPECT_TRUE(RunLoop::current().runUntil([&] { return done; }, 20.0));
    return out;
  }

  std::mutex encodedMutex_;
  std::string encodedBody_;
  std::optional<testing::BodyEncoding> encoding_;
  std::string namedEncoding_, askedEncoding_;
  LoopbackHttpServer server_;
};

TEST_F(URLConnectionTest, GetDeliversStatusHeadersAndBody) {
  auto result = fetch(URLRequest(server_.url("/hello")));
  ASSERT_FALSE(result.error) << result.error->message;
  EXPECT_EQ(result.response.statusCode, 200);
  EXPECT_EQ(result.response.valueForHeader("x-answer"), "42");
  EXPECT_EQ(result.response.expectedContentLength, std::stoll(result.response.valueForHeader("Content-Length")));
  EXPECT_EQ(result.body, "hello, sky");
}

TEST_F(URLConnectionTest, HttpErrorStatusesAreAnswersNotFailures) {
  for (int status : {204, 301, 404, 418, 500, 503, 599}) {
    URLRequest request(server_.url("/status/" + std::to_string(status)));
    auto result = fetch(request);
    ASSERT_FALSE(result.error) << status;
    EXPECT_EQ(result.response.statusCode, status);
  }
}

TEST_F(URLConnectionTest, PostSendsHeadersAndBody) {
  URLRequest request(server_.url("/echo"));
  request.method = "POST";
  request.setValue("probe-7", "X-Probe");
  request.body = std::string("v=1&payload=\0binary", 19);
  auto result = fetch(request);
  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.body, "POST probe-7 " + request.body);
}

TEST_F(URLConnectionTest, RedirectsAreFollowedBoundedOrHandedBack) {
  auto followed = fetch(URLRequest(server_.url("/redirect")));
  ASSERT_FALSE(followed.error);
  EXPECT_EQ(followed.response.statusCode, 200);
  EXPECT_EQ(followed.response.url, server_.url("/hello"));
  EXPECT_EQ(followed.body, "hello, sky");

  auto looping = fetch(URLRequest(server_.url("/loop")));
  ASSERT_TRUE(looping.error);
  EXPECT_EQ(looping.error->code, URLErrorCode::TooManyRedirects);

  URLRequest notFollowed(server_.url("/redirect"));
  notFollowed.followRedirects = false;
  auto handedBack = fetch(notFollowed);
  ASSERT_FALSE(handedBack.error);
  EXPECT_EQ(handedBack.response.statusCode, 302);
  EXPECT_EQ(handedBack.response.valueForHeader("Location"), "/hello");
}

TEST_F(URLConnectionTest, FailuresAreReportedWithTheirKind) {
  auto timedOut = fetch(URLRequest(server_.url("/slow"), 0.2));
  ASSERT_TRUE(timedOut.error);
  EXPECT_EQ(timedOut.error->code, URLErrorCode::TimedOut);

  auto truncated = fetch(URLRequest(server_.url("/truncated")));
  ASSERT_TRUE(truncated.error);
  EXPECT_EQ(truncated.error->code, URLErrorCode::ConnectionLost);

  auto badUrl = fetch(URLRequest("ftp://127.0.0.1/file"));
  ASSERT_TRUE(badUrl.error);
  EXPECT_EQ(badUrl.error->code, URLErrorCode::BadURL);

  // A port nobody listens on: bind one, note it, close it.
  const int closedPort = testing::closedLoopbackPort();
  ASSERT_NE(closedPort, 0);
  auto refused = fetch(URLRequest("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, URLErrorCode::CannotConnect);
}

// A body's bound counts its decoded bytes as they arrive: one that fits arrives whole
// whatever its encoding; one a byte longer stops at the bound, after its answer and its
// start were handed over, and fails as too large. Without a bound everything arrives.
TEST_F(URLConnectionTest, BodyBoundCountsDecodedBytes) {
  constexpr std::size_t kBound = (std::size_t(1) << 20) + 7;
  const std::optional<testing::BodyEncoding> encodings[] = {std::nullopt, testing::BodyEncoding::Gzip,
                                                            testing::BodyEncoding::Deflate};
  for (const auto& encoding : encodings) {
    for (std::size_t decoded : {kBound, kBound + 1}) {
      SCOPED_TRACE((encoding ? testing::contentEncodingName(*encoding) : "plain") + std::string(", ") +
                   std::to_string(decoded) + " bytes");
      setEncodedAnswer(encoding ? testing::compressedZeros(decoded, *encoding) : std::string(decoded, '\0'), encoding);
      URLRequest request(server_.url("/encoded"));
      request.maximumBodyBytes = kBound;
      resetLargestBodyTaken();
      auto result = fetch(request);
      EXPECT_EQ(result.response.statusCode, 200);
      EXPECT_LE(largestBodyTaken(), kBound);
      EXPECT_EQ(result.body.find_first_not_of('\0'), std::string::npos);
      if (decoded <= kBound) {
        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.body.size(), decoded);
      } else {
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, URLErrorCode::AnswerTooLarge);
        EXPECT_NE(result.error->message.find(std::to_string(kBound)), std::string::npos) << result.error->message;
        EXPECT_LE(result.body.size(), kBound);
      }
    }
  }
  setEncodedAnswer(testing::compressedZeros(3 * kBound), testing::BodyEncoding::Gzip);
  auto unbounded = fetch(URLRequest(server_.url("/encoded")));
  EXPECT_FALSE(unbounded.error);
  EXPECT_EQ(unbounded.body.size(), 3 * kBound);

  // A gzip stream cut short whose last bytes already decode past the bound: the decoder
  // holds that output after taking every byte, and the bound, not the cut, ends the answer.
  static const unsigned char kCutAfterItsBound[] = {
      0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xed, 0xc1, 0x01, 0x0d, 0x00, 0x00, 0x00, 0xc2,
      0xa0, 0xf7, 0x4f, 0x6d, 0x0f, 0x07, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xfd, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  };
  setEncodedAnswer(std::string(reinterpret_cast<const char*>(kCutAfterItsBound), sizeof kCutAfterItsBound),
                   testing::BodyEncoding::Gzip);
  URLRequest cut(server_.url("/encoded"));
  cut.maximumBodyBytes = 65536;
  auto held = fetch(cut);
  ASSERT_TRUE(held.error);
  EXPECT_EQ(held.error->code, URLErrorCode::AnswerTooLarge) << held.error->message;
}

// Each encoding a server may choose for a body: the ones asked for are decoded, whatever
// their stream's form (deflate with or without its zlib wrapper); one not asked for, or a
// damaged stream, fails as a bad answer.
TEST_F(URLConnectionTest, EncodedBodiesAreDecodedOrRefusedAsBadAnswers) {
  const std::string text = "hello, sky; hello, sky; hello, sky";
  const std::string gzip = testing::compressed(text, testing::BodyEncoding::Gzip);
  const std::string zlib = testing::compressed(text, testing::BodyEncoding::Deflate);
  const std::string bareDeflate = zlib.substr(2, zlib.size() - 6);  // without its header and checksum
  std::string damaged = testing::compressed(std::string(4096, 'x') + text, testing::BodyEncoding::Gzip);
  for (std::size_t i = 12; i < damaged.size() - 8; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
  struct Case {
    const char* encoding;
    std::string body;
    bool decoded;
  } cases[] = {
      {"gzip", gzip, true},           {"x-gzip", gzip, true},   {"deflate", zlib, true},
      {"deflate", bareDeflate, true}, {"identity", text, true}, {"GZIP, identity", gzip, true},
      {"gzip", damaged, false},       {"br", gzip, false},      {"compress", text, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + (c.body == bareDeflate ? " (bare)" : ""));
    setNamedEncodingAnswer(c.body, c.encoding);
    auto result = fetch(URLRequest(server_.url("/named-encoding")));
    if (c.decoded) {
      EXPECT_EQ(result.response.statusCode, 200);
      EXPECT_FALSE(result.error) << result.error->message;
      EXPECT_EQ(result.body, text);
    } else {
      ASSERT_TRUE(result.error);
      EXPECT_EQ(result.error->code, URLErrorCode::BadServerResponse) << result.error->message;
    }
  }
  std::lock_guard<std::mutex> lock(encodedMutex_);
  EXPECT_EQ(askedEncoding_, "gzip, deflate");
}

// However far a compressed body inflates, it reaches its delegate in bounded pieces, as
// it is taken: nothing inflates whole while the transfer waits for its delegate (here a
// few MiB per buffer the server sends).
TEST_F(URLConnectionTest, CompressedBodiesReachTheirDelegateInBoundedPieces) {
  constexpr std::size_t kDecoded = std::size_t(64) << 20;
  constexpr std::size_t kLargestPiece = std::size_t(1) << 20;
  for (testing::BodyEncoding encoding : {testing::BodyEncoding::Gzip, testing::BodyEncoding::Deflate}) {
    SCOPED_TRACE(testing::contentEncodingName(encoding));
    setEncodedAnswer(testing::compressedZeros(kDecoded, encoding), encoding);
    struct Pieces : URLConnectionDelegate {
      std::size_t total = 0, largest = 0;
      bool zeros = true, finished = false, failed = false;
      void connectionDidReceiveData(URLConnection&, std::string_view data) override {
        total += data.size();
        largest = std::max(largest, data.size());
        zeros = zeros && data.find_first_not_of('\0') == std::string_view::npos;
      }
      void connectionDidFinishLoading(URLConnection&) override { finished = true; }
      void connectionDidFail(URLConnection&, const URLError&) override { failed = true; }
    } pieces;
    auto connection = URLConnection::start(URLRequest(server_.url("/encoded")), &pieces);
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return pieces.finished || pieces.failed; }, 60.0));
    EXPECT_TRUE(pieces.finished);
    EXPECT_EQ(pieces.total, kDecoded);
    EXPECT_TRUE(pieces.zeros);
    EXPECT_LE(pieces.largest, kLargestPiece);
  }
}

// A compressed body is taken only whole, its stream ended and nothing after it. Cut short
// (as a proxy that cuts and frames again sends it, its length matching what comes, or a
// server that closes the connection without one; inside the data or in the trailer that
// checks it), it fails as a lost connection; with bytes after its end that are no further
// gzip member, as a bad answer. Whole streams of each form pass, several gzip members one
// after another too, and so does an empty body that names an encoding.
TEST_F(URLConnectionTest, CompressedBodiesAreTakenOnlyWhole) {
  using testing::BodyEncoding;
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "comet " + std::to_string(i * 7919 % 100003) + " elements\n";
  const auto whole = [&text](BodyEncoding e) { return testing::compressed(text, e); };
  const auto cut = [&whole](BodyEncoding e) {
    const std::string stream = whole(e);
    return stream.substr(0, stream.size() * 6 / 10);
  };
  const auto chopped = [&whole](BodyEncoding e, std::size_t last) {
    const std::string stream = whole(e);
    return stream.substr(0, stream.size() - last);
  };
  const std::string garbage(std::size_t(1) << 20, 'g');
  enum Outcome { Whole, CutShort, GoesOn, Damaged };
  const struct Case {
    const char* name;
    BodyEncoding encoding;
    std::string body;
    bool untilClose;
    Outcome outcome;
    std::string decoded;
  } cases[] = {
      {"whole", BodyEncoding::Gzip, whole(BodyEncoding::Gzip), false, Whole, text},
      {"whole", BodyEncoding::Deflate, whole(BodyEncoding::Deflate), false, Whole, text},
      {"whole", BodyEncoding::RawDeflate, whole(BodyEncoding::RawDeflate), false, Whole, text},
      {"whole, until close", BodyEncoding::Gzip, whole(BodyEncoding::Gzip), true, Whole, text},
      {"two members", BodyEncoding::Gzip, whole(BodyEncoding::Gzip) + whole(BodyEncoding::Gzip), false, Whole,
       text + text},
      {"empty", BodyEncoding::Gzip, "", false, Whole, ""},
      {"empty", BodyEncoding::Deflate, "", false, Whole, ""},
      {"cut at 60 %", BodyEncoding::Gzip, cut(BodyEncoding::Gzip), false, CutShort, ""},
      {"cut at 60 %", BodyEncoding::Deflate, cut(BodyEncoding::Deflate), false, CutShort, ""},
      {"cut at 60 %", BodyEncoding::RawDeflate, cut(BodyEncoding::RawDeflate), false, CutShort, ""},
      {"cut at 60 %, until close", BodyEncoding::Gzip, cut(BodyEncoding::Gzip), true, CutShort, ""},
      {"cut at 60 %, until close", BodyEncoding::Deflate, cut(BodyEncoding::Deflate), true, CutShort, ""},
      {"cut at 60 %, until close", BodyEncoding::RawDeflate, cut(BodyEncoding::RawDeflate), true, CutShort, ""},
      {"cut in its trailer", BodyEncoding::Gzip, chopped(BodyEncoding::Gzip, 4), false, CutShort, ""},
      {"cut in its checksum", BodyEncoding::Deflate, chopped(BodyEncoding::Deflate, 1), false, CutShort, ""},
      {"one byte", BodyEncoding::Deflate, whole(BodyEncoding::Deflate).substr(0, 1), false, CutShort, ""},
      {"second member cut", BodyEncoding::Gzip, whole(BodyEncoding::Gzip) + cut(BodyEncoding::Gzip), false, CutShort,
       ""},
      {"1 MiB after its end", BodyEncoding::Gzip, whole(BodyEncoding::Gzip) + garbage, false, GoesOn, ""},
      {"1 MiB after its end", BodyEncoding::Deflate, whole(BodyEncoding::Deflate) + garbage, false, GoesOn, ""},
      {"1 MiB after its end", BodyEncoding::RawDeflate, whole(BodyEncoding::RawDeflate) + garbage, false, GoesOn, ""},
      {"1 MiB after its end, until close", BodyEncoding::Gzip, whole(BodyEncoding::Gzip) + garbage, true, GoesOn, ""},
      {"one byte after its end", BodyEncoding::Gzip, whole(BodyEncoding::Gzip) + "\x1f", false, GoesOn, ""},
      {"a zlib stream after its end", BodyEncoding::Deflate,
       whole(BodyEncoding::Deflate) + whole(BodyEncoding::Deflate), false, GoesOn, ""},
      {"a damaged member after its end", BodyEncoding::Gzip, whole(BodyEncoding::Gzip) + "\x1f\x8b\x63 and so on",
       false, Damaged, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testing::encodingLabel(c.encoding)) + ", " + c.name);
    setEncodedAnswer(c.body, c.encoding);
    const URLConnection::Result result =
        fetch(URLRequest(server_.url(c.untilClose ? "/encoded-until-close" : "/encoded")));
    if (c.outcome == Whole) {
      EXPECT_FALSE(result.error) << result.error->message;
      EXPECT_EQ(result.response.statusCode, 200);
      EXPECT_TRUE(result.body == c.decoded) << result.body.size() << " bytes of " << c.decoded.size();
      continue;
    }
    if (!result.error) {
      ADD_FAILURE() << "taken as whole: " << result.body.size() << " bytes of " << text.size();
      continue;
    }
    const std::string& message = result.error->message;
    switch (c.outcome) {
      case CutShort:
        EXPECT_EQ(result.error->code, URLErrorCode::ConnectionLost) << message;
        EXPECT_NE(message.find("cut short: its compressed stream ended early"), std::string::npos) << message;
        break;
      case GoesOn:
        EXPECT_EQ(result.error->code, URLErrorCode::BadServerResponse) << message;
        EXPECT_NE(message.find("goes on after the end of its compressed stream"), std::string::npos) << message;
        break;
      default:
        EXPECT_EQ(result.error->code, URLErrorCode::BadServerResponse) << message;
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    }
  }
}

// Answers that never end, however they are encoded, end within their bounds, each as a
// failure that says why: a flood that decodes to nothing at its compressed bound (or at its
// count of gzip members), a trickle that decodes to nothing at the idle time-out whatever
// bytes it brings, real data below the speed floor once it kept under it for the period.
// Real data slow but steady above the floor arrives whole. (Each endless answer stops by
// itself far beyond its bound, so that a reader without it ends too.)
TEST_F(URLConnectionTest, EndlessAndSlowAnswersEndWithTheirReason) {
  using testing::EndlessForm;
  std::string data;  // real data: text that compresses to about half
  for (std::uint32_t x = 1; data.size() < 24000; x = x * 1103515245u + 12345u)
    data += "star " + std::to_string(x >> 20) + (x & 0x100 ? " vega\n" : " deneb\n");
  const auto endless = [&](EndlessForm form, std::size_t most, int pauseMs) {
    return server_.url("/endless/" + std::to_string(int(form)) + "/" + std::to_string(most) + "/" +
                       std::to_string(pauseMs));
  };
  enum Ending { Whole, TooLarge, Damaged, Stalled, TooSlow };
  const struct Case {
    const char* name;
    std::string url;
    std::string body;  // what "/paced" sends
    std::size_t bound;
    long floor;  // bytes a second
    Ending ending;
    const char* reason;
  } cases[] = {
      {"empty gzip members, a flood", endless(EndlessForm::EmptyGzipMembers, 16 << 20, 0), "", 64 * 1024, 0, Damaged,
       "more than 256 gzip members"},
      {"empty gzip members, a flood, no bound", endless(EndlessForm::EmptyGzipMembers, 16 << 20, 0), "", 0, 0, Damaged,
       "more than 256 gzip members"},
      {"a gzip name that never ends, a flood", endless(EndlessForm::EndlessGzipName, 16 << 20, 0), "", 64 * 1024, 0,
       TooLarge, "compressed body grew beyond 196608 bytes, for 0 decoded"},
      {"empty deflate blocks, a flood", endless(EndlessForm::EmptyDeflateBlocks, 16 << 20, 0), "", 64 * 1024, 0,
       TooLarge, "compressed body grew beyond 196608 bytes, for 0 decoded"},
      {"a gzip name that never ends, a trickle", endless(EndlessForm::EndlessGzipName, 1000, 20), "", 0, 0, Stalled,
       "decoded to nothing new for 0.5 s"},
      {"empty deflate blocks, a trickle", endless(EndlessForm::EmptyDeflateBlocks, 1000, 20), "", 0, 0, Stalled,
       "decoded to nothing new for 0.5 s"},
      {"real data below the floor", server_.url("/paced/100/100"), testing::compressed(data.substr(0, 10000)), 0, 4000,
       TooSlow, "slower than 4000 bytes/s for 1 s"},
      {"real data slow but steady", server_.url("/paced/1500/100"), testing::compressed(data), 64 * 1024, 4000, Whole,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setEncodedAnswer(c.body, testing::BodyEncoding::Gzip);
    URLRequest request(c.url, c.ending == Stalled ? 0.5 : 1.0);
    request.maximumBodyBytes = c.bound;
    request.lowSpeedBytesPerSecond = c.floor;
    request.lowSpeedSeconds = 1.0;
    const URLConnection::Result result = fetch(request);
    if (c.ending == Whole) {
      EXPECT_EQ(result.response.statusCode, 200);
      EXPECT_FALSE(result.error) << result.error->message;
      EXPECT_TRUE(result.body == data) << result.body.size() << " bytes of " << data.size();
      continue;
    }
    if (!result.error) {
      ADD_FAILURE() << "taken as whole: " << result.body.size() << " bytes";
      continue;
    }
    const URLErrorCode expected = c.ending == TooLarge  ? URLErrorCode::AnswerTooLarge
                                  : c.ending == Damaged ? URLErrorCode::BadServerResponse
                                                        : URLErrorCode::TimedOut;
    EXPECT_EQ(result.error->code, expected) << result.error->message;
    EXPECT_NE(result.error->message.find(c.reason), std::string::npos) << result.error->message;
    EXPECT_EQ(result.error->message.find('\n'), std::string::npos) << "one line: " << result.error->message;
  }
}

// A request whose answer never brings a byte of body (the server takes the request and says
// nothing, or sends a header and then framing alone) ends at the pace floor, and its reason
// tells the answer's bytes from the request's own: none of the answer came, and the
// request's body, when it went out within the floor's period, is told apart, whole (on a
// busy machine the period judged may start after it went out). Of an answer trickled below
// the floor, the reason counts what came of it alone.
TEST_F(URLConnectionTest, ThePaceFloorsReasonTellsTheAnswersBytesFromTheRequests) {
  testing::LoopbackFramingServer framingOnly("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;x=", "e", 4000,
                                             0.05);
  testing::LoopbackFramingServer trickle(testing::TrickleForm::PlainUntilClose, 10, 100, 0.1);  // 100 bytes/s
  const struct Case {
    const char* name;
    std::string url;
    bool answerCame;  // some of it, below the floor
  } cases[] = {
      {"nothing at all", server_.url("/slow"), false},
      {"a header, then framing alone", framingOnly.url("/framing"), false},
      {"a body below the floor", trickle.url("/trickle"), true},
  };
  const std::string upload(300, 'u');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    URLRequest request(c.url, 1.0);
    request.method = "POST";
    request.body = upload;
    request.lowSpeedBytesPerSecond = 1024;  // more than the request's own body a period
    request.lowSpeedSeconds = 1.0;
    const URLConnection::Result result = fetch(request);
    ASSERT_TRUE(result.error) << "taken as whole: " << result.body.size() << " bytes";
    const std::string& message = result.error->message;
    EXPECT_EQ(result.error->code, URLErrorCode::TimedOut) << message;
    const std::string floor = "the answer came slower than 1024 bytes/s for 1 s (";
    const std::size_t at = message.find(floor);
    ASSERT_NE(at, std::string::npos) << message;
    long long came = -1;
    ASSERT_EQ(std::sscanf(message.c_str() + at + floor.size(), "%lld bytes of it in ", &came), 1) << message;
    if (c.answerCame) {
      EXPECT_GT(came, 0) << message;
      EXPECT_LT(came, 300) << message;
    } else {
      EXPECT_EQ(came, 0) << message;
    }
    const std::size_t sent = message.find(", while ");
    if (sent != std::string::npos)
      EXPECT_EQ(message.substr(sent), ", while 300 bytes of the request's body went out)") << message;
    else
      EXPECT_TRUE(message.ends_with(" s)")) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
  }
}

// Records the order of delegate callbacks.
struct Recorder : URLConnectionDelegate {
  std::vector<std::string> events;
  std::string body;
  bool ended = false;
  std::function<void(URLConnection&)> onData;
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& r) override {
    events.push_back("response " + std::to_string(r.statusCode));
  }
  void connectionDidReceiveData(URLConnection& c, std::string_view data) override {
    if (events.empty() || events.back() != "data") events.push_back("data");
    body.append(data);
    if (onData) onData(c);
  }
  void connectionDidFinishLoading(URLConnection&) override {
    events.push_back("finish");
    ended = true;
  }
  void connectionDidFail(URLConnection&, const URLError& e) override {
    events.push_back("fail " + e.message);
    failure = e.code;
    ended = true;
  }
  std::optional<URLErrorCode> failure;
};

// The clock the transfers' time-outs run on, moved by the test alone while it lives: a
// time-out comes where the test moves the clock past it, never because this machine was
// slow to move the bytes.
struct ManualTime {
  ManualTime() { Clock::setCurrent(clock); }
  ~ManualTime() { Clock::setCurrent(nullptr); }
  ManualTime(const ManualTime&) = delete;
  ManualTime& operator=(const ManualTime&) = delete;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(0.0);
};

// Moves `time` over `timeout` in steps, each once more of the server's trickle came and was
// read, so that bytes keep coming all through the time-out; then turns the loop until the
// transfer ends. What went wrong, or empty.
std::string trickleThroughTimeOut(ManualTime& time, double timeout, const testing::LoopbackFramingServer& server,
                                  const Recorder& recorder) {
  constexpr int kSteps = 4;  // a time-out of 0.5 s in steps of 0.125 s, each exact
  for (int step = 0; step < kSteps; ++step) {
    const long long seen = server.bytesSent;
    if (!RunLoop::current().runUntil([&] { return recorder.ended || server.bytesSent > seen; }, 20.0))
      return "no more of the trickle came in 20 s";
    RunLoop::current().runFor(0);  // what was sent, read
    if (recorder.ended)
      return "ended " + std::to_string(time.clock->monotonic()) + " s into a time-out of " + std::to_string(timeout) +
             " s: " + recorder.events.back();
    time.clock->advance(timeout / kSteps);
  }
  if (!RunLoop::current().runUntil([&] { return recorder.ended; }, 20.0))
    return "still going once the clock passed its time-out with no byte of body";
  return {};
}

// Answers that never end in their framing rather than their body (trailer lines, a chunk
// extension, a chunk-size line of zeros, header lines, interim answers, one header line),
// each ends within its bound and says which: sent as fast as they are read, at the framing's
// bound (the library's own bound on a chunk size's digits, and on a header line's length),
// the process's memory rising by little; sent a few bytes at a time, at the idle time-out,
// for framing brings no body and is no progress: it keeps coming all through the time-out.
// The time-out's clock moves only where the test moves it, so a flood, or the trickle of
// zeros, ends at its bound however slowly a busy machine moves the bytes. The server stops
// each flood by itself far beyond its bound, and each trickle after a few KiB, so that a
// reader without them ends too.
TEST_F(URLConnectionTest, EndlessFramingEndsAtItsBoundOrItsIdleTimeOut) {
  using testing::FramingForm;
  const std::string framing = "grew beyond " + std::to_string(kMostFramingBytes) + " bytes of framing";
  const struct Case {
    FramingForm form;
    URLErrorCode code;   // sent as fast as it is read
    std::string reason;  // what its message says
    bool answered;       // the delegate heard the answer (its header ended) before the failure
  } cases[] = {
      {FramingForm::EndlessTrailers, URLErrorCode::AnswerTooLarge, "chunk framing and trailers " + framing, true},
      {FramingForm::EndlessChunkExtension, URLErrorCode::AnswerTooLarge, "chunk framing and trailers " + framing, true},
      {FramingForm::EndlessChunkSizeZeros, URLErrorCode::BadServerResponse, "chunk framing is malformed", false},
      {FramingForm::EndlessHeaderLines, URLErrorCode::AnswerTooLarge,
       "header lines (interim answers included) " + framing, false},
      {FramingForm::EndlessInterimAnswers, URLErrorCode::AnswerTooLarge,
       "header lines (interim answers included) " + framing, false},
      {FramingForm::EndlessHeaderLine, URLErrorCode::AnswerTooLarge,
       "a header line of the answer reached " + std::to_string(100 * 1024) + " bytes", false},
  };
  constexpr long kMostRiseKiB = 16 * 1024;
  constexpr double kTimeOut = 0.5;
  for (const Case& c : cases) {
    for (const bool trickle : {false, true}) {
      SCOPED_TRACE(std::string(testing::framingFormLabel(c.form)) + (trickle ? ", a trickle" : ", a flood"));
      // A chunk-size line of zeros is malformed at its seventeenth digit, a trickle's too.
      const bool toTimeOut = trickle && c.code != URLErrorCode::BadServerResponse;
      ManualTime time;
      testing::LoopbackFramingServer server(c.form, trickle ? 4000 : std::size_t(16) << 20, trickle ? 0.02 : 0);
      testing::PeakResident peak;
      const bool measured = peak.start();
      URLRequest request(server.url("/framing"), kTimeOut);
      request.lowSpeedBytesPerSecond = 0;  // the idle time-out alone
      Recorder recorder;
      auto connection = URLConnection::start(request, &recorder);
      if (toTimeOut) {
        const std::string wrong = trickleThroughTimeOut(time, kTimeOut, server, recorder);
        ASSERT_EQ(wrong, "");
      } else {
        ASSERT_TRUE(RunLoop::current().runUntil([&] { return recorder.ended; }, 20.0));
      }
      const std::string& last = recorder.events.back();
      if (!last.starts_with("fail ")) {
        ADD_FAILURE() << "taken as whole: " << ::testing::PrintToString(recorder.events);
        continue;
      }
      EXPECT_EQ(last.find('\n'), std::string::npos) << "one line: " << last;
      if (toTimeOut) {
        EXPECT_EQ(recorder.failure, URLErrorCode::TimedOut) << last;
        EXPECT_NE(last.find("no progress for 0.5 s: no byte of body came"), std::string::npos) << last;
        continue;
      }
      EXPECT_EQ(recorder.failure, c.code) << last;
      EXPECT_NE(last.find(c.reason), std::string::npos) << last;
      EXPECT_EQ(recorder.events.front() == "response 200", c.answered) << ::testing::PrintToString(recorder.events);
      if (measured && !trickle && !testing::kHeapIsTheSanitizers)
        EXPECT_LT(peak.riseKiB(), kMostRiseKiB) << server.bytesSent << " bytes sent";
    }
  }
}

// A body that comes slower than the pace floor over its period ends there as too slow, its
// reason on one line, whatever frames it (plain until the close, or chunked with each byte
// behind a long extension, which is no body and so no pace) and whether or not its transfer
// pauses and resumes between its pieces, as it does on a busy machine whose loop turns run
// past their slice: the floor's clock runs on across pauses. A body that comes in pieces as
// small but above the floor, paused as often, arrives whole. (Each trickle ends by itself long
// after its floor, so that a reader without one ends too.)
TEST_F(URLConnectionTest, ABodyBelowThePaceFloorEndsThereWhateverPausesComeBetween) {
  using testing::TrickleForm;
  struct PausedWrites {  // every piece of body pauses its transfer while this lives
    explicit PausedWrites(bool on) { pauseEveryBodyWrite(on); }
    ~PausedWrites() { pauseEveryBodyWrite(false); }
  };
  const struct Case {
    TrickleForm form;
    std::size_t bytes;  // of body a piece
    std::size_t pieces;
    double pause;  // seconds between two pieces
    bool whole;    // above the floor: it arrives whole
  } cases[] = {
      {TrickleForm::PlainUntilClose, 20, 60, 0.2, false},               // 100 bytes/s, for 12 s
      {TrickleForm::ChunkedBehindLongExtensions, 1, 200, 0.05, false},  // 20 bytes/s (and 2.6 MB/s of framing)
      {TrickleForm::PlainUntilClose, 64, 100, 0.02, true},              // 3200 bytes/s, for 2 s
  };
  for (const Case& c : cases) {
    for (const bool paused : {false, true}) {
      SCOPED_TRACE(std::string(testing::trickleFormLabel(c.form)) + (c.whole ? ", above the floor" : ", below it") +
                   (paused ? ", paused at every piece" : ""));
      testing::LoopbackFramingServer server(c.form, c.bytes, c.pieces, c.pause);
      URLRequest request(server.url("/trickle"), 1.0);
      request.lowSpeedBytesPerSecond = 256;
      request.lowSpeedSeconds = 1.0;
      PausedWrites pausedWrites(paused);
      const URLConnection::Result result = fetch(request);
      if (c.whole) {
        EXPECT_FALSE(result.error) << result.error->message;
        EXPECT_EQ(result.body, std::string(c.bytes * c.pieces, 't'));
        continue;
      }
      if (!result.error) {
        ADD_FAILURE() << "taken as whole: " << result.body.size() << " bytes";
        continue;
      }
      EXPECT_EQ(result.error->code, URLErrorCode::TimedOut) << result.error->message;
      EXPECT_NE(result.error->message.find("the answer came slower than 256 bytes/s for 1 s"), std::string::npos)
          << result.error->message;
      EXPECT_EQ(result.error->message.find('\n'), std::string::npos) << "one line: " << result.error->message;
    }
  }
}

// The framing's bound holds between two bytes of body, and on the header lines of the whole
// transfer, not on the framing of the whole answer: answers whose framing is large but sound
// arrive whole (a header of some 200 KiB, a body in chunks of a few bytes whose framing, all
// told, is larger than the body and its bound, gzip in such chunks, trailers after a body,
// interim answers before the final one, a long chunk extension between bytes of body), and
// the same a little beyond the bound fail as too large, however much body surrounds them. So
// do header and trailer lines beyond the longest the transfer library takes, and say so.
TEST_F(URLConnectionTest, FramingIsBoundedBetweenBytesOfBodyNotOverTheWholeAnswer) {
  const auto withFields = [](int count) {
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
    for (int i = 0; i < count; ++i) answer += "X-Field-" + std::to_string(i) + ": " + std::string(1000, 'v') + "\r\n";
    return answer + "\r\nok";
  };
  std::string text;
  for (int i = 0; text.size() < (std::size_t(1) << 20); ++i) text += "star " + std::to_string(i) + "\n";
  // `body` in chunks of `piece` bytes, each with an extension; the one at `longAt` with an
  // extension of `longBytes` bytes.
  const auto chunked = [](const std::string& body, std::size_t piece, const std::string& header,
                          const std::string& trailers, std::size_t longAt = 0, std::size_t longBytes = 0) {
    std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" + header + "\r\n";
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += piece) {
      const std::string part = body.substr(at, piece);
      std::snprintf(size, sizeof size, "%zx;piece=%zu", part.size(), at / piece);
      answer += size + (at == longAt ? ";long=" + std::string(longBytes, 'e') : "") + "\r\n" + part + "\r\n";
    }
    return answer + "0\r\n" + trailers + "\r\n";
  };
  const auto trailers = [](int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "X-Trailer-" + std::to_string(i) + ": " + std::string(500, 't') + "\r\n";
    return lines;
  };
  std::string interim;
  for (int i = 0; i < 100; ++i)
    interim += "HTTP/1.1 103 Early Hints\r\nLink: </sky-" + std::to_string(i) + ".css>\r\n\r\n";
  const std::string gzipped = testing::compressed(text);
  const std::string past = " grew beyond " + std::to_string(kMostFramingBytes) + " bytes of framing";
  const std::string inHeader = "header lines (interim answers included)" + past;
  const std::string inChunks = "chunk framing and trailers" + past;
  const auto line = [](const char* field, std::size_t bytes) {
    return std::string(field) + ": " + std::string(bytes - std::strlen(field) - 4, 'v') + "\r\n";
  };
  const std::string longestLine = "a header line of the answer reached 102400 bytes";
  const std::string longestTrailer = "a trailer line of the answer grew longer than the transfer library takes";
  const struct Case {
    const char* name;
    std::string answer;
    std::string body;
    std::size_t bound;   // on the decoded body
    std::string reason;  // of its failure; empty: it arrives whole
  } cases[] = {
      {"200 header fields of 1000 bytes", withFields(200), "ok", 0, ""},
      {"300 header fields of 1000 bytes", withFields(300), "", 0, inHeader},
      {"a header line of 102399 bytes", "HTTP/1.1 200 OK\r\n" + line("X-Long", 102399) + "Content-Length: 2\r\n\r\nok",
       "ok", 0, ""},
      {"a header line of 100 KiB", "HTTP/1.1 200 OK\r\n" + line("X-Long", 100 << 10) + "Content-Length: 2\r\n\r\nok",
       "", 0, longestLine},
      {"1 MiB in chunks of 7 bytes", chunked(text, 7, "", ""), text, text.size(), ""},
      {"gzip in chunks of 5 bytes", chunked(gzipped, 5, "Content-Encoding: gzip\r\n", ""), text, text.size(), ""},
      {"trailers of 50 KiB after the body", chunked(text, 4096, "", trailers(100)), text, 0, ""},
      {"trailers of 300 KiB after the body", chunked(text, 4096, "", trailers(600)), "", 0, inChunks},
      {"a trailer line of 4000 bytes", chunked(text, 4096, "", line("X-Long", 4000)), text, 0, ""},
      {"a trailer line of 5000 bytes", chunked(text, 4096, "", line("X-Long", 5000)), "", 0, longestTrailer},
      {"a chunk extension of 200 KiB amid the body", chunked(text, 4096, "", "", 40960, 200 << 10), text, 0, ""},
      {"a chunk extension of 320 KiB amid the body", chunked(text, 4096, "", "", 40960, 320 << 10), "", 0, inChunks},
      {"100 interim answers, then the answer", interim + chunked("late", 2, "", ""), "late", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LoopbackFramingServer server(c.answer, "");
    URLRequest request(server.url("/framing"), 10.0);
    request.maximumBodyBytes = c.bound;
    const URLConnection::Result result = fetch(request);
    if (!c.reason.empty()) {
      ASSERT_TRUE(result.error) << "taken as whole";
      EXPECT_EQ(result.error->code, URLErrorCode::AnswerTooLarge) << result.error->message;
      EXPECT_NE(result.error->message.find(c.reason), std::string::npos) << result.error->message;
      continue;
    }
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.response.statusCode, 200);
    EXPECT_TRUE(result.body == c.body) << result.body.size() << " bytes of " << c.body.size();
  }
  // The answer's header fields are the final answer's, whole and in order: no interim
  // answer's, no trailer among them.
  testing::LoopbackFramingServer fields(withFields(200), "");
  const URLConnection::Result many = fetch(URLRequest(fields.url("/fields")));
  ASSERT_EQ(many.response.headers.size(), 201u);
  EXPECT_EQ(many.response.headers[200], (std::pair<std::string, std::string>("X-Field-199", std::string(1000, 'v'))));
  testing::LoopbackFramingServer late(interim + chunked(text, 4096, "X-Final: yes\r\n", trailers(100)), "");
  const URLConnection::Result afterHints = fetch(URLRequest(late.url("/late")));
  EXPECT_EQ(afterHints.response.headers, (HeaderFields{{"Transfer-Encoding", "chunked"}, {"X-Final", "yes"}}));
}

TEST_F(URLConnectionTest, DelegateHearsResponseThenDataThenFinish) {
  Recorder recorder;
  auto connection = URLConnection::start(URLRequest(server_.url("/chunks")), &recorder);
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return recorder.ended; }, 20.0));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"response 200", "data", "finish"}));
  EXPECT_EQ(recorder.body, std::string(4096, 'a') + std::string(4096, 'b') + std::string(4096, 'c'));
  EXPECT_FALSE(connection->isRunning());
}

// An answer is heard as it comes, though its body decodes to nothing yet: a trickle of a
// gzip header that never ends, or of empty deflate blocks, gives the delegate its status
// while it still comes, not only at its end (where a failure gives none).
TEST_F(URLConnectionTest, DelegateHearsAnAnswerWhoseBodyDecodesToNothingYet) {
  using testing::EndlessForm;
  for (EndlessForm form : {EndlessForm::EndlessGzipName, EndlessForm::EmptyDeflateBlocks}) {
    SCOPED_TRACE(testing::endlessFormLabel(form));
    Recorder recorder;
    // 5 bytes each 20 ms, cut after 1000: the server ends it, cut, 4 s on at the earliest.
    auto connection = URLConnection::start(
        URLRequest(server_.url("/endless/" + std::to_string(int(form)) + "/1000/20"), 60.0), &recorder);
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return !recorder.events.empty(); }, 20.0));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"response 200"}));
    EXPECT_TRUE(connection->isRunning());
  }
}

TEST_F(URLConnectionTest, CancelledConnectionNeverCallsBack) {
  Recorder recorder;
  // Cancelled once the server holds the request. The time-out is what a connection left
  // running would end by, so it must not come first on a busy machine: 2 s.
  auto connection = URLConnection::start(URLRequest(server_.url("/slow"), 2.0), &recorder);
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return server_.requestCount.load() >= 1; }, 20.0));
  ASSERT_TRUE(recorder.events.empty()) << "the held request was answered";
  connection->cancel();
  EXPECT_FALSE(connection->isRunning());
  // Past the time-out: a connection left running would have failed by now.
  RunLoop::current().runFor(2.5);
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(URLConnectionTest, DelegateMayDestroyItsConnectionInsideACallback) {
  Recorder recorder;
  std::unique_ptr<URLConnection> connection;
  bool destroyed = false;
  recorder.onData = [&](URLConnection&) {
    connection.reset();
    destroyed = true;
  };
  connection = URLConnection::start(URLRequest(server_.url("/chunks")), &recorder);
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return destroyed; }, 20.0));
  RunLoop::current().runFor(0.2);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"response 200", "data"}));

  // The same from a whole-body completion.
  std::unique_ptr<URLConnection> second;
  bool completed = false;
  second = URLConnection::sendRequest(URLRequest(server_.url("/hello")), [&](const URLConnection::Result& r) {
    EXPECT_EQ(r.body, "hello, sky");
    second.reset();
    completed = true;
  });
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return completed; }, 20.0));
}

TEST_F(URLConnectionTest, ConcurrentRequestsOnOneLoopAndOnAnotherThread) {
  int finished = 0;
  std::vector<std::unique_ptr<URLConnection>> connections;
  for (int i = 0; i < 5; ++i)
    connections.push_back(
        URLConnection::sendRequest(URLRequest(server_.url("/hello")), [&](const URLConnection::Result& r) {
          EXPECT_EQ(r.body, "hello, sky");
          ++finished;
        }));
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return finished == 5; }, 20.0));

  // A worker thread with its own loop gets its callbacks on that thread.
  std::thread::id callbackThread;
  std::string body;
  std::thread worker([&] {
    bool done = false;
    auto c = URLConnection::sendRequest(URLRequest(server_.url("/hello")), [&](const URLConnection::Result& r) {
      callbackThread = std::this_thread::get_id();
      body = r.body;
      done = true;
    });
    RunLoop::current().runUntil([&] { return done; }, 20.0);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
  });
  worker.join();
  EXPECT_EQ(body, "hello, sky");
  EXPECT_NE(callbackThread, std::this_thread::get_id());
}

TEST(URLForLogTest, ShowsWhereARequestWentNeverItsSecrets) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://127.0.0.1:8700/share/velmoraScripts/velmora_getTraceForCache.php?user=&password=ab12&key=cd34&code=EF56",
       "http://127.0.0.1:8700/share/velmoraScripts/velmora_getTraceForCache.php"},
      {"https://someone:secret@example.invalid/a/b#part", "https://example.invalid/a/b"},
      {"https://someone@example.invalid?key=1", "https://example.invalid"},
      {"http://host/path/with@sign?x=1", "http://host/path/with@sign"},
      {"velmoraScripts/list.php?password=p", "velmoraScripts/list.php"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(urlForLog(c.url), c.shown) << c.url;
}

TEST(URLForLogTest, AServerIsSaidUnreachableOnceUntilItAnswers) {
  resetServerFailures();
  EXPECT_TRUE(isNewServerFailure("http://127.0.0.1:9/a?x=1"));
  EXPECT_FALSE(isNewServerFailure("http://127.0.0.1:9/b"));  // same server, another request
  EXPECT_TRUE(isNewServerFailure("http://127.0.0.1:10/a"));  // another port, another server
  noteServerAnswered("http://127.0.0.1:9/c");
  EXPECT_TRUE(isNewServerFailure("http://127.0.0.1:9/a"));
  resetServerFailures();
}

}  // namespace
}  // namespace velmora
