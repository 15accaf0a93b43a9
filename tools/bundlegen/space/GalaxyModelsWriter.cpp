/*
 * Builds the space view's galaxy data as two point tables and a set of square pictures, writes
 * them into the bundle and can read them back as a check. The random point cloud and the painted
 * Milky Way take their spiral from the same arm formula and the same bar angle, so points and
 * picture agree when laid over each other. The list of pictured galaxies steers three steps: those
 * galaxies are left out of the Local Group points, their pictures are written, and the check looks
 * for the same files. Random numbers come from fixed seeds, so the number and order of draws are
 * part of the result.
 */
#include "GalaxyModelsWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "Bundle.h"
#include "formats/RecordFile.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

// One model unit of the Milky Way's quad, in units of 10,000 light-years.
constexpr double kModelUnit = 7.407407;

// The spiral: four logarithmic arms of pitch 12 degrees, trailing the clockwise turn
// seen from the north galactic pole; the Perseus arm passes 32,000 light-years from the
// centre behind the Sun, the Sagittarius arm 23,000 light-years on the inside.
constexpr double kPitch = 12 * kDegToRad;
// The strokes run over this whole range, while the random cloud stops at 5.6 and the knots at 5.8,
// short of the end where the painted arms fade to nothing.
constexpr double kArmInner = 1.3, kArmOuter = 6.2;  // 10,000 light-years
// The angle lies between the bar and the line from the Sun to the centre, the bar's near end on
// the side of positive longitudes. The star field and the painted bar must both use it, or they
// would cross.
constexpr double kBarHalfLength = 1.35, kBarAngle = 27 * kDegToRad;

// Angle (radians, from the direction Sun-centre toward galactic longitude 90 degrees)
// of arm k at galactocentric radius r (10,000 light-years).
double armAngle(int k, double r) { return kPi + std::log(r / 3.2) / std::tan(kPitch) + k * kHalfPi; }
// The major arms (Perseus and Scutum-Centaurus) are the brighter.
bool majorArm(int k) { return k % 2 == 0; }

// A normal deviate by the Box-Muller method, keeping one value of the pair, so a call uses up two
// uniform draws, u before v. The floor of 1e-12 keeps the logarithm finite when the draw is 0 and
// limits the result to about 7.4 in size.
double gaussian(ArtRandom& random) {
  const double u = std::max(random.uniform(), 1e-12), v = random.uniform();
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * kPi * v);
}

// A galactocentric point (10,000 light-years: x toward the centre as seen from the Sun,
// y toward longitude 90 degrees, z toward the north pole) in model units.
void appendModelPoint(std::vector<float>& out, double x, double y, double z) {
  // The axes are swapped to fit the picture's quad: the direction to the centre becomes model z,
  // and longitude 90 degrees becomes negative model x. A point 7.407407 units toward the centre
  // gives (0, 0, 1), the middle of the picture's top edge.
  out.push_back(float(-y / kModelUnit));
  out.push_back(float(-z / kModelUnit));
  out.push_back(float(x / kModelUnit));
}

using GalaxyModelsRgb = std::array<double, 3>;

