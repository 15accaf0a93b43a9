/*
 * Shows the nearby stars, their names and the ring of a searched object. The constructor decodes
 * the star table once and shares it between the star drawing and the label set. After that, camera
 * events do the preparation: an eye move projects the mark and the names and lays them out, a zoom
 * change refreshes the shrinking star sizes. drawView uses those results, so the update calls must
 * come before the frame that depends on them. A search adds its own label to the same set and ties
 * the ring to it.
 */
#include "spaceview/NeighborhoodObjectManager.h"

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
constexpr float kNeighborhoodLabelSizePad = 0.7f, kNeighborhoodLabelSizePhone = 1.5f;
constexpr float kStarsScale = 5;  // the stars are drawn at 5 / mainViewUnitScale of their table places
}  // namespace

// Ends in nothing in two ways, each with its own log line: the file cannot be found or read, or
// decode refuses its bytes and gives the reason in `why`. The first line names the file rather
// than the path, as the path may be empty.
std::optional<NeighborhoodStarTable> loadNeighborhoodStars() {
  const std::string path = resourcePath(sharedResourceLookup(), NeighborhoodStarTable::kFileName);
  auto bytes = path.empty() ? std::nullopt : readWholeFile(path, 16u << 20);
  if (!bytes) {
    logLine("Neighborhood: %s is missing or unreadable", NeighborhoodStarTable::kFileName);
    return std::nullopt;
  }
  std::string why;
  auto table = NeighborhoodStarTable::decode(*bytes, &why);
  if (!table) logLine("Neighborhood: %s refused: %s", path.c_str(), why.c_str());
  return table;
}

// ------------------------------------------------------------------ stars

NeighborhoodStarsManager::NeighborhoodStarsManager(const NeighborhoodStarTable* table)
    : table_(table), spriteTextureName_(openGLTextureProxy().textureNamed(NeighborhoodObjectManager::kStarTexture)) {
  // Gives the dynamic array one entry a star from the start, because drawStars may hand it to GL
  // beyond the fade start and GL reads an entry for each star drawn.
  if (table_) dynamicNeighborhoodStarsSize_ = table_->sizes;
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
}

NeighborhoodStarsManager::~NeighborhoodStarsManager() {
  if (spriteTextureName_ != kNoTexture) openGLTextureProxy().releaseTexture(spriteTextureName_);
}

void NeighborhoodStarsManager::updateAfterFovChange() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  const double d = camera.cameraDistance();
  // Elsewhere the dynamic sizes are left as they are, even if stale: back at distance 100 they
  // still hold the last faded values, and drawStars takes the table's sizes instead.
  if (!table_ || !(d > kFadeStart) || camera.viewMode() != 1) return;
  // A linear fade: at distance 125, f = (140 - 125) / 30 = 0.5 and each star has half its table
  // size; from 140 out the clamp holds f at 0. Scaling from the table's sizes, not the previous
  // dynamic ones, keeps repeated calls from compounding.
  const double f = std::clamp((kFadeEnd - d) / (kFadeEnd - kFadeStart), 0.0, 1.0);
  for (std::size_t i = 0; i < dynamicNeighborhoodStarsSize_.size(); ++i)
    dynamicNeighborhoodStarsSize_[i] = float(f * table_->sizes[i]);
}

void NeighborhoodStarsManager::drawStars() {
  if (!table_ || table_->count() == 0) return;
  SpaceProjectionManager& camera = spaceProjectionManager();
  const int mode = camera.viewMode();
  // An enabled colour array overrides glColor4ub, so it has to be off for the single red of night
  // vision to reach the stars.
  if (nightVision_)
    glDisableClientState(GL_COLOR_ARRAY);
  else
    glEnableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
  SpaceScene::enterPointSpriteState();
  glBindTexture(GL_TEXTURE_2D, spriteTextureName_);
  glDisable(GL_DEPTH_TEST);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The table places are multiplied by this factor: with a mainViewUnitScale of 5 it is 1, and
  // with 50 a star at 10 light-years is drawn at 1 unit. The pushed matrix keeps the scale from
  // reaching what is drawn next.
  const float k = kStarsScale / camera.mainViewUnitScale();
  glScalef(k, k, k);
  if (nightVision_)
    glColor4ub(255, 0, 0, 255);
  else
    glColor4ub(255, 255, 255, 255);
  glVertexPointer(3, GL_FLOAT, 0, table_->positions.data());
  // The same condition as in updateAfterFovChange; the two must change together, or stale sizes
  // would be drawn.
  const bool fading = camera.cameraDistance() > kFadeStart && mode == 1;
  glPointSizePointerOES(GL_FLOAT, 0, fading ? dynamicNeighborhoodStarsSize_.data() : table_->sizes.data());
  if (!nightVision_) glColorPointer(4, GL_UNSIGNED_BYTE, 0, table_->colors.data());
  if (mode == 1) glDisable(GL_DEPTH_TEST);
  // A star of size 0 is not drawn at all (GL would still draw it one pixel wide).
  const float* sizes = fading ? dynamicNeighborhoodStarsSize_.data() : table_->sizes.data();
  // Rebuilt on each call, since the fade changes which sizes are above 0. The indices are 16 bits
  // wide, so a table may hold at most 65,536 stars. Once the fade is complete the list is empty
  // and no draw call is made.
  drawnStars_.clear();
  for (std::size_t i = 0; i < table_->count(); ++i)
    if (sizes[i] > 0) drawnStars_.push_back(uint16_t(i));
  if (!drawnStars_.empty())
    glDrawElements(GL_POINTS, GLsizei(drawnStars_.size()), GL_UNSIGNED_SHORT, drawnStars_.data());
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
  glDisableClientState(GL_COLOR_ARRAY);
}

