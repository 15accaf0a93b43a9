// The space view's scale slider: the distance a lift posts at the top, the middle and the
// bottom, the stops' names fading in around the finger, a lost finger, and a stops file
// with a bad stop refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "MenusTestSupport.h"
#include "menus/SpaceViewSlider.h"
#include "services/SettingsManager.h"
#include "support/Fingers.h"
#include "support/LogCapture.h"

namespace velmora {
namespace {

// The stops file of a test: `entries` are the array's dictionaries, as XML.
std::string scaleStopsFile(const std::string& folder, const std::string& entries) {
  // The name is fixed, so a second call with the same folder overwrites the first file. The
  // temporary stream closes at the end of its statement, which means the file is complete before
  // its path is returned.
  const std::string path = folder + "/stops.xml";
  std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>" << entries
                      << "</array></plist>\n";
  return path;
}

// The distance is passed as a whole XML element, so that a case can supply a value of the wrong
// type.
std::string scaleStop(const char* distance, const char* name) {
  return std::string("<dict><key>distance</key>") + distance + "<key>name</key><string>" + name + "</string></dict>";
}

class SpaceViewSliderTest : public ::testing::Test {
 public:
  // The last distance posted, light years (NaN before any).
  double posted_ = NAN;
  // Counted apart from the value, so that a test can prove nothing was posted at all.
  int postings_ = 0;
  testing::MenusEnvironment environment_;
  ObserverToken token_ = NotificationCenter::defaultCenter().addObserver(
      kGotoDistanceOnSpaceviewRequest, nullptr, [this](const Notification& n) {
        ++postings_;
        // A posting without the distance key gives NaN, which fails any comparison with an
        // expected distance.
        posted_ = n.userInfo[kTargetDistanceKey].toDouble(NAN);
      });
};

TEST_F(SpaceViewSliderTest, LiftPostsTheDistanceUnderTheFinger) {
  auto slider = std::make_shared<SpaceViewSlider>(ui::Rect(974, 0, 50, 768));
  struct Case {
    double y;
    double lightYears;
    double tolerance;  // relative
  };
  // The three cases fit 5e-7 * 10^(L^s), where s runs from 0 at the bottom to 1 at the top and L =
  // log10(1.58e14), about 14.2. At s = 0.5 the exponent is about 3.77, giving 5860 * 5e-7, or
  // 2.9e-3.
  const double middle = std::pow(10.0, std::sqrt(std::log10(1.58e14))) * 5e-7;  // about 2.9e-3
  for (Case c : {Case{0, 7.9e7, 1e-4}, Case{768, 5e-6, 1e-4}, Case{384, middle, 1e-4}}) {
    SCOPED_TRACE(c.y);
    testing::Fingers fingers(*slider);
    // The finger goes down at 500 and then moves, so the distance posted must come from where it
    // was last, not from where it landed.
    fingers.begin({ui::Point{25, 500}}, 1);
    fingers.move(ui::Point{25, c.y}, 1.1);
    EXPECT_TRUE(slider->fingerIsPressed());
    fingers.endAll(1.2);
    EXPECT_FALSE(slider->fingerIsPressed());
    // Compared as a ratio, because the distances span some thirteen powers of ten.
    EXPECT_NEAR(posted_ / c.lightYears, 1, c.tolerance) << posted_;
  }
  EXPECT_NEAR(middle, 2.9e-3, 0.1e-3);
  // The mapping both ways, and its floor.
  EXPECT_NEAR(SpaceViewSlider::sliderFromDistance(7.9e7f), 1, 1e-5);
  // Both distances lie below the 5e-6 of the slider's bottom end, so they are held at exactly 0
  // instead of going negative.
  EXPECT_EQ(SpaceViewSlider::sliderFromDistance(6e-7f), 0);
  EXPECT_EQ(SpaceViewSlider::sliderFromDistance(3e-6f), 0);
  EXPECT_NEAR(SpaceViewSlider::sliderFromDistance(SpaceViewSlider::distanceFromSlider(0.3f)), 0.3f, 1e-5);
}

TEST_F(SpaceViewSliderTest, StopNamesFadeInAroundTheFingerAndALostFingerPostsNothing) {
  // A height of 1000 makes 50 points exactly 0.05 of the slider. The labels come in the order of
  // the file, A first.
  auto slider = std::make_shared<SpaceViewSlider>(
      ui::Rect(974, 0, 50, 1000),
      scaleStopsFile(environment_.home(), scaleStop("<real>1e-4</real>", "A") + scaleStop("<real>4.2</real>", "B")));
  ASSERT_EQ(slider->distancesLabels().size(), 2u);
  ui::Label& near = *slider->distancesLabels()[0];
  const double top = near.frame().origin.y;
  EXPECT_NEAR(top, 1000 * (1 - SpaceViewSlider::sliderFromDistance(1e-4f)), 1e-3);
  EXPECT_EQ(near.alpha(), 0);
  EXPECT_EQ(near.textAlignment(), graphics::TextAlignment::Right);

  testing::Fingers fingers(*slider);
  fingers.begin({ui::Point{25, top}}, 1);
  EXPECT_NEAR(near.alpha(), 1, 1e-6);
  fingers.move(ui::Point{25, top + 50}, 1.1);  // 0.05 of the height away
  // About 0.082, so a name has nearly vanished one twentieth of the height away.
  EXPECT_NEAR(near.alpha(), std::exp(-2.5), 1e-3);
  EXPECT_LT(slider->distancesLabels()[1]->alpha(), 1e-3);

  // Cancelling hides the names again as a lift would end the press, but the count below stays 0
  // even though the finger had moved.
  fingers.cancel({0}, 1.2);
  EXPECT_FALSE(slider->fingerIsPressed());
  EXPECT_EQ(near.alpha(), 0);
  EXPECT_EQ(postings_, 0);
}

TEST_F(SpaceViewSliderTest, StopsFileWithABadStopIsRefusedWhole) {
  struct Case {
    const char* what;
    std::string entries;
  };
  // Several rows put a good stop ahead of the bad one, which shows that the good one is dropped
  // too. The 1e39 is a valid double but exceeds the largest float, about 3.4e38.
  const Case cases[] = {
      {"no distance", scaleStop("<real>1</real>", "A") + "<dict><key>name</key><string>B</string></dict>"},
      {"zero", scaleStop("<real>1</real>", "A") + scaleStop("<real>0</real>", "B")},
      {"negative", scaleStop("<real>-3</real>", "A")},
      {"text", scaleStop("<string>far</string>", "A")},
      {"finite but past a float", scaleStop("<real>1</real>", "A") + scaleStop("<real>1e39</real>", "B")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::LogCapture log;
    SpaceViewSlider slider(ui::Rect(0, 0, 50, 768), scaleStopsFile(environment_.home(), c.entries));
    EXPECT_TRUE(slider.stops().empty());
    EXPECT_TRUE(slider.distancesLabels().empty());
    EXPECT_TRUE(log.contains("no stops shown"));
  }
}

}  // namespace
}  // namespace velmora
