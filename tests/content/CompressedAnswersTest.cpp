// Compressed answers far beyond what their reader takes: a body of some hundred
// kilobytes that inflates to 256 MiB of zeros. Each reader's bound holds on the decoded
// bytes as they arrive: the transfer takes no more than the bound, stops there, and the
// reader reports the failure as it reports any other, with the reason in the log.
#include <gtest/gtest.h>

#include <functional>

#include "ContentTestSupport.h"
#include "catalogues/SimbadRequester.h"
#include "content/FileDownloader.h"
#include "content/ProductRequester.h"
#include "content/ServiceRequest.h"
#include "platform/net/URLConnection.h"
#include "services/PlaceQuery.h"
#include "support/CompressedBodies.h"
#include "support/LogCapture.h"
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
  std::size_t bound;   // decoded bytes it takes at most
  const char* path;    // where it asks
  const char* logged;  // what its failure line says
  std::function<Outcome(FileServer&)> run;
};

const Reader kReaders[] = {
    {"product list", kProductListReplyLimit, "/shop", "exceeds",
     [](FileServer& server) {
       StandardProductRequester requester(server.url("/shop"), "Extensions");
       ProductEvents events;
       requester.setDelegate(&events);
       requester.requestProducts();
       EXPECT_TRUE(runUntil([&] { return events.returned + events.failed > 0; }, 60));
       return Outcome{events.failed, events.returned};
     }},
    {"nearby towns", PlaceQuery::kMaximumAnswerBytes, "/cities.php", "larger than",
     [](FileServer& server) {
       Outcome outcome;
       PlaceQuery query("Vicinity", [&](const Value* answer) { ++(answer ? outcome.successes : outcome.failures); });
       query.start(PlaceQuery::urlFor(server.url("/cities.php"), 48.85f, 2.35f));
       EXPECT_TRUE(runUntil([&] { return outcome.failures + outcome.successes > 0; }, 60));
       return outcome;
     }},
    {"photo service", kServiceReplyLimit, "/share/velmoraScripts/velmora_getTraceForCache.php", "larger than",
     [](FileServer& server) {
       Outcome outcome;
       auto request = ServiceRequest::send(
           URLRequest(server.url("/share/velmoraScripts/velmora_getTraceForCache.php?user=&key=k")),
           [&](const ServiceRequest::Reply& reply) { ++(reply.ok() ? outcome.successes : outcome.failures); });
       EXPECT_TRUE(runUntil([&] { return outcome.failures + outcome.successes > 0; }, 60));
       return outcome;
     }},
    {"SIMBAD", SimbadRequester::kMaximumAnswerBytes, "/simbad/sim-script", "beyond",
     [](FileServer& server) {
       SimbadEvents events;
       SimbadRequester requester("M 31", &events, server.url(""));
       EXPECT_TRUE(runUntil([&] { return events.received + events.failed > 0; }, 60));
       return Outcome{events.failed, events.received};
     }},
    {"package file", static_cast<std::size_t>(StandardFileDownloader::sizeLimitFor(kStatedFileSize)),
     "/cdn/stars/stars.bin", "larger than",
     [](FileServer& server) {
       testing::TemporaryFolder folder("compressed-file");
       testing::FileEvents events;
       auto downloader = StandardFileDownloader::create("stars.bin", folder.path(), server.url("/cdn/stars/stars.bin"),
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
      const Outcome outcome = reader.run(server);
      EXPECT_EQ(outcome.failures, 1);
      EXPECT_EQ(outcome.successes, 0);
      // What the transfer held of the answer at any time.
      EXPECT_LE(largestBodyTaken(), reader.bound);
      EXPECT_TRUE(log.contains(reader.logged)) << log.text();
      EXPECT_TRUE(log.contains(std::to_string(reader.bound))) << log.text();
    }
  }
}

}  // namespace
}  // namespace velmora
