// The animated objects of a story animation, without drawing: when an object is
// visible and which values it has at a step, the geometry of images and lines, the
// labels of texts, and the entries refused for a missing key.
#include <cmath>

#include "StoriesTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "skymap/DynamicText.h"
#include "skymap/FontsManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/SkyviewTestSupport.h"
#include "stories/AnimatedImage.h"
#include "stories/AnimatedLine.h"
#include "stories/AnimatedText.h"

namespace velmora::testing {
namespace {

using AnimatedObjectsTest = SkyviewFixture;

// Builds an evolving value, as opposed to a constant: an array holding one segment. Animations run
// at 20 steps a second, so linear(0, 1, 2.0) climbs by 1/40 at each step and stands at 0.5 after
// 20 of them.
Value linear(double from, double to, double seconds) {
  Value::Dictionary r;
  r.set("StartValue", from);
  r.set("StopValue", to);
  r.set("Duration", seconds);
  r.set("Type", "Linear");
  return Value(Value::Array{Value(std::move(r))});
}

// The caller names the keys because equatorial entries use "ra" and "de" while horizon entries use
// "az" and "alt". Each coordinate may be a number, a string such as "5:55:10" or an evolving value
// from linear().
Value position(const char* a, Value x, const char* b, Value y) {
  Value::Dictionary p;
  p.set(a, std::move(x));
  p.set(b, std::move(y));
  return Value(std::move(p));
}

// A line between two equatorial points (degrees), fully drawn unless told otherwise.
Value::Dictionary line(double ra1, double de1, double ra2, double de2) {
  Value::Dictionary d;
  d.set("Type", "Line");
  d.set("Referential", "Equatorial");
  d.set("Duration", 1.0);
  d.set("StartPosition", position("ra", ra1, "de", de1));
  d.set("StopPosition", position("ra", ra2, "de", de2));
  // Ten segments make eleven vertices, 0 to 10, with vertex 5 halfway. The arc and drawn-range
  // tests index the vertices on that basis, so changing this number means changing their
  // expectations too.
  d.set("NbSegments", 10);
  // The two lengths are fractions of the arc, not angles: 0 is the start point and 1 the stop
  // point.
  d.set("StartLength", 0);
  d.set("StopLength", 1);
  return d;
}

// The size is in degrees of sky only when the test also sets "ChangesWithFov"; without it the quad
// scales with the field of view.
Value::Dictionary image(double width, double height) {
  Value::Dictionary d;
  d.set("Type", "Image");
  d.set("Referential", "Equatorial");
  d.set("Duration", 1.0);
  // No such picture exists, yet the object is still created and its vertices computed, so the
  // geometry can be checked without an image file.
  d.set("ImageName", "absent.png");
  d.set("Position", position("ra", 0.0, "de", 0.0));
  d.set("Width", width);
  d.set("Height", height);
  d.set("Alpha", 1);
  return d;
}

// The angle in radians, from 0 to pi, as atan2 of the cross product's length and the dot product.
// An acos of the dot product would be too coarse near zero: a float rounding error of 6e-8 in the
// cosine already reads as about 3e-4 radians, far above the 1e-5 tolerances below. The vectors
// need not have unit length.
double angleBetween(const vecteur3d<float>& a, const vecteur3d<float>& b) {
  // Widening the first factor makes each product a double one, so the float inputs lose nothing
  // more here.
  const double d = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  const double c[3] = {double(a[1]) * b[2] - double(a[2]) * b[1], double(a[2]) * b[0] - double(a[0]) * b[2],
                       double(a[0]) * b[1] - double(a[1]) * b[0]};
  return std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), d);
}

// Vertex i occupies floats 3i to 3i + 2. There is no bounds check: i must stay within 0 to
// nbSegments() for a line and 0 to 2 for an arrow head.
vecteur3d<float> vertex(const float* v, int i) { return {{v[3 * i], v[3 * i + 1], v[3 * i + 2]}}; }

