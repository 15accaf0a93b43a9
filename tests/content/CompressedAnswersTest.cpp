// Compressed answers far beyond what their reader takes: a body of some hundred
// kilobytes that inflates to 256 MiB of zeros. Each reader's bound holds on the decoded
// bytes as they arrive: the transfer takes no more than the bound, stops there, and the
// reader reports the failure as it reports any other, with the reason in the log. An answer
// refused at another bound (its compressed bytes, its framing, a header line) is logged
// with that bound, never as though its decoded body had passed the reader's.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ContentTestSupport.h"
#include "catalogues/SimbadRequester.h"
#include "content/FileDownloader.h"
#include "content/ProductRequester.h"
#include "content/ServiceRequest.h"
#include "platform/net/URLConnection.h"
#include "services/PlaceQuery.h"
#include "support/CompressedBodies.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::Answer;
using testing::BodyEncoding;
using testing::FileServer;
using testing::LogCapture;
using testing::runUntil;

constexpr std::size_t kInflated = std::size_t(256) << 20;
constexpr std::int64_t kStatedFileSize = 4000;

struct ProductEvents : ProductRequesterDelegate {
  int returned = 0, failed = 0;
  void productRequesterStartsRequesting(StandardProductRequester&) override {}
  void productRequesterHasReturnedProducts(StandardProductRequester&, const std::optional<Value::Array>&) override {
    ++returned;
  }
  void productRequesterHasFailedWithError(StandardProductRequester&, const std::optional<std::string>&) override {
    ++failed;
  }
  void productRequesterDidReceivePercent(StandardProductRequester&, float) override {}
};

struct SimbadEvents : SimbadRequesterDelegate {
  int received = 0, failed = 0;
  void simbadRequesterHasReceivedData(SimbadRequester&, const Value&) override { ++received; }
  void simbadRequesterHasFailed(SimbadRequester&) override { ++failed; }
};

// What one reader reported: its failure (and nothing else), once.
struct Outcome {
  int failures = 0, successes = 0;
};

struct Reader {
  const char* name;
  std::size_t bound;                                    // decoded bytes it takes at most
  const char* path;                                     // where it asks
  const char* logged;                                   // how its failure line begins
  std::function<Outcome(const std::string& base)> run;  // asking the server at `base`
};

const Reader kReaders[] = {
    {"product list", kProductListReplyLimit, "/shop", "Product list of Extensions: the reply was refused",
     [](const std::string& base) {
       StandardProductRequester requester(base + "/shop", "Extensions");
       ProductEvents events;
       requester.setDelegate(&events);
       requester.requestProducts();
       EXPECT_TRUE(runUntil([&] { return events.returned + events.failed > 0; }, 60));
       return Outcome{events.failed, events.returned};
     }},
    {"nearby towns and conditions", PlaceQuery::kMaximumAnswerBytes, "/cities.php", "Vicinity: answer of",
     [](const std::string& base) {
       Outcome outcome;
       PlaceQuery query("Vicinity", [&](const Value* answer) { ++(answer ? outcome.successes : outcome.failures); });
       query.start(PlaceQuery::urlFor(base + "/cities.php", 48.85f, 2.35f));
       EXPECT_TRUE(runUntil([&] { return outcome.failures + outcome.successes > 0; }, 60));
       return outcome;
     }},
    {"photo service", kServiceReplyLimit, "/share/velmoraScripts/velmora_getTraceForCache.php", "ServiceRequest: ",
     [](const std::string& base) {
       Outcome outcome;
       auto request = ServiceRequest::send(
           URLRequest(base + "/share/velmoraScripts/velmora_getTraceForCache.php?user=&key=k"),
           [&](const ServiceRequest::Reply& reply) { ++(reply.ok() ? outcome.successes : outcome.failures); });
       EXPECT_TRUE(runUntil([&] { return outcome.failures + outcome.successes > 0; }, 60));
       return outcome;
     }},
    {"SIMBAD", SimbadRequester::kMaximumAnswerBytes, "/simbad/sim-script", "WARNING: SIMBAD answer refused",
     [](const std::string& base) {
       SimbadEvents events;
       SimbadRequester requester("M 31", &events, base);
       EXPECT_TRUE(runUntil([&] { return events.received + events.failed > 0; }, 60));
       return Outcome{events.failed, events.received};
     }},
    {"package file", static_cast<std::size_t>(StandardFileDownloader::sizeLimitFor(kStatedFileSize)),
     "/cdn/stars/stars.bin", "FileDownloader: ",
     [](const std::string& base) {
       testing::TemporaryFolder folder("compressed-file");
       testing::FileEvents events;
       auto downloader = StandardFileDownloader::create("stars.bin", folder.path(), base + "/cdn/stars/stars.bin",
                                                        &events, false, kStatedFileSize);
       EXPECT_TRUE(runUntil([&] { return events.ended(); }, 60));
       // Nothing of the refused body is left behind.
       EXPECT_EQ(testing::filesUnder(folder.path()), std::vector<std::string>{});
       return Outcome{events.failed, events.finished};
     }},
};

