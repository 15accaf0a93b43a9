/*
 * Draws the Milky Way as a flat picture with point clouds and a central glow, and puts names and a
 * search ring over it. The model is drawn in mode 2 and, turned into the equatorial frame, in mode
 * 3; names and ring belong to mode 2. The scene owns the point table and lends it to the model, so
 * the table must outlive the model's use of it. After a camera move or a new target, labels and
 * ring are projected first and laid out second, because the layout works from their projected
 * places.
 */
#include "spaceview/MilkywayObjectManager.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "catalogues/CatalogPlace.h"
#include "catalogues/DeepSkyCatalog.h"
#include "formats/RecordFile.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/SpaceProjectionFrames.h"

namespace velmora {

namespace {

constexpr float kMilkyWayLabelSizePad = 0.7f, kMilkyWayLabelSizePhone = 1.5f;
// The equatorial direction of the galactic centre (J2000).
constexpr float kGalacticCentre[3] = {-0.05465813f, -0.8728438f, -0.484929f};
constexpr int kLabelledMessier[] = {13, 8, 22, 15, 42};

// The picture: a square of two triangles in the model's x-z plane.
constexpr GLfloat kQuad[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
// The v coordinate runs against z: the corners at z = -1 take v = 1.
constexpr GLfloat kQuadUVs[] = {0, 1, 1, 1, 1, 0, 0, 0};
// Both triangles share the diagonal from corner 1 to corner 3.
constexpr GLubyte kQuadIndices[] = {1, 0, 3, 1, 3, 2};
constexpr GLfloat kMilkyWayCentre[] = {0, 0.001007f, 0};

// Fractions are cut off, not rounded, and the clamp comes before the narrowing so that 256 gives
// 255 instead of wrapping to 0.
GLubyte byteOf(double v) { return GLubyte(std::clamp(int(v), 0, 255)); }

}  // namespace

// A missing, unreadable or undecodable file ends in a log line and an empty optional, so a caller
// need only test the result.
std::optional<PointGroupTable> loadPointGroups(const char* fileName) {
  const std::string path = resourcePath(sharedResourceLookup(), fileName);
  auto bytes = path.empty() ? std::nullopt : readWholeFile(path, 16u << 20);
  if (!bytes) {
    logLine("Space view: %s is missing or unreadable", fileName);
    return std::nullopt;
  }
  std::string why;
  auto table = PointGroupTable::decode(*bytes, &why);
  if (!table) logLine("Space view: %s refused: %s", path.c_str(), why.c_str());
  return table;
}

// ------------------------------------------------------------------ the galaxy model

Milkyway3DObjectManager::Milkyway3DObjectManager(const PointGroupTable* points)
    : spriteTextureName_(openGLTextureProxy().textureNamed(kSpriteTexture)) {
  // The model needs its bright cloud and its star field, in that order.
  if (points && points->groups.size() >= 2 && points->groups[0] == kCloudPoints && points->groups[1] == kFieldPoints)
    points_ = points;
  else
    points_ = nullptr;
  // A null table is not reported here, since loadPointGroups has already logged why it is absent.
  if (points && !points_) logLine("Milky Way: the point table does not hold the model's clouds");
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
}

// For the two pictures the flags record that a name was asked for, even if loading failed, so each
// request is matched by one release.
Milkyway3DObjectManager::~Milkyway3DObjectManager() {
  OpenGLTextureProxy& proxy = openGLTextureProxy();
  if (largeLoaded_) proxy.releaseTexture(mwLargeTextureName_);
  if (smallLoaded_) proxy.releaseTexture(mwSmallTextureName_);
  if (spriteTextureName_ != kNoTexture) proxy.releaseTexture(spriteTextureName_);
}

// How much of the point clouds shows: 1 up to distance 6.5, 0 from 20 on, and 0.5 at 13.25.
float Milkyway3DObjectManager::cloudFactor(float cameraDistance) {
  return float(std::clamp((20.0 - cameraDistance) / 13.5, 0.0, 1.0));
}

// Fades the picture in as the camera backs away: 0 up to distance 0.03, 127 at 0.06, 255 from
// 0.09.
int Milkyway3DObjectManager::imageAlpha(float cameraDistance) {
  const double f = (double(cameraDistance) - 0.03) / 0.06;
  // Written as a negation so that a NaN gives 0 instead of reaching the conversion to int.
  if (!(f >= 0)) return 0;
  if (f > 1) return 255;
  return int(255 * f);
}

void Milkyway3DObjectManager::loadImageOfMode(int mode) {
  // One picture at a time: the large one close up, the small one from the Local Group.
  OpenGLTextureProxy& proxy = openGLTextureProxy();
  // Every mode but 2 takes the small picture. The references below let one piece of code serve
  // both directions of the swap.
  const bool large = mode == 2;
  bool& wanted = large ? largeLoaded_ : smallLoaded_;
  bool& other = large ? smallLoaded_ : largeLoaded_;
  unsigned& wantedName = large ? mwLargeTextureName_ : mwSmallTextureName_;
  unsigned& otherName = large ? mwSmallTextureName_ : mwLargeTextureName_;
  if (!wanted) {
    wantedName = proxy.textureNamed(large ? kLargeTexture : kSmallTexture);
    wanted = true;  // a picture that cannot be loaded is not asked for again every frame
  }
  if (other) {
    proxy.releaseTexture(otherName);
    otherName = kNoTexture;
    other = false;
  }
}

// Shared by drawGalaxy and layOutNames, so the room kept around the centre follows the glow as
// drawn. In mode 2 it is 100 pixels up to distance 6.5, 55 at 13.25 and 10 from 20 on.
float Milkyway3DObjectManager::centreGlowPointSize(int viewMode, float cameraDistance) {
  return viewMode == 2 ? 10 + 90 * cloudFactor(cameraDistance) : 10;
}

// The depth test is off, so the drawing order is the layering: picture, cloud, field stars, glow.
// The matrix is restored at the end, but blending stays on, and depth test and culling stay off,
// for whatever is drawn next.
void Milkyway3DObjectManager::drawGalaxy() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  const float d = camera.cameraDistance();
  const int mode = camera.viewMode();
  // Converts the scene's unit into the view unit of the current mode, so one set of model sizes
  // serves both modes.
  const float s = float(MilkywayObjectManager::kUnitLightYears / camera.mainViewUnitScale());
  const float r = cloudFactor(d);
  const int a = imageAlpha(d);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (mode == 3) {
    // The Local Group's frame is equatorial: turn the galactic model into it.
    const matrice4d<float> galToEq = invertMatrice4dRotation(camera.eqToGal());
    glMultMatrixf(galToEq.r);
  }
  // Read from the last call up: the model is scaled, turned and then moved to the galactic centre.
  // The two turns take (x, y, z) to (z, -x, -y), which lays the picture's x-z plane in the plane z
  // = 0. The shift stands outside the scaling, so it needs its own factor s.
  glTranslatef(kCentreDistance * s, 0, 0);
  glRotatef(-90, 1, 0, 0);
  glRotatef(90, 0, 1, 0);
  glScalef(kModelScale, kModelScale, kModelScale);
  glScalef(s, s, s);