// At 20 steps a second the start time of 1 s is step 20 and a showing of 2 s lasts 40 steps, so
// two showings cover steps 20 to 99. Step 60 opens the second one with alpha back at 0, and step
// 99 is its step 39, hence 39/40.
TEST_F(AnimatedObjectsTest, AnObjectShowsForItsShowingsAndRestartsItsValuesAtEach) {
  struct Case {
    const char* name;
    double remains;
    unsigned step;
    bool visible;
    float alpha;  // evolving 0 -> 1 over one showing of 2 s (40 steps)
    // The expected return value of advanceToStep, which is separate from visibility: at step 100
    // the line that goes away is hidden and returns false, while the one that remains is visible
    // and returns true.
    bool finished;
  } cases[] = {
      {"before the start", 0, 19, false, 0.0f, false},
      {"first step", 0, 20, true, 0.0f, false},
      {"middle of the first showing", 0, 40, true, 0.5f, false},
      {"second showing restarts", 0, 60, true, 0.0f, false},
      {"last step", 0, 99, true, 39 / 40.0f, false},
      // Gone, its values back at the start: its evolutions never end again.
      {"after the showings", 0, 100, false, 0.0f, false},
      {"remains after", 1, 100, true, 1.0f, true},
      {"remains long after", 1, 1000, true, 1.0f, true},
  };
  for (const Case& c : cases) {
    Value::Dictionary d = line(0, 0, 10, 0);
    d.set("StartTime", 1.0);
    // Replaces the 1 s set by line(), so that one showing lasts exactly as long as the alpha
    // evolution below.
    d.set("Duration", 2.0);
    d.set("NbRepeats", 2);
    d.set("RemainsAfterDuration", c.remains);
    Value::Dictionary color;
    color.set("Alpha", linear(0, 1, 2.0));
    d.set("Color", Value(std::move(color)));
    auto object = AnimatedObject::create(Value(d), "book");
    ASSERT_NE(object, nullptr);
    auto& l = static_cast<AnimatedLine&>(*object);
    // Moving to the step before makes sure that alpha is computed for c.step and not left over:
    // for step 60 it goes from 39/40 back to 0. The subtraction is unsigned, so a case at step 0
    // would wrap around; the smallest here is 19.
    l.advanceToStep(c.step - 1);  // from a different value
    EXPECT_EQ(object->advanceToStep(c.step), c.finished) << c.name;
    EXPECT_EQ(object->shouldDraw(), c.visible) << c.name;
    EXPECT_NEAR(l.alpha, c.alpha, 1e-6) << c.name;
  }
}

TEST_F(AnimatedObjectsTest, ShowingsShorterThanAStepLastOneStepAndEndlessOnesNeverFinish) {
  Value::Dictionary brief = line(0, 0, 10, 0);
  brief.set("Duration", 0.01);  // once divided by zero steps
  brief.set("NbRepeats", 1);
  auto object = AnimatedObject::create(Value(brief), "book");
  ASSERT_NE(object, nullptr);
  // duration() counts steps: 0.01 s is a fifth of a step and is raised to one whole step, so step
  // 0 is the whole showing.
  EXPECT_EQ(object->duration(), 1);
  EXPECT_FALSE(object->advanceToStep(0));
  EXPECT_TRUE(object->shouldDraw());
  // Nothing in this entry evolves, so the step after its last showing reports the end even though
  // the line does not remain.
  EXPECT_TRUE(object->advanceToStep(1));
  EXPECT_FALSE(object->shouldDraw());

  Value::Dictionary endless = line(0, 0, 10, 0);
  // Zero repeats means without end. Steps 19 and 20 lie on either side of the boundary between the
  // first and second showings of 1 s.
  endless.set("NbRepeats", 0);
  auto forever = AnimatedObject::create(Value(endless), "book");
  for (unsigned step : {0u, 19u, 20u, 100000u}) {
    EXPECT_FALSE(forever->advanceToStep(step)) << step;
    EXPECT_TRUE(forever->shouldDraw()) << step;
  }
}

