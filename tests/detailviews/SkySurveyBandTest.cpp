// The sky-survey band against a loopback image service: the address it asks, what it
// keeps of good and bad replies, and a request replacing a running one.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <numbers>

#include "DetailViewsTestSupport.h"
#include "IllustrationTestSupport.h"
#include "detailviews/DSSSkyIllustrationDetailledView.h"
#include "platform/ui/ImageView.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

namespace velmora {
namespace {

using testing::IllustrationEnvironment;

// Runs the band end to end against a real HTTP exchange on the local machine. The fixture starts a
// server and points the band to it through an environment variable; a test then sets the canned
// reply, hands the band an object, and waits on the main loop until loading ends before it reads
// the image view. The reply fields are shared between the test and the server's handler, so both
// take the same mutex. The reply must be set before the object, because setting the object starts
// the request.
std::string surveyPng(int side, double grey) {
  auto context = graphics::Context::create({double(side), double(side)});
  context->setFillColor(graphics::Color::white(grey));
  context->fillRect({0, 0, double(side), double(side)});
  context->flush();
  auto png = context->image()->encodePNG();
  // Built from an iterator range, so zero bytes inside the PNG do not cut the body short.
  return std::string(png.begin(), png.end());
}

class SkySurveyBandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/cgi-bin/images", [this](const httplib::Request& req, httplib::Response& res) {
      // Matches only at the start of the position: at(1, 1) asks for "1.000000,1.000000" and is
      // held, while "10.500000,..." is not. The hold comes before the lock, so answer() and other
      // requests are not blocked meanwhile.
      if (req.get_param_value("position").rfind("1.000000", 0) == 0) server_.holdFor(3);  // a slow answer
      std::lock_guard<std::mutex> lock(mutex_);
      res.status = status_;
      res.set_content(body_, contentType_);
    });
    server_.start();
    setenv("VELMORA_SKYSURVEY_SERVER", (server_.base() + "/").c_str(), 1);
  }
  void TearDown() override { unsetenv("VELMORA_SKYSURVEY_SERVER"); }

  // Applies to replies not yet filled in: a held request reads these fields after its hold, not
  // when it arrived.
  void answer(int status, std::string body, std::string type = "image/jpeg") {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    contentType_ = std::move(type);
  }
  // Objects carry radians, while the service is asked in degrees: 10.5 here becomes about 0.18326
  // and returns as "10.500000" in the address.
  static Value at(double raDegrees, double deDegrees) {
    constexpr double k = std::numbers::pi / 180;
    return Value(Value::Dictionary{{"rightAscension", Value(raDegrees * k)}, {"declination", Value(deDegrees * k)}});
  }
  // The reply arrives asynchronously, so callers assert this before they look at the image view or
  // the cache file.
  bool done(const DSSSkyIllustrationDetailledView& band) {
    return testing::waitFor([&] { return !band.isLoading(); });
  }

  IllustrationEnvironment env_;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_, contentType_;
  // Last, so it is stopped first: a request still being answered reads the members above.
  testing::LoopbackHttpServer server_;
};

TEST_F(SkySurveyBandTest, AsksTheFieldAroundTheObjectAtTheBandsWidthAndShowsTheImage) {
  answer(200, surveyPng(32, 0.5));
  DSSSkyIllustrationDetailledView band;
  testing::RecordingHolder holder;
  band.setDetailedViewElementHolder(&holder);
  // The fractional width must reach the service as a whole number, pixels=320.
  band.setFrame({0, 0, 320.4, 150});
  band.setObject(at(10.5, -5.25));
  ASSERT_TRUE(done(band));
  ASSERT_EQ(server_.received().size(), 1u);
  EXPECT_EQ(server_.received()[0].target,
            "/cgi-bin/images?Survey=digitized+sky+survey&position=10.500000,-5.250000&Return=jpeg&Scaling=log"
            "&size=0.300000&pixels=320&smooth=2");
  ASSERT_NE(band.imageView(), nullptr);
  EXPECT_EQ(band.imageView()->frame(), band.bounds());
  EXPECT_TRUE(std::filesystem::exists(Paths::caches() + "/dssImage.jpg"));
  EXPECT_EQ(holder.requests, std::vector<std::string>{"layout"});
}

TEST_F(SkySurveyBandTest, BadRepliesShowNothingAndLeaveNoFile) {
  // The 404 carries a valid picture, so its status alone must rule it out; the HTML page has a
  // good status and an image content type, so its body must.
  const struct {
    const char* name;
    int status;
    std::string body;
  } cases[] = {{"not found", 404, surveyPng(8, 1)},
               {"server error", 503, "busy"},
               {"an HTML page", 200, "<html><body>Service moved</body></html>"},
               {"oversized", 200, std::string(DSSSkyIllustrationDetailledView::kMaximumReplyBytes + 1, 'x')}};
  for (const auto& c : cases) {
    answer(c.status, c.body);
    // A fresh capture for each case, so a message logged by an earlier one cannot satisfy the
    // check.
    testing::LogCapture log;
    DSSSkyIllustrationDetailledView band;
    band.setFrame({0, 0, 100, 100});
    band.setObject(at(83.8, -5.4));
    ASSERT_TRUE(done(band)) << c.name;
    EXPECT_EQ(band.imageView(), nullptr) << c.name;
    EXPECT_FALSE(std::filesystem::exists(Paths::caches() + "/dssImage.jpg")) << c.name;
    EXPECT_TRUE(log.contains("sky-survey image not loaded")) << c.name;
  }
  // Nothing is listening: the failure is only logged.
  testing::LogCapture log;
  // Overrides the fixture's address for this band only; TearDown clears the variable either way.
  setenv("VELMORA_SKYSURVEY_SERVER", "http://127.0.0.1:9", 1);
  DSSSkyIllustrationDetailledView band;
  band.setFrame({0, 0, 100, 100});
  band.setObject(at(1, 2));
  ASSERT_TRUE(done(band));
  EXPECT_EQ(band.imageView(), nullptr);
}

TEST_F(SkySurveyBandTest, ANewRequestReplacesTheRunningOneAndOnlyItsAnswerIsShown) {
  DSSSkyIllustrationDetailledView band;
  band.setFrame({0, 0, 64, 64});
  answer(200, surveyPng(16, 0.2));
  band.setObject(at(1, 1));  // held by the service
  // Waits up to about 10 s for the first request to reach the service. Without this the second
  // object could be set before there was a running request to replace.
  for (int i = 0; i < 1000 && server_.requestCount < 1; ++i) RunLoop::main().runFor(0.01);
  ASSERT_EQ(server_.requestCount, 1);
  band.setObject(at(2, 2));
  ASSERT_TRUE(done(band));
  ASSERT_NE(band.imageView(), nullptr);
  const auto first = band.imageView();
  // A later image cross-fades over the first.
  answer(200, surveyPng(16, 0.9));
  band.setObject(at(3, 3));
  ASSERT_TRUE(done(band));
  // Lets the cross-fade finish, since the old view must have left its superview by the checks
  // below.
  env_.pass(0.5);
  EXPECT_NE(band.imageView(), first);
  EXPECT_EQ(first->superview(), nullptr);
  RunLoop::main().runFor(0.1);
}

}  // namespace
}  // namespace velmora