  loadImageOfMode(mode);
  const unsigned image = mode == 2 ? mwLargeTextureName_ : mwSmallTextureName_;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  // Point sprites replace texture coordinates of points only, but leave nothing to chance.
  glDisable(GL_POINT_SPRITE_OES);
  if (image != kNoTexture) {
    if (nightVision_)
      glColor4ub(255, 0, 0, 255);
    else
      glColor4ub(255, 255, 255, byteOf(a));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, image);
    glVertexPointer(3, GL_FLOAT, 0, kQuad);
    glTexCoordPointer(2, GL_FLOAT, 0, kQuadUVs);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices);
  }

  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  SpaceScene::enterPointSpriteState();
  glBindTexture(GL_TEXTURE_2D, spriteTextureName_);
  // Without a usable table, or from distance 20 on, the clouds are skipped and the glow below is
  // still drawn.
  if (mode == 2 && r != 0 && points_) {
    glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    glPointSizePointerOES(GL_FLOAT, 0, points_->sizes.data());
    if (nightVision_)
      glColor4ub(180, 0, 0, byteOf(128 * r));
    else
      glColor4ub(178, 183, 195, byteOf(128 * r));
    glVertexPointer(3, GL_FLOAT, 0, points_->positions.data());
    glDrawArrays(GL_POINTS, 0, kCloudPoints);
    // The field stars share one size, and glPointSize takes effect only once the size array is
    // off.
    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glPointSize(2.5f * r);
    if (nightVision_)
      glColor4ub(200, 0, 0, 255);
    else
      glColor4ub(200, 200, 200, 255);
    // The field follows the cloud in the same array, at three floats per point; the constructor
    // checked this order of groups.
    glVertexPointer(3, GL_FLOAT, 0, points_->positions.data() + 3 * std::size_t(kCloudPoints));
    // The field thins out by drawing a shorter run from its start: with r = 0.5, the first half.
    // Close to distance 20 the product can cut down to 0, and the draw is skipped.
    const auto stars = GLsizei(unsigned(kFieldPoints * r));
    if (stars > 0) glDrawArrays(GL_POINTS, 0, stars);
  }
  glPointSize(centreGlowPointSize(mode, d));
  if (nightVision_)
    glColor4ub(255, 0, 0, 255);
  else
    glColor4ub(255, 255, 255, 255);
  glVertexPointer(3, GL_FLOAT, 0, kMilkyWayCentre);
  glDrawArrays(GL_POINTS, 0, 1);
  glPopMatrix();
}