TEST_F(AnimatedObjectsTest, FramePointsAndTangentPlanes) {
  auto near = [](vecteur3d<float> v, float x, float y, float z) {
    return std::fabs(v[0] - x) < 1e-6 && std::fabs(v[1] - y) < 1e-6 && std::fabs(v[2] - z) < 1e-6;
  };
  // pointFromAlt takes the altitude first and then the azimuth. Azimuth 90 falls on -y whereas
  // right ascension 90 falls on +y: the two frames turn in opposite directions.
  EXPECT_TRUE(near(AnimatedObject::pointFromAlt(0, 90), 0, -1, 0));
  EXPECT_TRUE(near(AnimatedObject::pointFromRa(90, 0), 0, 1, 0));
  EXPECT_TRUE(near(AnimatedObject::pointFromRa(0, 90), 0, 0, 1));
  // At angle 0, c1 points toward increasing right ascension and c2 toward the north.
  matrice4d<float> m = AnimatedObject::transformMatrixFromRa(0, 0, 0);
  // Each axis fills four consecutive floats of r: c0, the point itself, starts at 0, c1 at 4 and
  // c2 at 8.
  EXPECT_TRUE(near({{m.r[0], m.r[1], m.r[2]}}, 1, 0, 0));
  EXPECT_TRUE(near({{m.r[4], m.r[5], m.r[6]}}, 0, 1, 0));
  EXPECT_TRUE(near({{m.r[8], m.r[9], m.r[10]}}, 0, 0, 1));
  EXPECT_EQ(m.r[15], 1.0f);
  // The alt-azimuthal plane is orthonormal and placed at the point.
  matrice4d<float> a = AnimatedObject::transformMatrixFromAlt(30, 120, 25);
  const vecteur3d<float> c0{{a.r[0], a.r[1], a.r[2]}}, c1{{a.r[4], a.r[5], a.r[6]}}, c2{{a.r[8], a.r[9], a.r[10]}};
  EXPECT_TRUE(near(c0, AnimatedObject::pointFromAlt(30, 120)[0], AnimatedObject::pointFromAlt(30, 120)[1],
                   AnimatedObject::pointFromAlt(30, 120)[2]));
  EXPECT_NEAR(angleBetween(c0, c1), M_PI / 2, 1e-6);
  EXPECT_NEAR(angleBetween(c0, c2), M_PI / 2, 1e-6);
  EXPECT_NEAR(angleBetween(c1, c2), M_PI / 2, 1e-6);
}

