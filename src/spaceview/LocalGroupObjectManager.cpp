/*
 * Assembles the Local Group scene: point sprites for distant galaxies and the Milky Way's
 * satellites, picture models, two sets of names and the ring of a searched target. The constructor
 * loads the galaxy table and fills the labels from constant lists. When the eye moves, the target
 * and labels are projected first and the names laid out afterwards around the marks they must
 * avoid; drawView then paints the space objects before switching to flat coordinates for the text.
 * The sprite manager borrows the scene's galaxy table, so that table has to stay in place as long
 * as the sprites are drawn.
 */
#include "spaceview/LocalGroupObjectManager.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>

#include "platform/foundation/Localized.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/MilkywayObjectManager.h"
#include "spaceview/SpaceProjectionFrames.h"

namespace velmora {

namespace {

constexpr float kLabelSizePad = 0.7f, kLabelSizePhone = 1.5f;

// The localized flag decides whether the name goes through localized() or is shown as written. It
// also matters for lookups: labels are found by the text displayed, so code searching for a
// localized one must translate its name too.
struct NamedGalaxy {
  const char* name;
  float x, y, z;  // millions of light-years
  bool localized;
};
// The names of the galaxies list, in the order they are appended. M110's name stands
// where its picture is drawn.
constexpr NamedGalaxy kGalaxyNames[] = {
    {"Barnard's galaxy", 0.975764f, -1.97989f, -0.583474f, false},
    {"Andromeda galaxy", 1.87604f, 0.353958f, 1.67535f, true},
    {"Triangulum galaxy", 2.36726f, 1.02765f, 1.52971f, false},
    {"Sculptor galaxy", 6.34867f, 1.33648f, -3.06512f, false},
    {"Bode's galaxy", -3.67074f, 2.21524f, 11.208f, false},
    {"Black-eye galaxy", -17.1175f, -4.32584f, 7.0198f, false},
    {"Pin-wheel galaxy", -13.5171f, -8.05836f, 21.9397f, false},
    {"Sombrero galaxy", -28.2634f, -4.98212f, -5.90313f, false},
    {"Spindle galaxy", -30.62f, 16.7579f, -4.73098f, false},
    {"Sunflower galaxy", -25.9922f, -8.92657f, 24.7734f, false},
    {"Whirlpool galaxy", -23.2331f, -9.6088f, 27.1458f, false},
    {"M110", 2.13226f, 0.379508f, 1.92859f, false},
    {"M32", 2.15518f, 0.406218f, 1.89742f, false},
    {"IC10", 2.15615f, 0.192431f, 3.6458f, false},
    {"NGC3109", -4.08786f, 2.28674f, -2.30064f, false},
    {"NGC300", 5.51646f, 1.34702f, -4.38646f, false},
    {"NGC55", 8.06816f, 0.53353f, -6.59931f, false},
    {"IC2574", -3.86826f, 1.63402f, 10.615f, false},
    {"NGC4236", -4.10813f, -0.300271f, 10.9954f, false},
    {"NGC4945", -8.33934f, -2.44788f, -10.1629f, false},
    {"NGC5128", -9.10503f, -3.56288f, -9.1228f, false},
    {"M94", -10.6551f, -2.40538f, 9.53591f, false},
    {"IC342", 3.13912f, 4.77886f, 14.2231f, false},
    {"NGC4244", -12.8469f, -0.982784f, 9.99679f, false},
    {"M55", 6.2689f, -13.4452f, -8.90038f, false},
    {"Milky way", 0, 0, 0, true},
};

}  // namespace

// Read by both the sprites and the satellite labels, so a dot and its name share one position. The
// array's size is fixed by its type: a surplus row does not compile, but a missing one does and
// leaves a defaulted entry.
const std::array<MilkyWaySatellite, kMilkyWaySatelliteCount>& milkyWaySatellites() {
  // Sprite sizes by brightness: the Large Magellanic Cloud 9.13 pixels, the Small 4.57,
  // the faintest dwarfs 3.
  static const std::array<MilkyWaySatellite, kMilkyWaySatelliteCount> satellites{{
      {"Canis Major Dwarf", -0.008044f, -0.019854f, -0.014897f, 3.5f},
      {"Sagittarius Dwarf", 0.022152f, 0.03501f, 0.050385f, 4.2f},
      {"LMC", -0.047039f, -0.118349f, -0.093827f, 9.13f},
      {"SMC", -0.152957f, -0.070823f, 0.105695f, 4.57f},
      {"Ursa Major II Dwarf", 0.065214f, 0.067566f, 0.027496f, 3},
      {"Ursa Minor Dwarf", -0.031035f, -0.054778f, -0.18529f, 3.4f},
      {"Draco Dwarf", -0.041478f, 0.038811f, 0.254666f, 3.4f},
      {"Sculptor Dwarf", 0.145912f, -0.1249f, -0.221981f, 3.8f},
      {"Sextans Dwarf", 0.006621f, -0.005443f, -0.293415f, 3.4f},
      {"Carina Dwarf", 0.242773f, -0.070064f, -0.206228f, 3.3f},
      {"Fornax Dwarf", 0.209269f, -0.401878f, -0.056575f, 4},
      {"Leo II", -0.117612f, 0.665999f, -0.108344f, 3.3f},
      {"Leo I", 0.282436f, 0.734181f, -0.214636f, 3.8f},
      {"Leo IV", -0.439275f, -0.094733f, -0.265312f, 3},
      {"Bootes I", 0.061391f, -0.032486f, 0.182953f, 3},
      {"Bootes II", -0.072521f, 0.10971f, 0.038334f, 3},
      {"Bootes III", 0.004738f, -0.013651f, 0.149334f, 3},
      {"Coma Berenices", -0.019609f, -0.043355f, -0.128456f, 3},
      {"Segue 2", -0.028117f, -0.00548f, 0.110502f, 3},
      {"Canes Venatici I", -0.226567f, -0.30897f, 0.60669f, 3.2f},
      {"Canes Venatici II", -0.423909f, 0.247661f, 0.120571f, 3},
      {"Hercules", -0.389797f, 0.181522f, 0.094769f, 3},
      {"Pisces II", 0.26384f, -0.488042f, -0.192008f, 3},
  }};
  return satellites;
}

// ------------------------------------------------------------------ sprites

LocalGroupGalaxiesObjectManager::LocalGroupGalaxiesObjectManager(const PointGroupTable* galaxies)
    : galaxies_(galaxies),
      galaxyTextureName_(openGLTextureProxy().textureNamed(kGalaxyTexture)),
      spriteTextureName_(openGLTextureProxy().textureNamed(kSpriteTexture)) {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
  // Flattens the satellites into the parallel arrays that OpenGL reads: three floats of position,
  // one size and four colour bytes for each point. All three must grow together, since one draw
  // call walks them with the same index.
  for (std::size_t i = 0; i < milkyWaySatellites().size(); ++i) {
    const MilkyWaySatellite& s = milkyWaySatellites()[i];
    for (float c : {s.x, s.y, s.z}) satellitePositions_.push_back(c);
    // Satellite i takes the bytes 4i to 4i + 3 of the galaxy table, so the third satellite uses
    // bytes 8 to 11. Without a table, or past its end, the point is opaque white.
    satelliteSizes_.push_back(s.size);
    // The satellites share the first galaxies' colours.
    for (int k = 0; k < 4; ++k)
      satelliteColors_.push_back(galaxies_ && i < galaxies_->count() ? galaxies_->colors[4 * i + k] : 255);
  }
}

LocalGroupGalaxiesObjectManager::~LocalGroupGalaxiesObjectManager() {
  OpenGLTextureProxy& proxy = openGLTextureProxy();
  if (galaxyTextureName_ != kNoTexture) proxy.releaseTexture(galaxyTextureName_);
  if (spriteTextureName_ != kNoTexture) proxy.releaseTexture(spriteTextureName_);
}

// Draws two batches with one sprite texture, the loaded galaxies and then the satellites. Depth
// test and culling are off, so the order of drawing alone decides what covers what.
void LocalGroupGalaxiesObjectManager::drawGalaxies() {
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  SpaceScene::enterPointSpriteState();
  glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
  glBindTexture(GL_TEXTURE_2D, spriteTextureName_);
  // In night vision the colour array stays disabled, which lets one constant red apply to both
  // batches; otherwise each point brings its own colour.
  if (nightVision_)
    glColor4ub(255, 0, 0, 255);
  else
    glEnableClientState(GL_COLOR_ARRAY);
  // A table that is absent or empty skips this batch only; the satellites are still drawn.
  if (galaxies_ && galaxies_->count() > 0) {
    glPointSizePointerOES(GL_FLOAT, 0, galaxies_->sizes.data());
    glVertexPointer(3, GL_FLOAT, 0, galaxies_->positions.data());
    if (!nightVision_) glColorPointer(4, GL_UNSIGNED_BYTE, 0, galaxies_->colors.data());
    glDrawArrays(GL_POINTS, 0, GLsizei(galaxies_->count()));
  }
  // All the pointers in use are moved to the satellite arrays before the second draw. One left on
  // the galaxy table would be read with the wrong data, or beyond its end if that table is
  // shorter.
  glPointSizePointerOES(GL_FLOAT, 0, satelliteSizes_.data());
  glVertexPointer(3, GL_FLOAT, 0, satellitePositions_.data());
  if (!nightVision_) glColorPointer(4, GL_UNSIGNED_BYTE, 0, satelliteColors_.data());
  glDrawArrays(GL_POINTS, 0, GLsizei(satelliteSizes_.size()));
  // Left enabled, these arrays would override the single colour and point size set by later
  // drawing.
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
}

// ------------------------------------------------------------------ scene

LocalGroupObjectManager::LocalGroupObjectManager() : galaxies_(loadPointGroups(PointGroupTable::kLocalGroupFileName)) {
  // A table that failed to load is passed as null, which the sprite manager accepts. The pointer
  // leads into this object's own galaxies_, so that member must not be reset or replaced while the
  // sprites exist.
  localGroupGalaxiesObjectManager_ =
      std::make_unique<LocalGroupGalaxiesObjectManager>(galaxies_ ? &*galaxies_ : nullptr);
  const float size = isIPad() ? kLabelSizePad : kLabelSizePhone;
  oglTextsDisplayManager_ = std::make_unique<OGLLocalGroupTextsDisplayManager>(kFontAndaleMono, size);
  oglMWSatellitesTextsDisplayManager_ =
      std::make_unique<OGLLocalGroupMWSatellitesDisplayManager>(kFontAndaleMono, size);
  spaceViewTargetManager_ = std::make_unique<SpaceViewTargetManager>();
  models_ = makeGalaxyModels();
  targetIsActive_ = false;
  // Galaxies and satellites go into separate label sets. The Milky Way's label is stored under its
  // translated name, the same text layOutNames uses to find it.
  for (const NamedGalaxy& g : kGalaxyNames)
    oglTextsDisplayManager_->appendLabel(g.localized ? localized(g.name) : std::string(g.name), {{g.x, g.y, g.z}});
  for (const MilkyWaySatellite& s : milkyWaySatellites())
    oglMWSatellitesTextsDisplayManager_->appendLabel(s.name, {{s.x, s.y, s.z}});
}

LocalGroupObjectManager::~LocalGroupObjectManager() = default;

// Compares whole names as written in the model table, such as M31 or NGC6822. The result still
// belongs to models_, and is null when no model has that name.
Galaxy3DObjectManager* LocalGroupObjectManager::model(const std::string& name) const {
  for (const auto& m : models_)
    if (name == m->member().name) return m.get();
  return nullptr;
}

// Takes right ascension and declination in radians. A distance outside the two limits, equal to
// one of them or not a number switches the target off; writing the test as a negated range is what
// catches the last case.
void LocalGroupObjectManager::setTargetRa(float ra, float de, float distance, const std::string& name) {
  if (!(distance > kNearestTarget && distance < kFarthestTarget)) {
    targetIsActive_ = false;
    spaceViewTargetManager_->setNamedLabel(nullptr);
    return;
  }
  targetIsActive_ = true;
  // Spherical to rectangular coordinates in double, with the distance first brought to the scene's
  // unit. Right ascension pi/2 and declination 0 give (0, k, 0), and declination pi/2 gives (0, 0,
  // k), the north pole.
  const double r = ra, d = de, k = distance / kUnitLightYears;
  const vecteur3d<float> p{
      {float(k * std::cos(d) * std::cos(r)), float(k * std::cos(d) * std::sin(r)), float(k * std::sin(d))}};
  spaceViewTargetManager_->setPosition(p);
  const std::string labelName = OGLTextsDisplayManager::searchedName(name);
  // A name already in the list is reused, not added twice. That label keeps its own insertion
  // point, while the ring stands at the position just computed. The append has to precede the
  // lookup below, or a new name would not be found.
  if (!oglTextsDisplayManager_->hasLabelNamed(labelName)) oglTextsDisplayManager_->appendLabel(labelName, p);
  spaceViewTargetManager_->setNamedLabel(oglTextsDisplayManager_->labelNamed(labelName));
  // The found name first, beside the ring, at once.
  spaceViewTargetManager_->updateAfterEyeViewChange();
  // The layout works from screen positions, so the label just added has to be projected before it.
  // The satellite labels need no new projection, as the camera has not moved.
  oglTextsDisplayManager_->projectLabels();
  layOutNames();
}

// The order is the stacking order: sprites, then picture models over them, then text and the ring
// on top. The transforms must be set in this sequence too, because galaxies are given in space
// coordinates and labels are drawn in flat ones.
void LocalGroupObjectManager::drawView() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  setViewPointTransform(camera);
  localGroupGalaxiesObjectManager_->drawGalaxies();
  for (auto& m : models_) m->drawGalaxy();
  setFlatDisplayMode(camera);
  // Clears the point settings used by the galaxies and selects the texture mode for the labels;
  // the models leave their modulating mode behind.
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glDisable(GL_POINT_SPRITE_OES);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  oglTextsDisplayManager_->drawLabels();
  oglMWSatellitesTextsDisplayManager_->drawLabels();
  // The ring appears at view mode 3 only, the same mode in which layOutNames places the names.
  if (camera.viewMode() == 3 && targetIsActive_) spaceViewTargetManager_->drawTarget();
}