// Stores straight colour, not multiplied by alpha, so the callers can put hue in the colour and
// brightness in the alpha. Values beyond 0..1 are clamped, but x and y are not checked and must
// lie inside the picture.
void galaxyModelsPut(ArtPicture& p, int x, int y, const GalaxyModelsRgb& c, double a) {
  uint8_t* o = &p.rgba[(std::size_t(y) * p.width + x) * 4];
  for (int k = 0; k < 3; ++k) o[k] = uint8_t(std::lround(std::clamp(c[k], 0.0, 1.0) * 255));
  o[3] = uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

// A canvas whose user space is the galactocentric plane (10,000 light-years) as the
// view's quad shows it: column = size / 2 * (1 - y / unit), row = size / 2 * (1 - x / unit).
void galacticSpace(MaskCanvas& canvas) {
  // Pixels per 10,000 light-years: 512 / 7.407407, about 69, on a canvas 1024 wide. Line widths
  // and radii set later are in the same unit, so a picture of another size shows the same galaxy.
  const double k = canvas.width() / 2.0 / kModelUnit;
  cairo_matrix_t m;
  // The zero diagonal swaps the axes: the column follows -y and the row follows -x. The pixel loop
  // of drawMilkyWay undoes exactly this mapping, so the two must change together.
  cairo_matrix_init(&m, 0, -k, -k, 0, canvas.width() / 2.0, canvas.height() / 2.0);
  cairo_set_matrix(canvas.cr(), &m);
}

// Adds one arm to the current path without drawing it. The angle shift turns the whole arm about
// the centre, which is how the dust lanes are set beside the arms.
void armPath(cairo_t* cr, int k, double inner, double outer, double angleShift) {
  bool first = true;
  // With a pitch of 12 degrees, a step of 0.02 in radius is about 0.1 along the arm, some 7 pixels
  // at size 1024, short enough for the straight pieces to look curved.
  for (double r = inner; r <= outer; r += 0.02) {
    const double a = armAngle(k, r) + angleShift;
    const double x = r * std::cos(a), y = r * std::sin(a);
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    first = false;
  }
}

// Soft strokes: wide faint passes under narrow ones.
void softStroke(MaskCanvas& canvas, int k, double width, double alpha, double angleShift = 0) {
  cairo_t* cr = canvas.cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The passes overlap, so opacity builds up toward the middle of the stroke. With alpha 0.22 the
  // rim gets 0.22, and the core, covered four times, 1 - 0.78^4, about 0.63.
  for (double f : {1.0, 0.7, 0.45, 0.25}) {
    // The path has to be built again for each pass, because cairo_stroke clears it.
    armPath(cr, k, kArmInner, kArmOuter, angleShift);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    cairo_set_line_width(cr, width * f);
    cairo_stroke(cr);
  }
}

// The four pictures: photographs of the picture set, drawn ellipticals, the generic spiral.
ArtPicture blankPicture(int size) { return {size, size, std::vector<uint8_t>(std::size_t(size) * size * 4, 0)}; }

// A photograph as a picture of light: the sky level taken out, the brightest percent
// full, colours kept, the square's edge faded so the quad leaves no border.
ArtPicture photographPicture(const ArtPicture& photo, int size) {
  // Needs a photograph with pixels in it: the median and the 99th percentile below index into the
  // sorted list. writeGalaxyModels turns an empty one away first.
  ArtPicture out = blankPicture(size);
  std::vector<double> light;
  light.reserve(photo.rgba.size() / 4);
  for (std::size_t i = 0; i < photo.rgba.size(); i += 4)
    light.push_back(std::max({photo.rgba[i], photo.rgba[i + 1], photo.rgba[i + 2]}) / 255.0);
  std::vector<double> sorted = light;
  std::sort(sorted.begin(), sorted.end());
  // The median stands for the sky, which holds as long as the galaxy covers less than half the
  // frame; the cap of 0.5 limits the loss when it covers more. The top stays at least 0.05 above
  // the sky, so the later division is by a positive number. With a median of 0.10 and a 99th
  // percentile of 0.80, a level of 0.465 lies halfway and gets 0.5^0.8, about 0.57.
  const double sky = std::min(sorted[sorted.size() / 2] + 0.03, 0.5),
               top = std::max(sorted[sorted.size() * 99 / 100], sky + 0.05);
  // Side of the square of source pixels averaged into one output pixel: 8 for a photograph 1024
  // wide at size 128. A photograph smaller than the output gives 1, and its pixels are repeated.
  const int block = std::max(1, photo.width / size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      GalaxyModelsRgb sum{};
      double l = 0;
      int n = 0;
      // Both start inside the photograph, so the loops below take in at least one pixel and n is
      // not 0 when it divides.
      const int x0 = x * photo.width / size, y0 = y * photo.height / size;
      for (int dy = 0; dy < block && y0 + dy < photo.height; ++dy)
        for (int dx = 0; dx < block && x0 + dx < photo.width; ++dx) {
          const std::size_t i = std::size_t(y0 + dy) * photo.width + x0 + dx;
          for (int k = 0; k < 3; ++k) sum[k] += photo.rgba[4 * i + k] / 255.0;
          l += light[i];
          ++n;
        }
      l /= n;
      // Scaling the largest channel to 1 leaves pure hue, since the brightness goes into alpha.
      // The sums need no division by n because it would cancel here; the floor keeps black blocks
      // from dividing by zero.
      const double peak = std::max({sum[0], sum[1], sum[2], 1e-6});
      const GalaxyModelsRgb colour{sum[0] / peak, sum[1] / peak, sum[2] / peak};
      const double r = std::hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1);
      // Full out to 0.7 of the half-width and zero from 1.0 on, so the corners of the square are
      // empty too.
      const double edge = std::clamp((1 - r) / 0.3, 0.0, 1.0);
      galaxyModelsPut(out, x, y, colour, std::pow(std::clamp((l - sky) / (top - sky), 0.0, 1.0), 0.8) * edge);
    }
  return out;
}

