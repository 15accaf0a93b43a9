/*
 * Draws a planet with its moons around it as dots, and a name beside the selected moon. The base
 * class holds the scene and the drawing, while the subclasses supply the planet, its scale and
 * image, and the mapping between slots and body indices. refreshDisplay copies the computer's
 * positions into the scene, and drawRect later paints that copy from back to front. moons_ and
 * selectedIndex_ both go by slot, so satelliteIndex and index must stay inverses of each other for
 * the planet's own moons.
 */
#include "detailviews/PlanetCloseupDisplay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/graphics/Context.h"

namespace velmora {

namespace {

// Body indices as passed to the computer and the catalogue. The rows of Jupiter, Saturn and Uranus
// must stay consecutive, since rowSatellite and rowIndex count from the first to the last.
constexpr int kMars = 5, kJupiter = 6, kSaturn = 7, kUranus = 8;
constexpr int kPhobos = 10, kDeimos = 11, kIo = 12, kCallisto = 15, kMimas = 16, kIapetus = 23, kMiranda = 24,
              kOberon = 28;

// A right-ascension difference brought into -pi..pi: a moon just past 0 h stays beside
// a planet just before it.
double closeupWrap(double d) {
  // A difference that is not finite counts as none. Otherwise the nearest whole number of turns is
  // removed: a moon at 0.01 and a planet at 6.27 differ by -6.26, which becomes about 0.023.
  if (!std::isfinite(d)) return 0;
  d = std::remainder(d, 2 * std::numbers::pi);
  return d;
}

// Slot <-> body of a row of consecutive moons, anything past either end going to the last.
int rowSatellite(int slot, int first, int last) { return slot >= 0 && slot < last - first ? first + slot : last; }
// Undoes rowSatellite inside the row: for 12 to 15, slot 2 is body 14 and body 14 is slot 2. A
// body from outside also gets the last slot, 3, so the result does not prove that the moon belongs
// to the row.
int rowIndex(int body, int first, int last) { return body >= first && body < last ? body - first : last - first; }

}  // namespace

PlanetCloseupDisplay::PlanetCloseupDisplay() : proxy_(MenuAppearanceProxy::proxy()) {
  setOpaque(true);
  setBackgroundColor(graphics::Color::rgba(0, 0, 0, 1));
  // Read at construction; refreshDisplay and drawRect use the kept value and do not ask the proxy
  // again.
  nightVision_ = proxy_.nightVision();
  dotImage_ = menuImage(nightVision_ ? idiomImageName("graphicDotNightvision") : idiomImageName("graphicDot"));
  initialsAttibutes_.font = graphics::Font::named("HelveticaNeue-Light", 10);
  initialsAttibutes_.foregroundColor = proxy_.textColor();
}

PlanetCloseupDisplay::~PlanetCloseupDisplay() = default;

int PlanetCloseupDisplay::satelliteIndex(int) const { return 0; }
int PlanetCloseupDisplay::index(int) const { return 0; }

bool PlanetCloseupDisplay::hasMoon(int bodyIndex) const {
  // Compares the real slots instead of calling index(), which returns some slot for a foreign body
  // too.
  for (int slot = 0; slot < numberOfSatellites_; ++slot)
    if (satelliteIndex(slot) == bodyIndex) return true;
  return false;
}

void PlanetCloseupDisplay::refreshDisplay() {
  SolarSystemComputer* c = solarSystemComputer_;
  if (!c || planet_.isNull()) return;
  const double* ra = c->raOfBody(centralBodyIndex_);
  const double* de = c->deOfBody(centralBodyIndex_);
  const float* distance = c->distanceToEarthOfBody(centralBodyIndex_);
  // Leaves before anything is written, so a planet without data keeps the former scene whole.
  if (!ra || !de || !distance) return;
  centralRa_ = ra[0];
  centralDe_ = de[0];
  planetDistance_ = distance[0];
  moons_.clear();
  for (int slot = 0; slot < numberOfSatellites_; ++slot) {
    const int b = satelliteIndex(slot);
    MoonPlace m;
    m.bodyIndex = b;
    const double *mra = c->raOfBody(b), *mde = c->deOfBody(b);
    const float *md = c->distanceToEarthOfBody(b), *mr = c->apparentRadiusOfBody(b);
    if (mra && mde && md && mr) {
      m.ra = mra[0];
      m.de = mde[0];
      m.distance = md[0];
      m.apparentRadius = mr[0];
    } else {
      // A moon the computer does not hold is put behind the planet, at its centre.
      m.ra = centralRa_;
      m.de = centralDe_;
      m.distance = planetDistance_ + 1;
    }
    // Done for a missing moon as well: the position in moons_ is the slot number, and a gap would
    // shift every later moon and the selection.
    moons_.push_back(m);
  }
  if (const float* r = c->apparentRadiusOfBody(centralBodyIndex_)) planetRadius_ = r[0];
  hasScene_ = true;
  setNeedsDisplay();
}

ui::Point PlanetCloseupDisplay::pointForRa(double ra, double de) const {
  const ui::Size size = bounds().size;
  // The angles are in radians and pixelPerDegrees_ multiplies them as they are: at 64000, an
  // offset of 0.001 falls 64 points from the centre. The cosine narrows right-ascension
  // differences away from the equator, to half at a declination of 60 degrees.
  const double dRa = closeupWrap(ra - centralRa_) * std::cos(centralDe_);
  return {size.width / 2 + dRa * pixelPerDegrees_, size.height / 2 + (de - centralDe_) * pixelPerDegrees_};
}

float PlanetCloseupDisplay::planetDeRadiusInPixels() const {
  // The computer's radius comes first; the catalogue's apparentRadius stands in while there is
  // none, and with neither the radius is 0.
  if (planetRadius_ > 0) return planetRadius_ * pixelPerDegrees_;
  if (planet_.isNull()) return 0;
  return static_cast<float>(planet_["apparentRadius"].toDouble(0)) * pixelPerDegrees_;
}

double PlanetCloseupDisplay::dotRadius(float apparentRadius) const {
  const double r = double(apparentRadius) * pixelPerDegrees_ * satelliteMagnification_;
  // Tested before the clamp, which would let NaN through. Finite radii end up between 1 and 3
  // points: with Jupiter's 64000 and 13, 0.000002 gives about 1.7, and 0.000005 gives 4.2, cut to
  // 3.
  if (!std::isfinite(r)) return 1;
  return std::clamp(r, 1.0, 3.0);
}

ui::Size PlanetCloseupDisplay::neededSize(double width, double maximumRa, double maximumDe) {
  // Written as a negation so that NaN is caught along with zero and negative extents. Otherwise
  // the height keeps the proportion of the field: a width of 300 with extents 0.004 and 0.001
  // gives 75.
  if (!(maximumRa > 0)) return {width, 0};
  return {width, maximumDe * width / maximumRa};
}

std::vector<PlanetCloseupDisplay::DrawnItem> PlanetCloseupDisplay::drawingOrder() const {
  std::vector<DrawnItem> items;
  if (!hasScene_) return items;
  auto moonsWhere = [&](bool behind) {
    for (std::size_t slot = 0; slot < moons_.size(); ++slot) {
      const MoonPlace& m = moons_[slot];
      // The first pass takes moons farther away than the planet, the second the rest, so a moon at
      // exactly the planet's distance is drawn in front.
      if ((m.distance > planetDistance_) != behind) continue;
      items.push_back({static_cast<int>(slot), pointForRa(m.ra, m.de), dotRadius(m.apparentRadius)});
    }
  };
  moonsWhere(true);
  const ui::Size size = bounds().size;
  // The slot -1 marks the planet. Without an image it is left out, which is why drawRect can
  // dereference planetImage_ for this item unchecked.
  if (planetImage_) items.push_back({-1, {size.width / 2, size.height / 2}, planetDeRadiusInPixels()});
  moonsWhere(false);
  return items;
}

void PlanetCloseupDisplay::setSelection(int slot, int bodyIndex, bool measure) {
  // Choosing the selected slot again clears the selection, the name together with the index.
  if (slot == selectedIndex_) {
    selectedIndex_ = -1;
    selectedSatelliteName_.reset();
    return;
  }
  selectedIndex_ = slot;
  selectedSatelliteName_ = SolarSystemCatalog::sharedCatalog().planetNameForIndex(static_cast<uint32_t>(bodyIndex));
  if (measure)
    selectedSatelliteNameSize_ =
        graphics::measureText(graphics::AttributedString(*selectedSatelliteName_, initialsAttibutes_));
}

void PlanetCloseupDisplay::selectSatellite(int bodyIndex) {
  // Only the planet's own moons: a stray index would otherwise land on the last slot.
  if (!hasMoon(bodyIndex)) return;
  setSelection(index(bodyIndex), bodyIndex, true);
  setNeedsDisplay();
}

void PlanetCloseupDisplay::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  setNeedsDisplay();
}