// ------------------------------------------------------------------ the scene

vecteur3d<float> MilkywayObjectManager::scenePoint(float ra, float de, double lightYears) {
  // The angles are radians. They give a unit vector in the equatorial frame, which is turned into
  // the galactic one and then stretched, so its length is the distance in scene units.
  const double r = ra, d = de;
  const vecteur3d<float> e{{float(std::cos(d) * std::cos(r)), float(std::cos(d) * std::sin(r)), float(std::sin(d))}};
  return transformPoint(SpaceProjectionManager::sharedManager().eqToGal(), e) * float(lightYears / kUnitLightYears);
}

MilkywayObjectManager::MilkywayObjectManager() : points_(loadPointGroups(PointGroupTable::kMilkyWayFileName)) {
  milkyway3DObjectManager_ = std::make_unique<Milkyway3DObjectManager>(points_ ? &*points_ : nullptr);
  const float size = isIPad() ? kMilkyWayLabelSizePad : kMilkyWayLabelSizePhone;
  starsOGLTextsDisplayManager_ = std::make_unique<OGLMilkyWayTextsDisplayManager>(kFontArial, size);
  deepSkyOGLTextsDisplayManager_ = std::make_unique<OGLMilkyWayTextsDisplayManager>(kFontAndaleMono, size);
  spaceViewTargetManager_ = std::make_unique<SpaceViewTargetManager>();
  targetIsActive_ = false;
  starsOGLTextsDisplayManager_->appendLabel(localized("Sun"), {{0, 0, 0}});
  const vecteur3d<float> centre{{kGalacticCentre[0], kGalacticCentre[1], kGalacticCentre[2]}};
  deepSkyOGLTextsDisplayManager_->appendLabel(
      localized("Galactic center"),
      transformPoint(spaceProjectionManager().eqToGal(), centre) * Milkyway3DObjectManager::kCentreDistance);
  // Taken straight after the append, while the centre's label is still the last one. The label
  // manager owns it; layOutNames borrows this pointer on each call.
  galacticCentreLabel_ = deepSkyOGLTextsDisplayManager_->labels().back().get();
  const DeepSkyCatalog& catalog = DeepSkyCatalog::sharedCatalog();
  // An entry without a usable distance or position gets no label, because showDeepSkyObject drops
  // it.
  for (int m : kLabelledMessier) showDeepSkyObject(catalog.deepSkyForMessiervalue(uint32_t(m)));
}

MilkywayObjectManager::~MilkywayObjectManager() = default;

// Prefers the proper name, then the first catalogue number that is not 0, joined without a space:
// messier 13 gives "M13". With messier 0 and NGC 7000 the result is "NGC7000".
std::string MilkywayObjectManager::deepSkyLabelName(const Value& deepSky) {
  std::string name = deepSky["name"].toString();
  if (!name.empty()) return name;
  const std::pair<const char*, const char*> numbers[] = {{"messier", "M"}, {"NGC", "NGC"}, {"IC", "IC"}};
  for (const auto& [key, prefix] : numbers)
    if (int64_t n = deepSky[key].toInteger(0)) return std::string(prefix).append(std::to_string(n));
  return "Searched object";
}

void MilkywayObjectManager::showDeepSkyObject(const Value& deepSky) {
  const double distance = deepSky["distance"].toDouble(0);
  // The negated comparison turns away a missing distance (0 by default), a negative one and NaN;
  // infinity needs the second test.
  if (!(distance > 0) || !std::isfinite(distance)) return;
  // NaN as the default makes a missing coordinate fail the check below; a default of 0 would pass
  // for a real position.
  const double ra = deepSky["rightAscension"].toDouble(NAN), de = deepSky["declination"].toDouble(NAN);
  if (!std::isfinite(ra) || !std::isfinite(de)) return;
  deepSkyOGLTextsDisplayManager_->appendLabel(deepSkyLabelName(deepSky), scenePoint(float(ra), float(de), distance));
}