// An elliptical galaxy: a warm glow, bright in the middle, falling off gently to the edge.
ArtPicture ellipticalPicture(int size, double axisRatio, double positionAngleDeg) {
  // The axis ratio is a divisor and must be above 0. The photographed galaxies carry 0 there, but
  // they have a source and do not come this way.
  ArtPicture out = blankPicture(size);
  const double c = std::cos(positionAngleDeg * kDegToRad), s = std::sin(positionAngleDeg * kDegToRad);
  // Nine samples a pixel, because the light falls steeply near the centre and a single sample
  // would misjudge the middle pixels.
  constexpr int kSub = 3;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const double px = (x + (sx + 0.5) / kSub) / size * 2 - 1, py = (y + (sy + 0.5) / kSub) / size * 2 - 1;
          // Picture y runs downward, hence the minus sign: at angle 0 the long axis is vertical,
          // and growing angles turn it clockwise on the picture.
          const double along = px * s - py * c, across = px * c + py * s;
          // Dividing by the ratio squeezes the short axis: at ratio 0.5, a point 0.5 across the
          // axis already has r = 1, the edge. The factor 1 - r * r below brings the light smoothly
          // to zero there.
          const double r = std::hypot(along, across / axisRatio);
          a += r >= 1 ? 0.0 : std::exp(-std::pow(r / 0.2, 0.8)) * (1 - r * r);
        }
      galaxyModelsPut(out, x, y, {1.0, 0.93, 0.82}, std::min(a / (kSub * kSub), 1.0));
    }
  return out;
}

}  // namespace

// Built on the first call and kept to the end of the program, so the reference may be held. An
// empty source selects the drawn ellipse, and a catalogue number of 0 means that the galaxy has
// none in that catalogue.
const std::vector<GalaxyPicture>& galaxyPictures() {
  static const std::vector<GalaxyPicture> pictures{
      {"M31SmallModelView.png", "m31.png", 224, 0, 0, 0},
      {"M32SmallTexture.png", "", 221, 0, 0.8, 170},
      {"M33SmallTexture.png", "m33.png", 598, 0, 0, 0},
      {"M101SmallTexture.png", "m101-vasey.png", 5457, 0, 0, 0},
      {"M110SmallTexture.png", "", 205, 0, 0.5, 165},
      {"NGC6822SmallTexture.png", "n6822.png", 6822, 0, 0, 0},
      {"NGC3109SmallTexture.png", "n3109.png", 3109, 0, 0, 0},
      {"IC1613SmallTexture.png", "ic1613.png", 0, 1613, 0, 0},
      {"IC10SmallTexture.png", "ic10.png", 0, 10, 0, 0},
  };
  return pictures;
}

