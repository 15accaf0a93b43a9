// The bundle's pictures on the graphs: the pass graph's Sun in the track's colour, the
// cursor's upper end reaching down from the top line as its picture does, and a dial's face
// with the ticks its picture has (a drawn fallback has only the rim).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DetailViewsTestSupport.h"
#include "detailviews/GraphDials.h"
#include "detailviews/SatellitePassageGraphDetailedView.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/graphics/Image.h"
#include "services/TimeManager.h"
#include "support/Fingers.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

Value graphPicturesPass(double sunAltitude, double sunAzimuth) {
  const std::vector<float> alt{10, 20, 30}, az{100, 110, 120};
  Value::Bytes a(alt.size() * sizeof(float)), z(az.size() * sizeof(float));
  std::memcpy(a.data(), alt.data(), a.size());
  std::memcpy(z.data(), az.data(), z.size());
  return Value(Value::Dictionary{{"altitudes", Value(a)},
                                 {"azimuths", Value(z)},
                                 {"sunAltitude", Value(sunAltitude)},
                                 {"sunAzimuth", Value(sunAzimuth)},
                                 {"risingDate", Value::date(818737200.0)},
                                 {"visibilityTime", Value(300.0)}});
}

TEST(GraphPictures, PassGraphSunTakesTheTrackColour) {
  DetailEnvironment env;
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    MenuAppearanceProxy::proxy().setNightVision(night);
    SatellitePassageGraphDetailedView graph({0, 0, 480, 240});
    graph.setTrajectory(graphPicturesPass(12, -90));
    const ui::Rect sun = graph.sunIconFrame();
    ASSERT_EQ(sun.size.width, 25);
    auto image = graph.snapshot();
    ASSERT_TRUE(image);
    const auto centre =
        image->pixel(static_cast<int>(sun.midX()), static_cast<int>(sun.origin.y + sun.size.height / 2));
    EXPECT_GT(centre.a, 200);
    EXPECT_GT(centre.r, 200);
    if (night)
      EXPECT_LT(centre.g, 40);
    else
      EXPECT_GT(centre.g, 200);
  }
}

TEST(GraphPictures, CursorUpperEndAndDialFace) {
  DetailEnvironment env;
  TimeManager::sharedManager().setDate(818737200.0);
  VisibilityDetailedViewGraph graph({0, 0, 320, 480}, true);
  std::vector<double> alt(24, 0.3), az(24, 0);
  Value::Array a, z;
  for (double v : alt) a.push_back(Value(v));
  for (double v : az) z.push_back(Value(v));
  graph.setRiseAndSetTimes(Value(Value::Dictionary{{"altOrbit", Value(a)}, {"azOrbit", Value(z)}}));
  const ui::Rect curve = graph.curveRect();
  // Midnight, between two hour lines: the cursor's column against its neighbour.
  velmora::testing::Fingers finger(graph);
  finger.begin({{200, curve.origin.y + 80}}, 0);
  finger.move({160, curve.origin.y + 80}, 0.1);
  finger.end({0}, 0.2);
  ASSERT_DOUBLE_EQ(graph.target().x, 160);
  auto image = graph.snapshot();
  ASSERT_TRUE(image);
  // The phone's upper end is 20 points long and fades downward: still lit 10 points down,
  // over the bands (a drawn end stops after 6).
  const int y = static_cast<int>(curve.origin.y + 34 + 10);
  const auto brightness = [&](int x) {
    const auto p = image->pixel(x, y);
    return int(p.r) + p.g + p.b;
  };
  EXPECT_GT(brightness(160), brightness(163) + 60);
  TimeManager::sharedManager().setAsRealTime();

  // The clock face: the tick at twelve lies inside the rim, where a plain rim has no ink.
  GraphHourDial dial;
  dial.setFrame({0, 0, 100, 150});
  auto face = dial.snapshot();
  ASSERT_TRUE(face);
  EXPECT_GT(face->pixel(50, 24 + 5).a, 60);
}

}  // namespace
}  // namespace velmora