void PlanetCloseupDisplay::drawRect(graphics::Context& g, const ui::Rect&) {
  const ui::Size size = bounds().size;
  const double w = size.width, h = size.height;
  g.setFillColor(graphics::Color::rgba(0, 0, 0, 1));
  g.fillRect({0, 0, w, h});
  if (solarSystemComputer_ && hasScene_) {
    const graphics::Color dot = nightVision_ ? graphics::Color::rgba(1, 0, 0, 1) : graphics::Color::rgba(1, 1, 1, 1);
    for (const DrawnItem& item : drawingOrder()) {
      if (item.slot >= 0) {
        g.setFillColor(dot);
        g.fillEllipseInRect(
            {item.center.x - item.radius, item.center.y - item.radius, 2 * item.radius, 2 * item.radius});
        continue;
      }
      const double rRa = planetRaRadiusInPixels(), rDe = planetDeRadiusInPixels();
      // Turns the image about the view's centre: the centre is moved to the origin, the rotation
      // applied, and the centre moved back. The restore keeps the turn away from the moons and the
      // name drawn afterwards.
      g.save();
      g.translate(w / 2, h / 2);
      g.rotate(-planetImageRotation_);
      g.translate(-w / 2, -h / 2);
      g.drawImage(*planetImage_, {w / 2 - rRa, h / 2 - rDe, 2 * rRa, 2 * rDe});
      g.restore();
    }
    if (selectedSatelliteName_ && selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(moons_.size())) {
      const MoonPlace& m = moons_[static_cast<std::size_t>(selectedIndex_)];
      const ui::Point p = pointForRa(m.ra, m.de);
      const double r = dotRadius(m.apparentRadius);
      const double nameWidth = selectedSatelliteNameSize_.width;
      // The name goes to the right and below unless it would come too near an edge. With w = 320
      // and a name 40 wide, it changes side from p.x = 250: at 260 it spans 203 to 243.
      const bool right = p.x < w - nameWidth - 30, below = p.y < h - 30;
      const double sx = right ? 1 : -1, sy = below ? 1 : -1;
      g.setStrokeColor(proxy_.textColor());
      g.setLineWidth(1);
      g.beginPath();
      // Starts 2 points beyond the dot's radius on both axes. As dotRadius is at most 3, that is
      // no more than 5, so the line to 15 never vanishes or reverses.
      g.moveTo({p.x + sx * (r + 2), p.y + sy * (r + 2)});
      g.lineTo({p.x + 15 * sx, p.y + 15 * sy});
      g.strokePath();
      g.drawText(graphics::AttributedString(*selectedSatelliteName_, initialsAttibutes_),
                 ui::Point{right ? p.x + 17 : p.x - 17 - nameWidth, below ? p.y + 15 : p.y - 22});
    }
  }
  // Painted last so that nothing in the scene covers this strip, and painted even when there is no
  // scene yet.
  g.setFillColor(proxy_.baseColor());
  g.fillRect({0, h - 2, w, 2});
}