TEST_F(AnimatedObjectsTest, ImageQuadsFollowSizeFieldAnchorAndReferential) {
  // Fixed on the sky: 2 x 1 degrees at (0, 0).
  Value::Dictionary fixed = image(2, 1);
  fixed.set("ChangesWithFov", true);
  auto object = AnimatedObject::create(Value(fixed), "book");
  auto& img = static_cast<AnimatedImage&>(*object);
  // Half the width and half the height, since the quad is centred on its position: 1 degree and
  // 0.5 degree in radians. The corners are offset by the angle itself and not by its tangent,
  // which for 1 degree would differ by about 1.8e-6, more than the 1e-7 allowed.
  const float w = float(M_PI / 180), h = float(M_PI / 360);
  EXPECT_NEAR(img.vertices()[0], 1, 1e-6);
  EXPECT_NEAR(img.vertices()[1], w, 1e-7);
  EXPECT_NEAR(img.vertices()[2], h, 1e-7);
  // Floats 12 to 14 are vertex 4, the corner diagonally opposite vertex 0. Here +y is increasing
  // right ascension and +z is north.
  EXPECT_NEAR(img.vertices()[12], 1, 1e-6);
  EXPECT_NEAR(img.vertices()[13], -w, 1e-7);
  EXPECT_NEAR(img.vertices()[14], -h, 1e-7);
  EXPECT_EQ(img.texture(), kNoTexture) << "a picture that is not there";

  // Relative to the field: "Width" 90 at a field of 60 degrees is 30 degrees wide,
  // and the quad follows the field.
  projection().setFov(float(60 * kDeg));
  auto relative = AnimatedObject::create(Value(image(90, 90)), "book");
  auto& rel = static_cast<AnimatedImage&>(*relative);
  // Width 90 covers half of the field: 30 degrees at a field of 60, and 15 at a field of 30 below.
  EXPECT_NEAR(rel.vertices()[1] - rel.vertices()[7], 30 * kDeg, 1e-6);  // vertex 0 to vertex 2
  projection().setFov(float(30 * kDeg));
  // The vertices depend on the field, so they have to be recomputed after setFov and before they
  // are read again.
  rel.updateAfterFovChange();
  EXPECT_NEAR(rel.vertices()[1] - rel.vertices()[7], 15 * kDeg, 1e-6);

  // "UpperLeft": the position is the corner of vertex 2 (u 1, v 0).
  Value::Dictionary corner = image(2, 1);
  corner.set("ChangesWithFov", true);
  corner.set("Anchor", "UpperLeft");
  auto anchored = AnimatedObject::create(Value(corner), "book");
  const float* v = static_cast<AnimatedImage&>(*anchored).vertices();
  EXPECT_NEAR(v[6], 1, 1e-6);
  EXPECT_NEAR(v[7], 0, 1e-7);
  EXPECT_NEAR(v[8], 0, 1e-7);
  // Twice the half-size of the centred quad, because the whole width now lies on one side of the
  // position; the same goes for the height below.
  EXPECT_NEAR(v[1], 2 * w, 1e-7) << "it extends toward +y (vertex 0)";
  EXPECT_NEAR(v[14], -2 * h, 1e-7) << "and toward -z (vertex 4)";

  // Alt-azimuthal images stand at 180 - az.
  Value::Dictionary local = image(2, 1);
  local.set("Referential", "equatorial");  // not "Equatorial": alt-azimuthal
  local.set("Position", position("az", 30.0, "alt", 20.0));
  auto altaz = AnimatedObject::create(Value(local), "book");
  EXPECT_EQ(altaz->referentialMode(), AnimatedObject::kAltAzimuthal);
  const float* q = static_cast<AnimatedImage&>(*altaz).vertices();
  // Vertices 0 and 4 are opposite corners, so their midpoint is the centre of the quad however it
  // is turned.
  const vecteur3d<float> centre{{(q[0] + q[12]) / 2, (q[1] + q[13]) / 2, (q[2] + q[14]) / 2}};
  // Azimuth 30 becomes 180 - 30 = 150, passed after the altitude.
  EXPECT_LT(angleBetween(centre, AnimatedObject::pointFromAlt(20, 150)), 1e-5);
}

TEST_F(AnimatedObjectsTest, AFlatImageKeepsItsSkySizeOnTheScreen) {
  projection().setEyeViewEq({0, 0});
  projection().setFov(float(40 * kDeg));
  Value::Dictionary flat = image(4, 4);
  flat.set("FlatMode", true);
  // Makes the 4 degrees an angle on the sky, which is what the projected edges below measure.
  flat.set("ChangesWithFov", true);
  auto object = AnimatedObject::create(Value(flat), "book");
  auto& img = static_cast<AnimatedImage&>(*object);
  // The flat quad spans what 4 degrees of sky span on the screen at the position.
  float edges[6] = {float(std::cos(2 * kDeg)), float(-std::sin(2 * kDeg)), 0,
                    float(std::cos(2 * kDeg)), float(std::sin(2 * kDeg)),  0};
  float flatEdges[6];
  // Projects the two points at 2 degrees either side of the position. The last argument counts
  // points, not floats: two points read six floats and write six.
  projection().setFlatEquatorialCoordinates(edges, flatEdges, 2);
  // (The map may be turned: 4 degrees of right ascension span x and y on the screen,
  // while the flat picture stands upright.)
  const float skyWidth = std::hypot(flatEdges[0] - flatEdges[3], flatEdges[1] - flatEdges[4]);
  // This pointer is read again after the view has moved, so it relies on the image rewriting the
  // same buffer in place.
  const float* f = img.flatVertices();
  // Floats 0 and 6 are the x of vertices 0 and 2, the left and right sides of the upright picture.
  EXPECT_NEAR(f[6] - f[0], skyWidth, 0.01 * skyWidth);
  EXPECT_GT(f[6] - f[0], 20) << "several points wide, not a fraction of a point";
  // Placed at the projected position, and moved with the view.
  const float middle = (f[0] + f[6]) / 2;
  EXPECT_NEAR(middle, img.flatInsertionPoint()[0], 1e-3);
  projection().setEyeViewEq({float(5 * kDeg), 0});
  // The flat quad is in screen coordinates, so it has to be recomputed once the view has turned;
  // the sky position itself has not changed.
  img.updateAfterEyeViewChange();
  EXPECT_GT(std::fabs((f[0] + f[6]) / 2 - middle), 10);
}

