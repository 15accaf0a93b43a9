// The SIMBAD look-up: the script, the answer reader, and whole look-ups against a
// loopback HTTP service answering as the real one does, with errors and garbage.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "CatalogTestSupport.h"
#include "catalogues/SimbadRequester.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackPorts.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// One answer line of 26 fields: field 18 the parallax, field 20 the fluxes.
std::string answerLine(const std::string& parallax, const std::string& fluxes, const std::string& ids) {
  std::vector<std::string> f(26);
  f[0] = "M  31";
  f[1] = "G";
  f[2] = "G";
  f[3] = "Galaxy";
  f[4] = "~";
  f[5] = "SA(s)b";
  for (int k = 6; k < 16; ++k) f[k] = std::to_string(k) + ".5";
  f[8] = "10.68470833";
  f[9] = "+41.26875000";
  f[16] = "~";
  f[17] = "-1.2";
  f[18] = parallax;
  f[19] = "-300";
  f[20] = fluxes;
  f[21] = "199.53";
  f[22] = "~";
  f[23] = ids;
  f[24] = "~";
  f[25] = "~\n";
  std::string line;
  for (int k = 0; k < 26; ++k) line += (k ? ";" : "") + f[k];
  return line;
}

std::string answer(const std::string& parallax = "0.0130",
                   const std::string& fluxes = "U=4.86 (mag):B=4.36 (mag):V=3.44 (mag):",
                   const std::string& ids = "M 31\nNGC 224\n~ x\n") {
  return "C.D.S.  -  SIMBAD4\n\n" + kSimbadDataMarker + answerLine(parallax, fluxes, ids);
}

struct SimbadRecorder : SimbadRequesterDelegate {
  void simbadRequesterHasReceivedData(SimbadRequester&, const Value& r) override {
    result = r;
    ++received;
  }
  void simbadRequesterHasFailed(SimbadRequester&) override { ++failures; }
  bool ended() const { return received + failures > 0; }
  Value result;
  int received = 0, failures = 0;
};

}  // namespace

TEST(SimbadRequester, ScriptIsEncodedWhole) {
  const std::string s = SimbadRequester::scriptForIndex("M 31");
  EXPECT_NE(s.find("query%20id%20M%2031%20%0D"), std::string::npos);
  EXPECT_NE(SimbadRequester::scriptForIndex("HD 1").find("HD%201"), std::string::npos);
  EXPECT_NE(SimbadRequester::scriptForIndex("NGC 1-2").find("NGC%201%2D2"), std::string::npos);
  EXPECT_EQ(s.rfind("format%20object%20form1%20%22%25IDLIST%281%29%3B%25OTYPE%283%29", 0), 0u);
  // Nothing a URL or the service could read as its own syntax survives.
  const std::string hostile = SimbadRequester::scriptForIndex("a&b=c#d?e/f\"g'h\r\nformat display x");
  EXPECT_EQ(hostile.find_first_of("&=#?/\"' \r\n+"), std::string::npos);
  EXPECT_NE(hostile.find("a%26b%3Dc%23d%3Fe%2Ff%22g%27h%20%20format"), std::string::npos);  // no new script line
}