TEST(CompressedAnswersTest, EachReaderStopsAnInflatingAnswerAtItsBound) {
  for (BodyEncoding encoding : {BodyEncoding::Gzip, BodyEncoding::Deflate}) {
    const std::string body = testing::compressedZeros(kInflated, encoding);
    ASSERT_LT(body.size(), kInflated / 500);
    for (const Reader& reader : kReaders) {
      SCOPED_TRACE(std::string(reader.name) + ", " + testing::contentEncodingName(encoding));
      ASSERT_LE(reader.bound * 8, kInflated);
      FileServer server;
      server.script(reader.path, {Answer::encoded(body, encoding)});
      LogCapture log;
      resetLargestBodyTaken();
      const Outcome outcome = reader.run(server.url(""));
      EXPECT_EQ(outcome.failures, 1);
      EXPECT_EQ(outcome.successes, 0);
      // What the transfer held of the answer at any time.
      EXPECT_LE(largestBodyTaken(), reader.bound);
      EXPECT_EQ(log.count(reader.logged), 1u) << log.text();
      EXPECT_TRUE(log.contains("body grew beyond " + std::to_string(reader.bound) + " bytes (decoded)")) << log.text();
    }
  }
}

// An answer refused at a bound other than its reader's (its compressed bytes, which here
// decode to nothing; the framing's, in header lines, chunk framing or trailers; the longest
// header line the transfer library keeps) is logged by each reader in one line that names
// that bound, never the reader's own bound on decoded bytes, nor a lack of memory.
TEST(CompressedAnswersTest, EachReaderNamesTheBoundItsAnswerMet) {
  testing::LoopbackHttpServer compressedFlood;
  const auto endless = [](const httplib::Request&, httplib::Response& res) {
    testing::serveEndless(res, testing::EndlessForm::EndlessGzipName, testing::kNoEnd);
  };
  compressedFlood.server().Get(R"(/.*)", endless);
  compressedFlood.server().Post(R"(/.*)", endless);
  compressedFlood.start();
  const std::string framing = " grew beyond " + std::to_string(kMostFramingBytes) + " bytes of framing";
  const struct Refusal {
    const char* name;
    std::optional<testing::FramingForm> form;  // none: the compressed flood
    std::function<std::string(std::size_t bound)> reason;
  } refusals[] = {
      {"compressed bytes that decode to nothing", std::nullopt,
       [](std::size_t bound) {
         return "compressed body grew beyond " + std::to_string(compressedBodyBound(bound)) + " bytes, for 0 decoded";
       }},
      {"trailer lines forever", testing::FramingForm::EndlessTrailers,
       [&](std::size_t) { return "chunk framing and trailers" + framing; }},
      {"a chunk extension forever", testing::FramingForm::EndlessChunkExtension,
       [&](std::size_t) { return "chunk framing and trailers" + framing; }},
      {"header lines forever", testing::FramingForm::EndlessHeaderLines,
       [&](std::size_t) { return "header lines (interim answers included)" + framing; }},
      {"a header line that never ends", testing::FramingForm::EndlessHeaderLine,
       [](std::size_t) { return "a header line of the answer reached 102400 bytes"; }},
  };
  for (const Refusal& refusal : refusals) {
    std::optional<testing::LoopbackFramingServer> framingServer;
    if (refusal.form) framingServer.emplace(*refusal.form);
    const std::string base = framingServer ? framingServer->url("") : compressedFlood.url("");
    for (const Reader& reader : kReaders) {
      SCOPED_TRACE(std::string(reader.name) + ", " + refusal.name);
      LogCapture log;
      const Outcome outcome = reader.run(base);
      EXPECT_EQ(outcome.failures, 1);
      EXPECT_EQ(outcome.successes, 0);
      const std::string reason = refusal.reason(reader.bound);
      EXPECT_EQ(log.count(reason), 1u) << log.text();
      EXPECT_EQ(log.count(reader.logged), 1u) << log.text();
      EXPECT_FALSE(log.contains(std::to_string(reader.bound))) << log.text();
      EXPECT_FALSE(log.contains("Out of memory")) << log.text();
    }
  }
}

}  // namespace
}  // namespace velmora