PointGroupTable makeMilkyWayPoints() {
  // Adding, removing or moving a draw below changes the points that follow it, even with the same
  // seed.
  ArtRandom random(0x4D696C6B79ull);
  PointGroupTable t;
  std::vector<float> positions, sizes;
  std::vector<uint8_t> colors;
  // The bright cloud: young stars and nebulae along the arms, the major arms twice as rich.
  while (sizes.size() < std::size_t(kMilkyWayCloudPoints)) {
    // The remainder keeps k within 0..3 even if the product were to reach 4.
    const int k = int(random.uniform() * 4) % 4;
    // Dropping half the picks of the minor arms leaves about two thirds of the cloud on the major
    // ones. A dropped pick adds no point, and the loop goes on until the count is full.
    if (!majorArm(k) && random.uniform() < 0.5) continue;
    // Uniform in the logarithm of the radius, which on a logarithmic spiral means evenly spread in
    // angle. Half the points fall inside sqrt(1.3 * 5.6), about 2.7.
    const double r = kArmInner * std::exp(random.uniform() * std::log(5.6 / kArmInner));
    const double a = armAngle(k, r) + 0.06 * gaussian(random);
    // The angle above was taken from the unscattered radius; using rr there would slide the point
    // along the arm instead of moving it off the arm.
    const double rr = r * (1 + 0.04 * gaussian(random));
    appendModelPoint(positions, rr * std::cos(a), rr * std::sin(a), std::clamp(0.05 * gaussian(random), -0.14, 0.14));
    sizes.push_back(float(random.range(8, 16)));
    for (uint8_t c : {255, 255, 255, 255}) colors.push_back(c);
  }
  t.appendGroup(positions, sizes, colors);
  // The buffers are used again, and the next loop counts its points by the length of sizes, so
  // they must start empty.
  positions.clear(), sizes.clear(), colors.clear();
  // The star field: an exponential disc (scale length 12,000 light-years, 1,000 thick)
  // and a bulge of a fifth of the stars, thicker toward the centre.
  while (sizes.size() < std::size_t(kMilkyWayFieldPoints)) {
    double x, y, z;
    if (random.uniform() < 0.2) {
      x = 0.32 * gaussian(random), y = 0.32 * gaussian(random), z = 0.22 * gaussian(random);
      // the bar: stretched along its axis
      const double along = 2.2 * x, across = y;
      // Turns the stretched cloud so that its long axis points along (-cos, sin) of the bar angle,
      // the same axis as in drawMilkyWay. The copies above are needed because x is overwritten
      // before y is worked out.
      x = -along * std::cos(kBarAngle) + across * std::sin(kBarAngle);
      y = along * std::sin(kBarAngle) + across * std::cos(kBarAngle);
    } else {
      // The logarithm of a product of two uniform draws gives a radius with density r * exp(-r /
      // 1.2), which is the exponential disc times the growing circumference of its rings. Draws of
      // 0.5 and 0.5 give 1.66. The floor keeps the logarithm finite, and such far points are
      // rejected next.
      const double r = -1.2 * std::log(std::max(random.uniform() * random.uniform(), 1e-9));
      if (r > 6.6) continue;
      const double a = random.range(0, 2 * kPi);
      x = r * std::cos(a), y = r * std::sin(a), z = 0.05 * gaussian(random);
    }
    // Five times the bulge's spread in z; a point beyond it is drawn afresh.
    if (std::fabs(z) > 1.1) continue;
    appendModelPoint(positions, x, y, z);
    sizes.push_back(1);
    for (uint8_t c : {255, 255, 255, 255}) colors.push_back(c);
  }
  t.appendGroup(positions, sizes, colors);
  return t;
}