TEST(SimbadRequester, ReadsAnswers) {
  Value r = SimbadRequester::parseSimbadOutput(answer(), "M 31");
  ASSERT_TRUE(r.isDictionary());
  EXPECT_EQ(r["kind"].string(), "W");
  EXPECT_NEAR(r["rightAscension"].toDouble(), 10.68470833 * M_PI / 180, 1e-6);
  EXPECT_NEAR(r["declination"].toDouble(), 41.26875 * M_PI / 180, 1e-6);
  EXPECT_FLOAT_EQ(static_cast<float>(r["magnitude"].toDouble()), 3.44f);
  EXPECT_EQ(r["objectDisplay"]["explainText"].string(), "M  31");
  EXPECT_EQ(r["objectDisplay"]["name"].string(), "M 31");
  const Value& d = r["objectDescription"];
  EXPECT_EQ(d["spectralType"].string(), "");
  EXPECT_EQ(d["morphologicalType"].string(), "SA(s)b");
  EXPECT_EQ(d["raJ2000ICRS"].string(), "10.68470833");
  EXPECT_NEAR(d["distance"].toDouble(), 1.5813e-05 / (0.013 * 0.001) * 180 * 3600 / M_PI, 1e-3);
  EXPECT_EQ(d["identifiers"], Value(Value::Array{Value("M 31"), Value("NGC 224")}));
  EXPECT_FLOAT_EQ(static_cast<float>(d["fluxes"]["U"].toDouble()), 4.86f);

  // Magnitude: V, else B, else 99; a missing or unusable parallax gives no distance.
  EXPECT_FLOAT_EQ(
      static_cast<float>(SimbadRequester::parseSimbadOutput(answer("~", "B=9.1 (mag):"), "x")["magnitude"].toDouble()),
      9.1f);
  Value none = SimbadRequester::parseSimbadOutput(answer("~", ""), "x");
  EXPECT_EQ(none["magnitude"].toDouble(), 99.0);
  EXPECT_EQ(none["objectDescription"]["parallax"].string(), "");
  EXPECT_FALSE(none["objectDescription"].dictionary().contains("distance"));
  EXPECT_FALSE(
      SimbadRequester::parseSimbadOutput(answer("0"), "x")["objectDescription"].dictionary().contains("distance"));
  EXPECT_EQ(SimbadRequester::identifiersArray("a\nb\n"), Value(Value::Array{Value("a"), Value("b")}));

  // Not an object: no marker, two markers, a field missing.
  EXPECT_TRUE(SimbadRequester::parseSimbadOutput("!! No known catalog could be found", "x").isNull());
  EXPECT_TRUE(SimbadRequester::parseSimbadOutput(answer() + kSimbadDataMarker, "x").isNull());
  std::string short25 = answer();
  short25.erase(short25.rfind(';'));
  EXPECT_TRUE(SimbadRequester::parseSimbadOutput(short25, "x").isNull());

  // Only printable ASCII text is read: a NUL or another control in a field would be
  // stored with the searches, where the settings file cannot hold it.
  for (const std::string& field :
       {std::string("M\0 31", 5), std::string("M\x01 31"), std::string("M\x7f 31"), std::string("M\xc3\xa9 31")}) {
    std::string hostile = answer();
    hostile.replace(hostile.find("M  31"), 5, field);
    EXPECT_TRUE(SimbadRequester::parseSimbadOutput(hostile, "x").isNull()) << field;
  }
  std::string crlf = answer();
  crlf.insert(crlf.find('\n'), "\r");
  EXPECT_TRUE(SimbadRequester::parseSimbadOutput(crlf, "x").isDictionary());
}

TEST(SimbadRequester, PositionReadersAndFormatters) {
  struct {
    const char* text;
    double ra, de;
  } cases[] = {{"10.5", 10.5, 10.5},
               {"00:42:44.3", 15 * (42 / 60.0 + 44.3 / 3600), 42 / 60.0 + 44.3 / 3600},
               {"+41:16", 15 * (41 + 16 / 60.0), 41 + 16 / 60.0},
               {"-00:30:00", -7.5, -0.5},  // the sign of a zero degree part
               {"-16:42:58", -15 * (16 + 42 / 60.0 + 58 / 3600.0), -(16 + 42 / 60.0 + 58 / 3600.0)}};
  for (const auto& c : cases) {
    EXPECT_NEAR(SimbadRequester::raFromSimbad(c.text), c.ra, 1e-9) << c.text;
    EXPECT_NEAR(SimbadRequester::deFromSimbad(c.text), c.de, 1e-9) << c.text;
  }
  EXPECT_EQ(SimbadRequester::hmsFromSimbad("00:42:44"), "00h 42' 44\"");
  EXPECT_EQ(SimbadRequester::dmsFromSimbad("+41:16"), "41\u00b0 16'");
  EXPECT_EQ(SimbadRequester::dmsFromSimbad("41.2"), "");
}