// --- the family ------------------------------------------------------------------------

MarsCloseupDisplay::MarsCloseupDisplay() {
  centralBodyIndex_ = kMars;
  numberOfSatellites_ = 2;
  // The scale decides how much sky fits: a view 320 wide spans 0.0004 radians here, and 0.005 at
  // Jupiter's 64000.
  pixelPerDegrees_ = 800000;
  satelliteMagnification_ = 50;
  planetImageRotation_ = 0.40142572f;
  planetImage_ = menuImage("marsMapImage.png");
  initialsArray_ = {"P", "D"};
}
int MarsCloseupDisplay::satelliteIndex(int slot) const { return slot == 0 ? kPhobos : kDeimos; }
int MarsCloseupDisplay::index(int bodyIndex) const { return bodyIndex == kPhobos ? 0 : 1; }

JupiterCloseupDisplay::JupiterCloseupDisplay() {
  centralBodyIndex_ = kJupiter;
  // Must match the row from kIo to kCallisto, 15 - 12 + 1 = 4. A larger count would repeat the
  // last moon, a smaller one would drop moons from the scene and from hasMoon.
  numberOfSatellites_ = 4;
  pixelPerDegrees_ = 64000;
  satelliteMagnification_ = 13;
  planetImageRotation_ = 0.33161256f;
  planetImage_ = menuImage("jupiterMapImage.png");
  initialsArray_ = {"I", "E", "G", "C"};
}
int JupiterCloseupDisplay::satelliteIndex(int slot) const { return rowSatellite(slot, kIo, kCallisto); }
int JupiterCloseupDisplay::index(int bodyIndex) const { return rowIndex(bodyIndex, kIo, kCallisto); }