TEST_F(AnimatedObjectsTest, LineArcsHoldFromTheStartPointToTheStopPoint) {
  struct Case {
    const char* name;
    double ra1, de1, ra2, de2;
    // An arc needs two distinct directions that are not opposite. Equal or opposite points have a
    // zero cross product, which gives no axis to turn about: (220, -10) is the antipode of (40,
    // 10).
    bool defined;
    double degrees;
  } cases[] = {
      {"10 degrees on the equator", 0, 0, 10, 0, true, 10},
      {"over 90 degrees", 0, 0, 150, 0, true, 150},  // asin of |cross| would give 30
      {"across the pole", 0, 60, 180, 60, true, 60},
      {"equal points", 40, 10, 40, 10, false, 0},
      {"opposite points", 40, 10, 220, -10, false, 0},
  };
  for (const Case& c : cases) {
    auto object = AnimatedObject::create(Value(line(c.ra1, c.de1, c.ra2, c.de2)), "book");
    auto& l = static_cast<AnimatedLine&>(*object);
    EXPECT_EQ(l.arcIsDefined(), c.defined) << c.name;
    // Checked for undefined arcs as well: a division by the zero length of the cross product would
    // show up here as NaN or infinity.
    for (float x : l.vertices()) EXPECT_TRUE(std::isfinite(x)) << c.name;
    for (int k = 0; k < 9; ++k) EXPECT_TRUE(std::isfinite(l.stopArrowVertices()[k])) << c.name;
    if (!c.defined) continue;
    EXPECT_NEAR(l.fullAngle(), c.degrees * kDeg, 1e-5) << c.name;
    EXPECT_LT(angleBetween(vertex(l.vertices().data(), 0), l.startPoint()), 1e-5) << c.name;
    EXPECT_LT(angleBetween(vertex(l.vertices().data(), 10), l.stopPoint()), 1e-5) << c.name;
    // Vertex 5 lies at half the angle, which shows that the vertices are spread evenly along the
    // arc. Across the pole it is the pole itself, 30 degrees from the start at declination 60.
    EXPECT_NEAR(angleBetween(vertex(l.vertices().data(), 5), l.startPoint()), c.degrees / 2 * kDeg, 1e-5) << c.name;
  }
  auto equator = AnimatedObject::create(Value(line(0, 0, 10, 0)), "book");
  for (int i = 0; i <= 10; ++i)
    EXPECT_NEAR(static_cast<AnimatedLine&>(*equator).vertices()[3 * i + 2], 0, 1e-7) << "vertex " << i;
}

TEST_F(AnimatedObjectsTest, TheDrawnPartIsClampedToTheLine) {
  struct Case {
    double start, stop;
    // A half-open range of vertices, first included and end not. The values match the fraction
    // times eleven, rounded down: 0.5 gives 5 and 1 gives 11, which takes in the last vertex.
    int first, end;
  } cases[] = {
      {0, 1, 0, 11},    {0.5, 1, 5, 11},    {0, 0.5, 0, 5},
      {0, 0, 0, 0},     {-0.3, 1.7, 0, 11},  // outside 0..1: clamped, never past the eleven vertices
      {0.8, 0.2, 8, 8},                      // reversed: nothing drawn
  };
  for (const Case& c : cases) {
    Value::Dictionary d = line(0, 0, 10, 0);
    d.set("StartLength", c.start);
    d.set("StopLength", c.stop);
    auto object = AnimatedObject::create(Value(d), "book");
    // Starting from -1, which no case expects, shows that drawnRange writes both values even when
    // nothing is drawn.
    int first = -1, end = -1;
    static_cast<AnimatedLine&>(*object).drawnRange(&first, &end);
    EXPECT_EQ(first, c.first) << c.start << ".." << c.stop;
    EXPECT_EQ(end, c.end) << c.start << ".." << c.stop;
  }
  struct Segments {
    // The count is held between 1 and kMaxSegments: zero and negative counts still give one
    // segment, and a huge one cannot ask for a huge vertex array.
    int given, kept;
  } segments[] = {{0, 1}, {-4, 1}, {1, 1}, {25, 25}, {1000000000, AnimatedLine::kMaxSegments}};
  for (auto [given, kept] : segments) {
    Value::Dictionary d = line(0, 0, 10, 0);
    d.set("NbSegments", given);
    auto object = AnimatedObject::create(Value(d), "book");
    EXPECT_EQ(static_cast<AnimatedLine&>(*object).nbSegments(), kept) << given;
  }
}