// Filters the catalogue, keeps the brightest by apparent magnitude and places them by right
// ascension and declination, in millions of light-years. The result may hold fewer points than
// kLocalGroupGalaxies.
PointGroupTable makeLocalGroupGalaxies(const std::vector<DsoObject>& dso) {
  struct Galaxy {
    double magnitude;
    const DsoObject* object;
  };
  std::vector<Galaxy> galaxies;
  for (const DsoObject& o : dso) {
    if (o.type != kGalaxy && o.type != kActiveGalaxy && o.type != kRadioGalaxy && o.type != kInteractingGalaxies)
      continue;
    if (o.distanceLy < 9e5 || o.distanceLy > 3.8e7) continue;
    // Magnitudes of 90 and more mark a missing value: V is preferred, B steps in, and a galaxy
    // with neither is skipped.
    const double mag = o.vMag < 90 ? o.vMag : o.bMag < 90 ? o.bMag : 99;
    if (mag > 90) continue;
    bool pictured = false;
    // The tests for a nonzero number matter: without them an object lacking an NGC number would
    // match the rows whose ngc is 0.
    for (const GalaxyPicture& p : galaxyPictures())
      pictured = pictured || (p.ngc && o.ngc == p.ngc) || (p.ic && o.ic == p.ic);
    if (!pictured) galaxies.push_back({mag, &o});
  }
  // Stable, so galaxies of equal magnitude keep their catalogue order and the cut below picks the
  // same ones each time.
  std::stable_sort(galaxies.begin(), galaxies.end(),
                   [](const Galaxy& a, const Galaxy& b) { return a.magnitude < b.magnitude; });
  if (galaxies.size() > std::size_t(kLocalGroupGalaxies)) galaxies.resize(kLocalGroupGalaxies);
  std::vector<float> positions, sizes;
  std::vector<uint8_t> colors;
  for (const Galaxy& g : galaxies) {
    const DsoObject& o = *g.object;
    const double ra = o.ra * kDegToRad, de = o.dec * kDegToRad, d = o.distanceLy / 1e6;
    for (double c : {std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)})
      positions.push_back(float(d * c));
    // Glow size from the absolute magnitude: 0.151 (24 pixels) for the brightest.
    const double absolute = g.magnitude - 5 * std::log10(o.distanceLy / 32.6156);
    // The size grows with the square root of the luminosity: five magnitudes fainter is ten times
    // smaller, down to the floor of 0.02. Magnitude 8 at 10 million light-years is absolute -19.4,
    // which gives 0.073 and a stored size of 11.74.
    const double t = std::clamp(0.151 * std::pow(10.0, 0.2 * (-21.0 - absolute)), 0.02, 0.151);
    sizes.push_back(float(std::round(160 * t * 100) / 100));
    // Bluish white: the redder in B-V, the whiter; fainter ones more transparent.
    const double bv = o.bMag < 90 && o.vMag < 90 ? o.bMag - o.vMag : 0.8;
    // Red and green run from 128 at B-V 0.3 to 255 at 1.0. A galaxy lacking one of its magnitudes
    // counts as 0.8 and gets 219.
    const auto rg = uint8_t(std::lround(128 + 127 * std::clamp((bv - 0.3) / 0.7, 0.0, 1.0)));
    // Opaque at magnitude 8 and brighter, 102 at 12 and fainter; magnitude 10 gives 179.
    const auto alpha = uint8_t(std::lround(102 + 153 * std::clamp((12 - g.magnitude) / 4, 0.0, 1.0)));
    for (uint8_t c : {rg, rg, uint8_t(255), alpha}) colors.push_back(c);
  }
  PointGroupTable t;
  t.appendGroup(positions, sizes, colors);
  return t;
}