// Projection comes before layout, since the layout reads the labels' new screen points and whether
// they are in front.
void LocalGroupObjectManager::updateAfterEyeViewChange() {
  spaceViewTargetManager_->updateAfterEyeViewChange();
  oglTextsDisplayManager_->projectLabels();
  oglMWSatellitesTextsDisplayManager_->projectLabels();
  layOutNames();
}

void LocalGroupObjectManager::layOutNames() {
  // The names are drawn at their own scale only: there they are laid out again on the
  // first move (every scale change is one), elsewhere they take no time.
  if (spaceProjectionManager().viewMode() != 3) return;
  // Rebuilt on every call, as each mark is a screen box valid for one camera view. The target's
  // mark, when there is one, goes in first.
  nameMarks_.clear();
  if (targetIsActive_) spaceViewTargetManager_->appendMark(nameMarks_);
  // The Milky Way's disc, its satellites' dots beside it: the other names keep off it, and
  // its own name speaks for the dots on it.
  const OGLTextDisplay* milkyWay = oglTextsDisplayManager_->labelNamed(localized("Milky way"));
  if (milkyWay && milkyWay->isInFront()) {
    const vecteur3d<float>& c = milkyWay->insertionPoint();
    const float r = kMilkyWayDiscRadius;
    // The six points lie one disc radius from the centre, both ways along each axis, so their
    // screen box covers the disc roughly from whatever direction it is seen.
    const float around[18] = {c[0] - r, c[1],     c[2], c[0] + r, c[1], c[2],     c[0], c[1] - r, c[2],
                              c[0],     c[1] + r, c[2], c[0],     c[1], c[2] - r, c[0], c[1],     c[2] + r};
    float flat[18];
    spaceProjectionManager().setFlatCoordinates(around, flat, 6);
    const float x = milkyWay->pointX(), y = milkyWay->pointY();
    // Starts as an empty box on the label's own point and grows with each projected tip: a centre
    // at x = 100 with tips from 80 to 120 ends as 80 to 120.
    OGLTextDisplay::Box disc{x, y, x, y};
    bool inFront = true;
    for (int i = 0; i < 6; ++i) {
      // Each tip needs a negative flat z and finite coordinates. One failure drops the whole mark,
      // so a box spoilt by a bad value is not used.
      inFront = inFront && flat[3 * i + 2] < 0 && std::isfinite(flat[3 * i]) && std::isfinite(flat[3 * i + 1]);
      disc = {std::min(disc.x0, flat[3 * i]), std::min(disc.y0, flat[3 * i + 1]), std::max(disc.x1, flat[3 * i]),
              std::max(disc.y1, flat[3 * i + 1])};
    }
    if (inFront) nameMarks_.push_back({disc, milkyWay});
  }
  // The galaxies' names, then the Milky Way's satellites' (while they show).
  layOutLabelSets({oglTextsDisplayManager_.get(), oglMWSatellitesTextsDisplayManager_.get()}, nameMarks_);
}

// Passes the change to every part. For the galaxy models the call does nothing: they keep the
// night-vision setting read when they were created, so new models are needed to show a different
// one.
void LocalGroupObjectManager::updateAfterColorChange() {
  oglTextsDisplayManager_->updateAfterColorChange();
  oglMWSatellitesTextsDisplayManager_->updateAfterColorChange();
  spaceViewTargetManager_->updateAfterColorChange();
  localGroupGalaxiesObjectManager_->updateAfterColorChange();
  for (auto& m : models_) m->updateAfterColorChange();
}

}  // namespace velmora
