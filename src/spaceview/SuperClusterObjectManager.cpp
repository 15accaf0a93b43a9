/*
 * Loads the table of galaxies, draws them as point sprites and sets names and a search mark over
 * them. The scene object owns the table, and the sprite drawer reads it through a plain pointer. A
 * search passes through setTargetRa, which places the mark, finds or appends its name and lays the
 * names out again. A camera move projects mark and names first and lays out afterwards, because
 * the layout works on projected points. Drawing goes from the scaled 3D frame to the flat frame,
 * where names and mark appear in view mode 4 only.
 */
#include "spaceview/SuperClusterObjectManager.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>

#include "catalogues/CatalogPlace.h"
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

// A label's scale is this size / 350, so 1.5 gives about 0.0043 and 0.7 gives 0.002.
constexpr float kClusterLabelSizePad = 0.7f, kClusterLabelSizePhone = 1.5f;

struct NamedCluster {
  const char* name;
  float ra, de;       // radians
  double lightYears;  // distance
};
constexpr NamedCluster kClusters[] = {
    {"Virgo cluster", 3.259400f, 0.221948f, 5.9e7},    {"Fornax Cluster", 0.951204f, -0.618719f, 6.2e7},
    {"Eridanus Group", 0.811578f, -0.356920f, 7.5e7},  {"Ursa Major Cluster", 3.111050f, 0.913098f, 6.0e7},
    {"Norma Cluster", 4.254240f, -1.031490f, 2.2e8},   {"Centaurus Cluster", 3.351030f, -0.710349f, 1.55e8},
    {"Dorado Group", 1.121370f, -0.975348f, 5.9984e7}, {"Perseus Cluster", 0.863938f, 0.724312f, 2.37e8},
};

}  // namespace

// Both failures, an unreadable file and a table that decode refuses, are logged and give nullopt,
// so the caller need not log again. An empty path skips the read.
std::optional<GalaxyTable> loadSuperClusterGalaxies() {
  const std::string path = resourcePath(sharedResourceLookup(), GalaxyTable::kFileName);
  auto bytes = path.empty() ? std::nullopt : readWholeFile(path, 64u << 20);
  if (!bytes) {
    logLine("Superclusters: %s is missing or unreadable", GalaxyTable::kFileName);
    return std::nullopt;
  }
  std::string why;
  auto table = GalaxyTable::decode(*bytes, &why);
  if (!table) logLine("Superclusters: %s refused: %s", path.c_str(), why.c_str());
  return table;
}

// ------------------------------------------------------------------ galaxies

SuperClusterManager::SuperClusterManager(const GalaxyTable* table)
    : table_(table), spriteTextureName_(openGLTextureProxy().textureNamed(SuperClusterObjectManager::kGalaxyTexture)) {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
}

SuperClusterManager::~SuperClusterManager() {
  // The texture is released only if the constructor obtained one.
  if (spriteTextureName_ != kNoTexture) openGLTextureProxy().releaseTexture(spriteTextureName_);
}

// In mode 3 the fade rises from 0 at distance 0.25, so distance 0.3 gives 0.2. In mode 4 the same
// slope starts 0.5 higher: 0.3 gives 0.7, and 1 is reached at 0.375. Other modes get 1.
float SuperClusterManager::fadeFactor() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  const int mode = camera.viewMode();
  const double c = camera.cameraDistance();
  if (mode == 3) return c < 0.375 ? float(std::clamp(4 * (c - 0.25), 0.0, 0.5)) : 0.4f;
  if (mode == 4 && c < 0.375) return float(std::clamp(4 * (c - 0.25) + 0.5, 0.0, 1.0));
  return 1.0f;
}

// Expects the vertex array to be enabled already, as drawView does. Point sprites, texturing and
// the disabled depth test are left as set here; the caller turns point sprites off again.
void SuperClusterManager::drawSuperCluster() {
  if (!table_ || table_->count() == 0) return;
  SpaceProjectionManager& camera = spaceProjectionManager();
  const double f = fadeFactor();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Converts table units of 2e7 light-years to the view unit of the present mode: a view unit of
  // 5e6 light-years would give 4.
  const float k = float(SuperClusterObjectManager::kUnitLightYears / camera.mainViewUnitScale());
  glScalef(k, k, k);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (nightVision_)
    glDisableClientState(GL_COLOR_ARRAY);
  else
    glEnableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glEnable(GL_POINT_SPRITE_OES);
  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, spriteTextureName_);
  glDisable(GL_DEPTH_TEST);
  // Fade 1 gives 9-point sprites, 0.4 gives 6 and 0 still gives 4.
  glPointSize(float(5 * f + 4));
  // Truncates and then clamps, so a fade of 0.4 gives an alpha of 102.
  auto byte = [](double v) { return GLubyte(std::clamp(int(v), 0, 255)); };
  if (nightVision_)
    glColor4ub(byte(200 - 47 * f), 0, 0, byte(255 * f));
  else
    glColor4ub(byte(200 - 47 * f), byte(200 - 8 * f), byte(200 + 34 * f), byte(255 * f));
  // In daylight each point takes its colour from the table, since an enabled colour array
  // overrides the current colour. Both arrays are tightly packed, four bytes and three floats a
  // galaxy, and must hold count() entries.
  if (!nightVision_) glColorPointer(4, GL_UNSIGNED_BYTE, 0, table_->colors.data());
  glVertexPointer(3, GL_FLOAT, 0, table_->positions.data());
  glDrawArrays(GL_POINTS, 0, GLsizei(table_->count()));
  // Left on, the array would go on supplying colours to whatever is drawn next.
  glDisableClientState(GL_COLOR_ARRAY);
  glPopMatrix();
}