namespace {

// Runs one look-up of `identifier` against the loopback service until the delegate hears.
SimbadRecorder lookUp(LoopbackHttpServer& server, const std::string& identifier) {
  SimbadRecorder recorder;
  SimbadRequester requester(identifier, &recorder, server.base());
  EXPECT_TRUE(RunLoop::current().runUntil([&] { return recorder.ended(); }, 20.0));
  RunLoop::current().runFor(0.05);  // nothing more follows
  EXPECT_EQ(recorder.received + recorder.failures, 1);
  return recorder;
}

}  // namespace

TEST(SimbadRequester, LookUpsAgainstLoopbackService) {
  LoopbackHttpServer server;
  std::string lastScript;
  server.server().Get("/simbad/sim-script", [&](const httplib::Request& req, httplib::Response& res) {
    lastScript = req.get_param_value("script");
    if (lastScript.find("query id M 31 \r") != std::string::npos)
      res.set_content(answer(), "text/plain");
    else if (lastScript.find("query id garbage") != std::string::npos)
      res.set_content(std::string("\x89PNG\r\n\x1a\n\xff\xfe garbage;;;", 20), "application/octet-stream");
    else if (lastScript.find("query id error") != std::string::npos) {
      res.status = 500;
      res.set_content("Internal error", "text/plain");
    } else
      res.set_content("C.D.S.  -  SIMBAD4\n\n::error::::\n\n[3] Identifier not found\n", "text/plain");
  });
  server.start();

  SimbadRecorder found = lookUp(server, "M 31");
  ASSERT_EQ(found.received, 1);
  EXPECT_EQ(found.result["objectDisplay"]["explainText"].string(), "M  31");
  // The service decodes the whole script back to its three lines.
  EXPECT_EQ(lastScript.rfind("format object form1 \"%IDLIST(1);%OTYPE(3);", 0), 0u);
  EXPECT_NE(lastScript.find("%PM(A;D)\" \rquery id M 31 \rformat display"), std::string::npos);

  for (const char* id : {"garbage", "unknown object"}) {
    SimbadRecorder r = lookUp(server, id);
    EXPECT_EQ(r.received, 1) << id;
    EXPECT_TRUE(r.result.isNull()) << id;
  }
  // An error page is no answer about the object: the look-up failed.
  SimbadRecorder error = lookUp(server, "error");
  EXPECT_EQ(error.received, 0);
  EXPECT_EQ(error.failures, 1);
}

TEST(SimbadRequester, RefusedConnection) {
  // Nothing listens on a port that was bound and released again: the connection fails.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ::close(fd);
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  SimbadRecorder refused;
  SimbadRequester requester("M 31", &refused, base);
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return refused.ended(); }, 20.0));
  EXPECT_EQ(refused.failures, 1);
}

// Without a named service nothing answers at the built-in address: a warning at every
// search would report no fault, so one plain line says why no online result comes.
TEST(SimbadRequester, WithoutANamedServiceAFailedLookUpIsNoError) {
  if (velmora::testing::loopbackPortAnswers(8701))
    GTEST_SKIP() << "something listens at the built-in address " << simbadServer();
  ::unsetenv("VELMORA_SIMBAD_SERVER");
  resetSimbadServerNotice();
  LogCapture log;
  auto lookUpAtTheDefault = [](const char* id) {
    SimbadRecorder r;
    SimbadRequester requester(id, &r);
    EXPECT_TRUE(RunLoop::current().runUntil([&] { return r.ended(); }, 20.0)) << id;
    return r.failures;
  };
  EXPECT_EQ(lookUpAtTheDefault("M 31"), 1);
  EXPECT_EQ(lookUpAtTheDefault("Vega"), 1);
  EXPECT_EQ(log.count("No SIMBAD server is set (VELMORA_SIMBAD_SERVER)"), 1u) << log.text();
  EXPECT_FALSE(log.contains("WARNING")) << log.text();

  // Named, even at that address, the service is expected to answer: a refusal is a fault,
  // said once however many look-ups it refuses.
  ::setenv("VELMORA_SIMBAD_SERVER", simbadServer().c_str(), 1);
  EXPECT_EQ(lookUpAtTheDefault("M 31"), 1);
  EXPECT_EQ(lookUpAtTheDefault("Vega"), 1);
  EXPECT_EQ(log.count("WARNING: SIMBAD look-up failed"), 1u) << log.text();
  EXPECT_EQ(log.count("No SIMBAD server is set"), 1u);
  ::unsetenv("VELMORA_SIMBAD_SERVER");
}