TEST_F(AnimatedObjectsTest, ArrowHeadsMeasureAFortiethOfTheFieldAndTravelWithTheEnd) {
  projection().setFov(float(40 * kDeg));
  Value::Dictionary d = line(0, 0, 20, 0);
  d.set("ShowStopArrowHead", true);
  // Evolves over 20 steps, so at step 10 the drawn part ends halfway along the 20 degree line, at
  // 10 degrees.
  d.set("StopLength", linear(0, 1, 1.0));
  struct Device {
    ui::UserInterfaceIdiom idiom;
    // Expected head size at a field of 40 degrees: a fortieth of it on a phone, and half as much
    // on a pad.
    double degrees;
  } devices[] = {{ui::UserInterfaceIdiom::Phone, 1.0}, {ui::UserInterfaceIdiom::Pad, 0.5}};
  for (auto [idiom, degrees] : devices) {
    // The idiom is set before the object is created and stepped, because the size of the head
    // depends on it.
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    auto object = AnimatedObject::create(Value(d), "book");
    auto& l = static_cast<AnimatedLine&>(*object);
    l.advanceToStep(10);  // half of the line
    EXPECT_NEAR(l.arrowSizeHead(), degrees * kDeg, 1e-7);
    // The tip lies a quarter of a head beyond the end of the drawn part, on the arc.
    const vecteur3d<float> tip = vertex(l.stopArrowVertices(), 1);
    // Vertex 1 of the head is its tip and vertices 0 and 2 are its wings. On a phone the tip is at
    // 10.25 degrees, on a pad at 10.125.
    EXPECT_NEAR(angleBetween(tip, l.startPoint()), 10 * kDeg + 0.25 * degrees * kDeg, 1e-5);
    EXPECT_NEAR(tip[2], 0, 1e-6);
    // The two wings straddle the arc, half a head to either side.
    EXPECT_NEAR(vertex(l.stopArrowVertices(), 0)[2], -vertex(l.stopArrowVertices(), 2)[2], 1e-6);
    EXPECT_NEAR(std::fabs(vertex(l.stopArrowVertices(), 0)[2]), 0.5 * degrees * kDeg, 1e-4);
    // A narrower field gives smaller heads at the next step.
    projection().setFov(float(20 * kDeg));
    // The head size is refreshed by the step, so the new field shows only after this call.
    l.advanceToStep(11);
    EXPECT_NEAR(l.arrowSizeHead(), degrees / 2 * kDeg, 1e-7);
    // The projection outlives the loop body, so the next device must find the field of 40 degrees
    // again.
    projection().setFov(float(40 * kDeg));
  }
}