void MilkywayObjectManager::setTargetRa(float ra, float de, float distance, const std::string& name) {
  // Both limits are exclusive, and a NaN distance counts as out of range. The ring then lets go of
  // its label, but a name added by an earlier search stays on the map.
  if (!(distance > kNearestTarget && distance < kFarthestTarget)) {
    targetIsActive_ = false;
    spaceViewTargetManager_->setNamedLabel(nullptr);
    return;
  }
  targetIsActive_ = true;
  const vecteur3d<float> p = scenePoint(ra, de, distance);
  spaceViewTargetManager_->setPosition(p);
  const std::string labelName = OGLTextsDisplayManager::searchedName(name);
  // A name already on the map is reused, so repeating a search does not pile up labels.
  if (!deepSkyOGLTextsDisplayManager_->hasLabelNamed(labelName))
    deepSkyOGLTextsDisplayManager_->appendLabel(labelName, p);
  spaceViewTargetManager_->setNamedLabel(deepSkyOGLTextsDisplayManager_->labelNamed(labelName));
  // The found name first, beside the ring, at once.
  spaceViewTargetManager_->updateAfterEyeViewChange();
  // Both the ring and the labels must be projected for the current camera before layOutNames reads
  // their places.
  deepSkyOGLTextsDisplayManager_->projectLabels();
  layOutNames();
}

void MilkywayObjectManager::drawView() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  setViewPointTransform(camera);
  glEnableClientState(GL_VERTEX_ARRAY);
  milkyway3DObjectManager_->drawGalaxy();
  // Mode 3 wants the model alone.
  if (camera.viewMode() != 2) return;
  setFlatDisplayMode(camera);
  // drawGalaxy ends in the point-sprite state, which has to be undone before the label textures
  // are drawn.
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glDisable(GL_POINT_SPRITE_OES);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  starsOGLTextsDisplayManager_->drawLabels();
  deepSkyOGLTextsDisplayManager_->drawLabels();
  if (targetIsActive_) spaceViewTargetManager_->drawTarget();
}

void MilkywayObjectManager::updateAfterEyeViewChange() {
  milkyway3DObjectManager_->updateAfterEyeViewChange();
  spaceViewTargetManager_->updateAfterEyeViewChange();
  starsOGLTextsDisplayManager_->projectLabels();
  deepSkyOGLTextsDisplayManager_->projectLabels();
  layOutNames();
}

void MilkywayObjectManager::layOutNames() {
  // The names are drawn at their own scale only: there they are laid out again on the
  // first move (every scale change is one), elsewhere they take no time.
  if (spaceProjectionManager().viewMode() != 2) return;
  // The galactic centre's name starts beyond the centre's glow (a point size in pixels);
  // the other names keep off its glowing core.
  SpaceProjectionManager& camera = spaceProjectionManager();
  std::vector<LabelMark> marks;
  if (targetIsActive_) spaceViewTargetManager_->appendMark(marks);
  if (galacticCentreLabel_) {
    const float glow = Milkyway3DObjectManager::centreGlowPointSize(camera.viewMode(), camera.cameraDistance());
    // The glow is a diameter in pixels, so half of it, converted to flat units, is the radius: at
    // distance 13.25 that is 27.5 pixels' worth.
    const float r = glow / 2 * flatUnitsPerPixel(camera), core = r * kGlowingShare;
    galacticCentreLabel_->setClearance(r);
    // The new clearance is set before this update, and the label's front test and point are read
    // after it, so they belong to the current camera.
    galacticCentreLabel_->updateAfterEyeViewChange();
    if (galacticCentreLabel_->isInFront()) {
      const float x = galacticCentreLabel_->pointX(), y = galacticCentreLabel_->pointY();
      // The mark names the centre's own label as its owner, since that name is placed by the
      // clearance and the mark is for the others.
      marks.push_back({{x - core, y - core, x + core, y + core}, galacticCentreLabel_});
    }
  }
  // The Sun's name, then the deep-sky objects'.
  layOutLabelSets({starsOGLTextsDisplayManager_.get(), deepSkyOGLTextsDisplayManager_.get()}, marks);
}

void MilkywayObjectManager::updateAfterFovChange() { milkyway3DObjectManager_->updateAfterFovChange(); }

// The centre's label needs no call of its own, as it belongs to the deep-sky label set.
void MilkywayObjectManager::updateAfterColorChange() {
  milkyway3DObjectManager_->updateAfterColorChange();
  starsOGLTextsDisplayManager_->updateAfterColorChange();
  deepSkyOGLTextsDisplayManager_->updateAfterColorChange();
  spaceViewTargetManager_->updateAfterColorChange();
}

}  // namespace velmora