TEST(SimbadRequester, TruncatedReplyAndCancellation) {
  // A reply cut short mid-answer is a failed transfer.
  LoopbackHttpServer server;
  server.server().Get("/simbad/sim-script", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Length", "100000");
    res.set_content_provider(100000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
      sink.write("C.D.S.", 6);
      return false;  // drop the connection
    });
  });
  server.start();
  SimbadRecorder cut = lookUp(server, "M 31");
  EXPECT_EQ(cut.failures, 1);

  // Stopped before the answer: the delegate hears nothing.
  SimbadRecorder stopped;
  {
    SimbadRequester r("M 31", &stopped, server.base());
    r.stopSearching();
    RunLoop::current().runFor(0.3);
  }
  EXPECT_FALSE(stopped.ended());
}

// A server that answers and then stalls (in its chunk framing, or after a first piece of
// body) fails every look-up at its time-out: the first give-up says why, the next ones at
// that server do not, for an answer's start is no whole answer.
TEST(SimbadRequester, AServerThatStallsAfterAnsweringIsSaidOnce) {
  struct Stall {
    const char* label;
    std::function<std::unique_ptr<LoopbackFramingServer>()> make;
  };
  const Stall stalls[] = {
      {"in its chunk framing",
       [] { return std::make_unique<LoopbackFramingServer>(FramingForm::EndlessChunkExtension, 4000, 0.05); }},
      {"after a first piece of body",
       [] {
         return std::make_unique<LoopbackFramingServer>("HTTP/1.0 200 OK\r\n\r\nC.D.S.  -  SIMBAD4\n", "\n",
                                                        kNoEndOfFraming, 30.0);
       }},
  };
  for (const Stall& stall : stalls) {
    SCOPED_TRACE(stall.label);
    // A server the kernel put on a port an earlier one had is another server: forget what
    // was said of that port, as a new process would.
    resetServerFailures();
    std::unique_ptr<LoopbackFramingServer> server = stall.make();
    LogCapture log;
    for (const char* id : {"M 31", "Vega", "M 31"}) {
      SimbadRecorder r;
      SimbadRequester requester(id, &r, server->base(), 0.3);
      ASSERT_TRUE(RunLoop::current().runUntil([&] { return r.ended(); }, 20.0)) << id;
      EXPECT_EQ(r.failures, 1) << id;
    }
    EXPECT_EQ(server->connections.load(), 3);
    EXPECT_EQ(log.count("WARNING: SIMBAD look-up failed: no progress for 0.3 s"), 1u) << log.text();
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
  }
}

TEST(SimbadRequester, ServerFromTheEnvironment) {
  // The service's address comes from the environment when set.
  ::setenv("VELMORA_SIMBAD_SERVER", "http://127.0.0.1:9/", 1);
  EXPECT_EQ(simbadServer(), "http://127.0.0.1:9");
  // Unset, the address stays on this machine.
  ::unsetenv("VELMORA_SIMBAD_SERVER");
  EXPECT_EQ(simbadServer().rfind("http://127.0.0.1:", 0), 0u);
}