// Paints four separate masks with cairo, then mixes them pixel by pixel with smooth profiles for
// disc and bulge. The seed and the lengths do not depend on the size, so the pictures of different
// sizes show the same arms and knots.
ArtPicture drawMilkyWay(int size) {
  // Arms, their dust lanes (on the inner, leading edge) and star-forming knots as masks.
  MaskCanvas arms(size, size), dust(size, size), knots(size, size), bar(size, size);
  for (MaskCanvas* c : {&arms, &dust, &knots, &bar}) galacticSpace(*c);
  for (int k = 0; k < 4; ++k) {
    softStroke(arms, k, majorArm(k) ? 0.9 : 0.6, majorArm(k) ? 0.22 : 0.15);
    softStroke(dust, k, 0.16, 0.25, -0.07);
  }
  ArtRandom random(0x4B6E6F7473ull);
  cairo_t* kc = knots.cr();
  // Taking the arms in turn gives each of them 105 knots, unlike the point cloud, which favours
  // the major arms.
  for (int i = 0; i < 420; ++i) {
    const int k = i % 4;
    const double r = kArmInner * std::exp(random.uniform() * std::log(5.8 / kArmInner));
    const double a = armAngle(k, r) + 0.05 * gaussian(random);
    cairo_arc(kc, r * std::cos(a), r * std::sin(a), random.range(0.03, 0.08), 0, 2 * kPi);
    cairo_set_source_rgba(kc, 0, 0, 0, random.range(0.3, 0.8));
    cairo_fill(kc);
  }
  cairo_t* bc = bar.cr();
  cairo_save(bc);
  cairo_rotate(bc, kPi - kBarAngle);
  for (double f : {1.0, 0.8, 0.6, 0.4}) {
    // The scale turns the unit circle into an ellipse and is undone before the next, smaller one,
    // or the factors would multiply up. The path survives the restore, because cairo has already
    // transformed its points.
    cairo_save(bc);
    cairo_scale(bc, kBarHalfLength * f, 0.45 * f);
    cairo_arc(bc, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(bc);
    cairo_set_source_rgba(bc, 0, 0, 0, 0.25);
    cairo_fill(bc);
  }
  cairo_restore(bc);
  const ArtMask armMask = arms.mask(), dustMask = dust.mask(), knotMask = knots.mask(), barMask = bar.mask();

  ArtPicture out = blankPicture(size);
  const GalaxyModelsRgb bulgeColour{1.0, 0.87, 0.64}, armColour{0.74, 0.82, 1.0}, knotColour{1.0, 0.62, 0.78};
  for (int row = 0; row < size; ++row)
    for (int col = 0; col < size; ++col) {
      // The inverse of galacticSpace, taken at pixel centres: the row gives x and the column gives
      // y.
      const double x = (1 - (row + 0.5) / size * 2) * kModelUnit, y = (1 - (col + 0.5) / size * 2) * kModelUnit;
      const double r = std::hypot(x, y);
      const double arm = armMask.at(col, row) / 255.0, lane = dustMask.at(col, row) / 255.0,
                   knot = knotMask.at(col, row) / 255.0, barLight = barMask.at(col, row) / 255.0;
      const double disc = 0.4 * std::exp(-r / 2.0);
      // the arms thin out toward their outer ends
      const double armLight = arm * (0.3 + 0.7 * std::exp(-r / 3.5)) * std::clamp((kArmOuter - r) / 2.0, 0.0, 1.0);
      const double bulge = 0.95 * std::exp(-(r / 0.42) * (r / 0.42)) + 0.55 * barLight;
      const double young = 0.55 * knot * std::exp(-r / 5);
      // The dust dims disc and arms by at most 55 percent; bulge and knots are added afterwards
      // and shine through undimmed.
      const double stars = (disc + 0.85 * armLight) * (1 - 0.55 * lane);
      const double light = stars + bulge + young;
      // Full out to 6.0 and zero from 7.2, inside the quad's border at 7.4, so no edge shows.
      const double edge = std::clamp((7.2 - r) / 1.2, 0.0, 1.0);
      GalaxyModelsRgb colour{};
      for (int k = 0; k < 3; ++k)
        colour[k] = (stars * armColour[k] + bulge * bulgeColour[k] + young * knotColour[k]) / std::max(light, 1e-9);
      // The colour is scaled to its brightest channel, as in the photographs, because the light
      // itself is stored in alpha.
      const double peak = std::max({colour[0], colour[1], colour[2], 1e-9});
      for (double& c : colour) c /= peak;
      galaxyModelsPut(out, col, row, colour, std::min(light, 1.0) * edge);
    }
  return out;
}

bool writeGalaxyModels(const std::vector<DsoObject>& dso, const std::string& nebulaeDir, const std::string& bundle) {
  const PointGroupTable local = makeLocalGroupGalaxies(dso);
  // Too few galaxies are only reported; the shorter table is still written, and verifyGalaxyModels
  // accepts it.
  if (local.count() < std::size_t(kLocalGroupGalaxies))
    logLine("bundlegen: the deep-sky catalogue holds %zu galaxies for the Local Group, not %d", local.count(),
            kLocalGroupGalaxies);
  // The chain stops at the first failed write, and the loop below then ends at once. Files already
  // written stay in the bundle.
  bool ok = writeBundleFile(bundle, PointGroupTable::kMilkyWayFileName, makeMilkyWayPoints().encode()) &&
            writeBundleFile(bundle, PointGroupTable::kLocalGroupFileName, local.encode()) &&
            writeBundleFile(bundle, "milkyWayImageMerged.png", encodePicturePng(drawMilkyWay(1024))) &&
            writeBundleFile(bundle, "milkyWayImageMergedSmall.png", encodePicturePng(drawMilkyWay(256))) &&
            writeBundleFile(bundle, "M313DTexture.png", encodePicturePng(drawMilkyWay(128)));
  for (const GalaxyPicture& p : galaxyPictures()) {
    if (!ok) break;
    ArtPicture picture;
    if (*p.source) {
      const ArtPicture photo = readPng(nebulaeDir + "/" + p.source);
      // One missing photograph fails the whole step; no drawn ellipse takes its place.
      if (photo.rgba.empty()) {
        logLine("bundlegen: the galaxy photograph %s/%s is missing or unreadable", nebulaeDir.c_str(), p.source);
        return false;
      }
      picture = photographPicture(photo, 128);
    } else {
      picture = ellipticalPicture(128, p.axisRatio, p.positionAngle);
    }
    ok = writeBundleFile(bundle, p.file, encodePicturePng(picture));
  }
  return ok;
}

bool verifyGalaxyModels(const std::string& bundle, bool print) {
  std::string why;
  // Gives an empty optional both for an unreadable file and for one that does not decode; in the
  // first case decode is not called, so it adds nothing to why.
  auto read = [&](const char* name) {
    auto bytes = readWholeFile(bundle + "/" + name);
    return bytes ? PointGroupTable::decode(*bytes, &why) : std::nullopt;
  };
  auto milkyWay = read(PointGroupTable::kMilkyWayFileName);
  auto local = read(PointGroupTable::kLocalGroupFileName);
  // The order of the tests matters: presence and the number of groups are settled before the
  // groups are indexed.
  bool ok = milkyWay && milkyWay->groups.size() == 2 && milkyWay->groups[0] == uint32_t(kMilkyWayCloudPoints) &&
            milkyWay->groups[1] == uint32_t(kMilkyWayFieldPoints) && local && local->groups.size() == 1 &&
            local->count() > 0;
  if (!ok) logLine("bundlegen: the galaxy model tables are missing or damaged %s", why.c_str());
  std::vector<std::string> pictures{"milkyWayImageMerged.png", "milkyWayImageMergedSmall.png", "M313DTexture.png"};
  for (const GalaxyPicture& p : galaxyPictures()) pictures.push_back(p.file);
  // Runs through to the end even after a failure, so that one run reports all the bad pictures.
  for (const std::string& name : pictures)
    if (readPng(bundle + "/" + name).rgba.empty()) {
      logLine("bundlegen: %s is missing or unreadable", name.c_str());
      ok = false;
    }
  // Both tables are dereferenced here, which ok has to vouch for.
  if (print && ok)
    std::printf("  %s points %zu; %s galaxies %zu\n", PointGroupTable::kMilkyWayFileName, milkyWay->count(),
                PointGroupTable::kLocalGroupFileName, local->count());
  return ok;
}

}  // namespace velmora::bundlegen