TEST_F(AnimatedObjectsTest, TextsTakeTheirJustificationTheArialFontAndTheirColourLive) {
  struct Case {
    const char* justification;
    int label;
  } cases[] = {{"Right", DynamicText::kRight}, {"Left", DynamicText::kLeft}, {"", DynamicText::kCentered}};
  for (const Case& c : cases) {
    Value::Dictionary d;
    d.set("Duration", 1.0);
    d.set("Text", "Betelgeuse");
    d.set("Referential", "Equatorial");
    d.set("Position", position("ra", "5:55:10", "de", "7:24:25"));
    // In the last case the key is left out altogether, which gives a centred text.
    if (*c.justification) d.set("Justification", c.justification);
    d.set("Font", "Font14");
    auto object = AnimatedObject::create(Value(d), "book");
    // The entry has no "Type", and the cast relies on create() making a text from such an entry.
    auto& text = static_cast<AnimatedText&>(*object);
    ASSERT_NE(text.dynamicText(), nullptr);
    EXPECT_EQ(text.dynamicText()->justification(), c.label) << c.justification;
    EXPECT_EQ(text.dynamicText()->font(), kFontArial) << "whatever Font says";
    EXPECT_EQ(text.fontType, 2);
    EXPECT_EQ(*text.dynamicText()->colorA(), 0.0f) << "no Alpha: not drawn";
    // Right ascension written with ":" is in hours, at 15 degrees each: 5:55:10 is 5.91944 h, or
    // 88.7917 degrees.
    EXPECT_NEAR(text.ra, 88.7917f, 1e-3);
    EXPECT_FALSE(text.shouldDraw());
  }
  // A text whose right ascension evolves moves on the screen while the map stands still.
  Value::Dictionary moving;
  moving.set("Duration", 2.0);
  moving.set("Text", "here");
  moving.set("Referential", "Equatorial");
  moving.set("Position", position("ra", linear(0, 10, 2.0), "de", 0.0));
  projection().setEyeViewEq({0, 0});
  auto object = AnimatedObject::create(Value(moving), "book");
  auto& text = static_cast<AnimatedText&>(*object);
  text.advanceToStep(0);
  const float before = text.flatInsertionPoint()[0];
  // Step 20 is half of the 2 s evolution, so the right ascension has gone from 0 to 5 degrees with
  // the view unchanged.
  text.advanceToStep(20);
  EXPECT_NE(text.flatInsertionPoint()[0], before);
  EXPECT_EQ(text.dynamicText()->insertionPoint(), text.flatInsertionPoint());
}