// ------------------------------------------------------------------ scene

vecteur3d<float> SuperClusterObjectManager::scenePoint(float ra, float de, double lightYears) {
  // The scene scale is already included, because names and mark are drawn outside the glScalef of
  // the galaxies. The Virgo cluster at 5.9e7 light-years lands 2.95 * 0.44 = 1.298 units from the
  // origin.
  const double r = ra, d = de, k = lightYears / kUnitLightYears * kSceneScale;
  return {{float(k * std::cos(d) * std::cos(r)), float(k * std::cos(d) * std::sin(r)), float(k * std::sin(d))}};
}

// The drawer keeps a pointer into table_, so table_ has to be declared before it and stay in place
// while the drawer lives.
SuperClusterObjectManager::SuperClusterObjectManager() : table_(loadSuperClusterGalaxies()) {
  superClusterManager_ = std::make_unique<SuperClusterManager>(table_ ? &*table_ : nullptr);
  spaceViewTargetManager_ = std::make_unique<SpaceViewTargetManager>();
  oglTextsDisplayManager_ = std::make_unique<OGLSuperClusterTextsDisplayManager>(
      kFontAndaleMono, isIPad() ? kClusterLabelSizePad : kClusterLabelSizePhone);
  oglTextsDisplayManager_->appendLabel(localized("Milky way"), {{0, 0, 0}});
  // The clusters are named directly: placing the search mark for them would switch
  // the finder on for the whole program without any search.
  for (const NamedCluster& c : kClusters)
    oglTextsDisplayManager_->appendLabel(c.name, scenePoint(c.ra, c.de, c.lightYears));
  targetIsActive_ = false;
}

SuperClusterObjectManager::~SuperClusterObjectManager() = default;

void SuperClusterObjectManager::setTargetRa(float ra, float de, float distance, const std::string& name) {
  const double d = distance;
  // Written as a negated range so that a NaN distance is refused too. Names appended by earlier
  // searches stay in the set.
  if (!(d > kNearestTarget && d < kFarthestTarget)) {
    targetIsActive_ = false;
    spaceViewTargetManager_->setNamedLabel(nullptr);
    return;
  }
  targetIsActive_ = true;
  const vecteur3d<float> p = scenePoint(ra, de, d);
  spaceViewTargetManager_->setPosition(p);
  const std::string labelName = OGLTextsDisplayManager::searchedName(name);
  // A name already in the set keeps its own point, while the ring stands at the searched position.
  if (!oglTextsDisplayManager_->hasLabelNamed(labelName)) oglTextsDisplayManager_->appendLabel(labelName, p);
  spaceViewTargetManager_->setNamedLabel(oglTextsDisplayManager_->labelNamed(labelName));
  // The found name first, beside the ring, at once.
  spaceViewTargetManager_->updateAfterEyeViewChange();
  // The clearance given by setNamedLabel takes effect only at a projection, so this must come
  // before the layout.
  oglTextsDisplayManager_->projectLabels();
  layOutNames();
}

void SuperClusterObjectManager::drawView() {
  // Without a table the names and the mark are not drawn either.
  if (!table_) return;
  SpaceProjectionManager& camera = spaceProjectionManager();
  setViewPointTransform(camera);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glScalef(kSceneScale, kSceneScale, kSceneScale);
  superClusterManager_->drawSuperCluster();
  glPopMatrix();
  setFlatDisplayMode(camera);
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glDisable(GL_POINT_SPRITE_OES);
  if (camera.viewMode() == 4) {
    oglTextsDisplayManager_->drawLabels();
    // The mark stays renderable after a refused search, so this flag is what keeps the old ring
    // off the screen.
    if (targetIsActive_) spaceViewTargetManager_->drawTarget();
  }
}

void SuperClusterObjectManager::updateAfterEyeViewChange() {
  superClusterManager_->updateAfterEyeViewChange();
  spaceViewTargetManager_->updateAfterEyeViewChange();
  oglTextsDisplayManager_->projectLabels();
  layOutNames();
}

void SuperClusterObjectManager::layOutNames() {
  // The names are drawn at their own scale only: there they are laid out again on the
  // first move (every scale change is one), elsewhere they take no time.
  if (spaceProjectionManager().viewMode() != 4) return;
  std::vector<LabelMark> marks;
  // The same flag keeps the ring of an earlier search from pushing names aside.
  if (targetIsActive_) spaceViewTargetManager_->appendMark(marks);
  layOutLabelSets({oglTextsDisplayManager_.get()}, marks);
}

void SuperClusterObjectManager::updateAfterFovChange() { superClusterManager_->updateAfterFovChange(); }

void SuperClusterObjectManager::updateAfterColorChange() {
  superClusterManager_->updateAfterColorChange();
  spaceViewTargetManager_->updateAfterColorChange();
  oglTextsDisplayManager_->updateAfterColorChange();
}

}  // namespace velmora
