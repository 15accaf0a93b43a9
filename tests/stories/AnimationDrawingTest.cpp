// A story animation drawn by the sky view on Mesa at a fixed date: a line from
// Betelgeuse to Rigel with its arrow head, a text and a picture light the pixels
// that the map's projection gives for them, and nothing else turns their colours.
#include <cmath>

#include "StoriesTestSupport.h"
#include "platform/graphics/Image.h"
#include "skymap/SkyviewTestSupport.h"
#include "stories/AnimatedLine.h"
#include "stories/Animator.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {
namespace {

using AnimationDrawingTest = SkyviewFixture;

struct Pixel {
  double x, y;
};

bool reddish(graphics::RGBA8 p) { return p.r > p.g + 60 && p.r > p.b + 60; }
bool greenish(graphics::RGBA8 p) { return p.g > p.r + 60 && p.g > p.b + 60; }
bool bluish(graphics::RGBA8 p) { return p.b > p.r + 60 && p.b > p.g + 60; }

double distanceToSegment(Pixel p, Pixel a, Pixel b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

Value radec(const char* ra, const char* de) {
  Value::Dictionary p;
  p.set("ra", ra);
  p.set("de", de);
  return Value(std::move(p));
}

Value color(double r, double g, double b) {
  Value::Dictionary c;
  c.set("Red", r);
  c.set("Green", g);
  c.set("Blue", b);
  c.set("Alpha", 1.0);
  return Value(std::move(c));
}

Value::Dictionary common() {
  Value::Dictionary d;
  d.set("Referential", "Equatorial");
  d.set("Order", "Front");
  d.set("Duration", 10.0);
  d.set("NbRepeats", 1);
  d.set("RemainsAfterDuration", 1);
  return d;
}

TEST_F(AnimationDrawingTest, ALineItsArrowATextAndAPictureLightTheProjectedPixels) {
  Skyview& sky = makeView(1024, 768);
  projection().setEyeViewEq({float(83.7 * kDeg), float(-0.4 * kDeg)});
  projection().setFov(float(40 * kDeg));
  sky.dispatchFovChange();
  sky.dispatchEyeViewChange();
  sky.drawView();
  const auto before = graphics::Image::create(1024, 768);
  ASSERT_NE(sky.presentedFrame(), nullptr);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) before->setPixel(x, y, sky.presentedFrame()->pixel(x, y));

  TemporaryFolder book{"orion"};
  auto patch = graphics::Image::create(16, 16);
  patch->fill({0, 0, 255, 255});
  ASSERT_TRUE(patch->writePNG(book.file("patch.png")));

  Value::Dictionary line = common();
  line.set("Type", "Line");
  line.set("StartPosition", radec("5:55:10.3", "7:24:25"));  // Betelgeuse
  line.set("StopPosition", radec("5:14:32.3", "-8:12:06"));  // Rigel
  line.set("NbSegments", 30);
  line.set("ShowStopArrowHead", true);
  line.set("Color", color(1, 0, 0));
  line.set("StartLength", 0.0);
  line.set("StopLength", 1.0);
  Value::Dictionary text = common();
  text.set("Text", "Orion");
  text.set("Justification", "Left");
  text.set("Position", radec("5:20:00", "5:00:00"));
  text.set("Color", color(0, 1, 0));
  Value::Dictionary picture = common();
  picture.set("Type", "Image");
  picture.set("ImageName", "patch.png");
  picture.set("Position", radec("5:44:00", "-4:00:00"));
  picture.set("Width", 3.0);
  picture.set("Height", 3.0);
  picture.set("ChangesWithFov", true);
  picture.set("Alpha", 1.0);
  Value::Dictionary info;
  info.set("animationDescriptor", Value(Value::Array{Value(line), Value(text), Value(picture)}));
  info.set("bookFolder", book.path());
  int item = 0;
  NotificationCenter::defaultCenter().post(kTheaterSendsAnimation, &item, Value(std::move(info)));
  auto* animator = dynamic_cast<Animator*>(sky.animator());
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->allAnimatedObjects().size(), 3u) << log.text();
  advance(0.1, 0.05);
  const auto frame = sky.presentedFrame();

  // Sky directions to pixels of the frame (points from the centre, y up, at scale 1).
  auto pixelOf = [&](const vecteur3d<float>& v) {
    const vecteur3d<float> f = projection().flatVectorFromEquatorialVec(v);
    return Pixel{512 + f[0], 384 - f[1]};
  };
  const auto& l = static_cast<const AnimatedLine&>(*animator->allAnimatedObjects()[0]);
  std::vector<Pixel> polyline;
  for (int i = 0; i <= l.nbSegments(); ++i)
    polyline.push_back(pixelOf({{l.vertices()[3 * i], l.vertices()[3 * i + 1], l.vertices()[3 * i + 2]}}));
  std::vector<Pixel> arrow;
  for (int i = 0; i < 3; ++i)
    arrow.push_back(
        pixelOf({{l.stopArrowVertices()[3 * i], l.stopArrowVertices()[3 * i + 1], l.stopArrowVertices()[3 * i + 2]}}));
  const Pixel tip = arrow[1];
  ASSERT_GT(std::hypot(polyline.back().x - polyline.front().x, polyline.back().y - polyline.front().y), 200)
      << "the two stars lie far apart on the screen";
  auto at = [&](Pixel p) { return frame->pixel(int(std::lround(p.x)), int(std::lround(p.y))); };
  // Along the line (a few vertices may lie under labels the map writes over it).
  int red = 0;
  for (const Pixel& p : polyline) red += reddish(at(p));
  EXPECT_GE(red, 27) << "of " << polyline.size() << " vertices";
  // The tip is a point: its pixel, or one beside it, as the antialiasing falls.
  bool tipLit = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) tipLit = tipLit || reddish(at({tip.x + dx, tip.y + dy}));
  EXPECT_TRUE(tipLit) << "the arrow's tip";

  // Every pixel that turned red lies on the line or its arrow (within half the widest stroke).
  int turnedRed = 0, astray = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      if (!reddish(frame->pixel(x, y)) || reddish(before->pixel(x, y))) continue;
      ++turnedRed;
      double d = 1e9;
      const Pixel p{double(x), double(y)};
      for (std::size_t i = 1; i < polyline.size(); ++i)
        d = std::min(d, distanceToSegment(p, polyline[i - 1], polyline[i]));
      for (std::size_t i = 1; i < arrow.size(); ++i) d = std::min(d, distanceToSegment(p, arrow[i - 1], arrow[i]));
      if (d > 6) ++astray;
    }
  EXPECT_GT(turnedRed, 1000);
  EXPECT_EQ(astray, 0);

  // The picture: blue at its projected centre, 3 degrees across.
  const Pixel centre = pixelOf(AnimatedObject::pointFromRa(86, -4));
  EXPECT_TRUE(bluish(at(centre)));
  const Pixel edge = pixelOf(AnimatedObject::pointFromRa(86, -2.2));  // beyond its upper edge
  EXPECT_FALSE(bluish(at(edge)));

  // The text begins at its projected point: green glyph pixels right of it, none left of it.
  const Pixel label = pixelOf(AnimatedObject::pointFromRa(80, 5));
  int right = 0, left = 0;
  for (int dy = -30; dy <= 30; ++dy)
    for (int dx = 1; dx <= 120; ++dx) {
      right += greenish(frame->pixel(int(label.x) + dx, int(label.y) + dy));
      left += greenish(frame->pixel(int(label.x) - dx - 4, int(label.y) + dy));
    }
  EXPECT_GT(right, 30);
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace velmora::testing