// ------------------------------------------------------------------ scene

NeighborhoodObjectManager::NeighborhoodObjectManager() : table_(loadNeighborhoodStars()) {
  // The star manager keeps a pointer into table_, so table_ must not be replaced while it lives.
  // Being declared first in the class, table_ is also destroyed after it.
  neighborhoodStarsManager_ = std::make_unique<NeighborhoodStarsManager>(table_ ? &*table_ : nullptr);
  oglTextsDisplayManager_ = std::make_unique<OGLStarsTextsDisplayManager>(
      kFontArial, isIPad() ? kNeighborhoodLabelSizePad : kNeighborhoodLabelSizePhone);
  spaceViewTargetManager_ = std::make_unique<SpaceViewTargetManager>();
  if (table_) {
    for (const NeighborhoodStarTable::Name& n : table_->names) {
      // Positions are packed as x, y, z: star 7 starts at float 21.
      const float* p = &table_->positions[3 * std::size_t(n.star)];
      oglTextsDisplayManager_->appendLabel(n.name, {{p[0], p[1], p[2]}});
    }
    oglTextsDisplayManager_->appendLabel(localized("Sun"), {{0, 0, 0}});
  }
  targetIsActive_ = false;
}

NeighborhoodObjectManager::~NeighborhoodObjectManager() = default;

// Takes ra and de in radians. The mark is placed first, then the label is found or added, then
// both are projected and laid out, so the result shows without waiting for a camera move.
void NeighborhoodObjectManager::setTargetRa(float ra, float de, float distance, const std::string& name) {
  // Written as a negated range so that a NaN distance is refused too. Refusing also unties the
  // ring from its label, but a label added by an earlier search stays among the names.
  if (!(distance > kNearestTarget && distance < kFarthestTarget)) {
    targetIsActive_ = false;
    spaceViewTargetManager_->setNamedLabel(nullptr);
    return;
  }
  targetIsActive_ = true;
  // Spherical to rectangular, worked in double: ra 0, de 0 at 10 light-years gives (10, 0, 0), and
  // ra of a quarter turn gives (0, 10, 0).
  const double r = ra, d = de, k = distance;
  const vecteur3d<float> p{
      {float(k * std::cos(d) * std::cos(r)), float(k * std::cos(d) * std::sin(r)), float(k * std::sin(d))}};
  spaceViewTargetManager_->setPosition(p);
  const std::string labelName = OGLTextsDisplayManager::searchedName(name);
  // Searching the same name again, or one already in the set, reuses the existing label with the
  // place it has instead of adding a second.
  if (!oglTextsDisplayManager_->hasLabelNamed(labelName)) oglTextsDisplayManager_->appendLabel(labelName, p);
  spaceViewTargetManager_->setNamedLabel(oglTextsDisplayManager_->labelNamed(labelName));
  // The found name first, beside the ring, at once.
  spaceViewTargetManager_->updateAfterEyeViewChange();
  oglTextsDisplayManager_->projectLabels();
  layOutNames();
}

void NeighborhoodObjectManager::drawView() {
  if (!table_) return;
  SpaceProjectionManager& camera = spaceProjectionManager();
  const int mode = camera.viewMode();
  enterSceneState();
  setViewPointTransform(camera);
  glEnableClientState(GL_VERTEX_ARRAY);

  neighborhoodStarsManager_->drawStars();

  setFlatDisplayMode(camera);
  // drawStars leaves the point size array enabled; it is turned off here before the mark and names
  // are drawn.
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glDisable(GL_POINT_SPRITE_OES);
  if (targetIsActive_ && mode == 1) spaceViewTargetManager_->drawTarget();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  // Names go all at once where the stars begin to shrink, while the mark of a searched object
  // stays at any distance in mode 1.
  if (mode == 1 && camera.cameraDistance() < NeighborhoodStarsManager::kFadeStart)
    oglTextsDisplayManager_->drawLabels();
}

// Mark and names are projected before layOutNames, which arranges them by their new screen places.
void NeighborhoodObjectManager::updateAfterEyeViewChange() {
  neighborhoodStarsManager_->updateAfterEyeViewChange();
  spaceViewTargetManager_->updateAfterEyeViewChange();
  oglTextsDisplayManager_->projectLabels();
  layOutNames();
}

void NeighborhoodObjectManager::layOutNames() {
  // The names are drawn at their own scale only: there they are laid out again on the
  // first move (every scale change is one), elsewhere they take no time.
  if (spaceProjectionManager().viewMode() != 1) return;
  std::vector<LabelMark> marks;
  // An active mark joins the layout as an extra mark, so the names are arranged with the ring
  // taken into account.
  if (targetIsActive_) spaceViewTargetManager_->appendMark(marks);
  layOutLabelSets({oglTextsDisplayManager_.get()}, marks);
}

void NeighborhoodObjectManager::updateAfterFovChange() { neighborhoodStarsManager_->updateAfterFovChange(); }

void NeighborhoodObjectManager::updateAfterColorChange() {
  neighborhoodStarsManager_->updateAfterColorChange();
  oglTextsDisplayManager_->updateAfterColorChange();
  spaceViewTargetManager_->updateAfterColorChange();
}

}  // namespace velmora