// What a text names ("Names"): one place or several, read as "Position" is (a right
// ascension in hours when written with ":") but as the catalogues give them, J2000, and
// drawn where the map draws those objects, carried to its date; places without their
// coordinates, or past the sixteenth, are passed over with a line in the log.
TEST_F(AnimatedObjectsTest, ATextNamesThePlacesItsNamesGiveWhereTheMapDrawsThem) {
  // The fixture's date, 2026: a quarter century of precession.
  projection().setEyeViewEq({float(84 * kDeg), float(-1 * kDeg)});
  projection().setFov(float(40 * kDeg));
  const Value alnilam = position("ra", 84.0534, "de", -1.2019);
  Value::Array many;
  // Twenty places are four more than a text keeps.
  for (int i = 0; i < 20; ++i) many.push_back(position("ra", 80.0 + i, "de", 0.0));
  struct Case {
    const char* what;
    const char* referential;
    Value names;
    // Left empty when only the number of places kept is to be checked. The places refused are not
    // listed, so the sizes can be compared directly.
    std::vector<std::array<double, 2>> places;  // degrees: ra and de, or az and alt
    const char* logged;
  };
  // The place written as 5:32:00.4 is 5.53344 h, times 15 = 83.0017 degrees, while its declination
  // is already in degrees.
  const Case cases[] = {
      {"a star", "Equatorial", alnilam, {{84.0534, -1.2019}}, nullptr},
      {"an asterism, one place written in hours",
       "Equatorial",
       Value(Value::Array{position("ra", 85.1897, "de", -1.9426), alnilam, position("ra", "5:32:00.4", "de", -0.2991)}),
       {{85.1897, -1.9426}, {84.0534, -1.2019}, {83.0017, -0.2991}},
       nullptr},
      {"a place without its declination",
       "Equatorial",
       Value(Value::Array{alnilam, position("ra", 85.0, "az", 3.0)}),
       {{84.0534, -1.2019}},
       "a place of Names without its ra and de is passed over"},
      {"twenty places", "Equatorial", Value(many), {}, "Names past the first 16 are passed over"},
      {"a place of the horizon's frame", "", position("az", 180.0, "alt", 30.0), {{180, 30}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the count below covers this text alone.
    log.clear();
    Value::Dictionary d;
    d.set("Duration", 1.0);
    d.set("Text", "named");
    if (*c.referential) d.set("Referential", c.referential);
    d.set("Position", *c.referential ? position("ra", 84.0, "de", -3.5) : position("az", 180.0, "alt", 25.0));
    d.set("Names", c.names);
    auto object = AnimatedObject::create(Value(d), "book");
    ASSERT_NE(object, nullptr);
    auto& text = static_cast<AnimatedText&>(*object);
    text.advanceToStep(0);
    // One line is expected for the whole text, even when four places are passed over.
    if (c.logged) EXPECT_EQ(log.count(c.logged), 1u) << log.text();
    if (c.places.empty()) {
      EXPECT_EQ(text.named().size(), AnimatedText::kNamedPlaces);
      continue;
    }
    // Must hold before the loop, which indexes flatNamed() by the expected places.
    ASSERT_EQ(text.flatNamed().size(), c.places.size());
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      vecteur3d<float> flat{};
      if (*c.referential) {
        // Carries the J2000 degrees to the map's date, in radians. Comparing with the J2000
        // position itself would miss by the precession since then, far more than the tolerance
        // below.
        const RaDec date = CatalogPlace::shared().toDate(c.places[i][0] * kDeg, c.places[i][1] * kDeg);
        flat = projection().flatVectorFromEquatorialVec(
            {{float(std::cos(date.de) * std::cos(date.ra)), float(std::cos(date.de) * std::sin(date.ra)),
              float(std::sin(date.de))}});
      } else {
        // The same 180 - az rule as for images: azimuth 180 becomes 0.
        const vecteur3d<float> local =
            AnimatedObject::pointFromAlt(float(c.places[i][1]), 180.0f - float(c.places[i][0]));
        projection().setFlatLocalCoordinates(local.v, flat.v, 1);
      }
      EXPECT_NEAR(text.flatNamed()[i][0], flat.v[0], 0.05) << i;
      EXPECT_NEAR(text.flatNamed()[i][1], flat.v[1], 0.05) << i;
    }
  }
}

TEST_F(AnimatedObjectsTest, AnEntryMissingARequiredKeyGivesNoObjectAfterOneWarning) {
  struct Case {
    const char* name;
    Value::Dictionary entry;
    const char* remove;
    const char* warning;
  };
  Value::Dictionary text;
  text.set("Duration", 1.0);
  text.set("Text", "label");
  text.set("Position", position("az", 0.0, "alt", 0.0));
  const Case cases[] = {
      {"line without its stop", line(0, 0, 10, 0), "StopPosition", "Warning no StopPosition found"},
      {"line without its start", line(0, 0, 10, 0), "StartPosition", "Warning no StartPosition found"},
      {"line without a duration", line(0, 0, 10, 0), "Duration", "Warning no Duration found"},
      {"image without a picture", image(1, 1), "ImageName", "Warning no ImageName found"},
      {"image without a position", image(1, 1), "Position", "Warning no Position found"},
      {"text without a text", text, "Text", "Warning no Text found"},
      {"text without a position", text, "Position", "Warning no Position found"},
  };
  for (const Case& c : cases) {
    log.clear();
    // The complete entry must give an object first; otherwise a null result below could come from
    // something other than the removed key.
    EXPECT_NE(AnimatedObject::create(Value(c.entry), "book"), nullptr) << c.name;
    Value::Dictionary lacking = c.entry;
    lacking.remove(c.remove);
    EXPECT_EQ(AnimatedObject::create(Value(lacking), "book"), nullptr) << c.name;
    // The log also covers the complete entry created above, so that one must not warn at all.
    // Together the two counts say that the single warning is the one naming the missing key.
    EXPECT_EQ(log.count("Warning"), 1u) << c.name << "\n" << log.text();
    EXPECT_EQ(log.count(c.warning), 1u) << c.name << "\n" << log.text();
  }
  log.clear();
  EXPECT_EQ(AnimatedObject::create(Value("not a dictionary"), "book"), nullptr);
  // Counts lines of any wording: a value that is not a dictionary is refused with exactly one.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace velmora::testing