SaturnCloseupDisplay::SaturnCloseupDisplay() {
  centralBodyIndex_ = kSaturn;
  numberOfSatellites_ = 8;
  pixelPerDegrees_ = 200000;
  satelliteMagnification_ = 25;
  planetImageRotation_ = 0.45378560f;
  // Chosen once, at construction, from the tilt the catalogue gives at that moment.
  planetImage_ = menuImage(presentSaturnImage());
  initialsArray_ = {"M", "E", "T", "D", "R", "T", "H", "I"};
}

std::string SaturnCloseupDisplay::presentSaturnImage() {
  const Value& saturn = SolarSystemCatalog::sharedCatalog().planetForIndex(kSaturn);
  const double tilt = saturn.isNull() ? 0 : saturn["tiltTowardViewAxis"].toDouble(0);
  // The tilt is converted from radians to degrees for the choice of image: 0.35 becomes about 20.
  // A planet the catalogue lacks counts as tilt 0.
  return SolarSystemCatalog::saturnImageForTilt(static_cast<float>(tilt * 180 / std::numbers::pi));
}

void SaturnCloseupDisplay::selectSatellite(int bodyIndex) {
  if (!hasMoon(bodyIndex)) return;
  setSelection(index(bodyIndex), bodyIndex, false);
  // The field follows the moon touched, selected or not: deselecting Iapetus keeps it wide.
  const bool iapetus = bodyIndex == kIapetus;
  // The wide field brings distant places closer in: an offset of 0.002 falls 400 points from the
  // centre at 200000, but 128 at 64000. The doubled magnification makes up part of the loss in dot
  // size. No new refreshDisplay is needed, as positions become points only when drawn.
  pixelPerDegrees_ = iapetus ? 64000 : 200000;
  satelliteMagnification_ = iapetus ? 50 : 25;
  setNeedsDisplay();
}
int SaturnCloseupDisplay::satelliteIndex(int slot) const { return rowSatellite(slot, kMimas, kIapetus); }
int SaturnCloseupDisplay::index(int bodyIndex) const { return rowIndex(bodyIndex, kMimas, kIapetus); }

UranusCloseupDisplay::UranusCloseupDisplay() {
  centralBodyIndex_ = kUranus;
  numberOfSatellites_ = 5;
  pixelPerDegrees_ = 400000;
  satelliteMagnification_ = 20;
  planetImageRotation_ = 0.40142572f;
  planetImage_ = menuImage("uranusMapImage.png");
  initialsArray_ = {"M", "A", "U", "T", "O"};
}
int UranusCloseupDisplay::satelliteIndex(int slot) const { return rowSatellite(slot, kMiranda, kOberon); }
int UranusCloseupDisplay::index(int bodyIndex) const { return rowIndex(bodyIndex, kMiranda, kOberon); }

// Gives null for a body without a close-up, so the result has to be checked before use.
std::shared_ptr<PlanetCloseupDisplay> makePlanetCloseupDisplay(int bodyIndex) {
  switch (bodyIndex) {
    case kMars: return std::make_shared<MarsCloseupDisplay>();
    case kJupiter: return std::make_shared<JupiterCloseupDisplay>();
    case kSaturn: return std::make_shared<SaturnCloseupDisplay>();
    case kUranus: return std::make_shared<UranusCloseupDisplay>();
    default: return nullptr;
  }
}

}  // namespace velmora
