/*
 * Keeps loaded the zone data of the sky faces in view, at one level of detail. Preparing a level
 * opens its file and sizes the per-face tables. Each update then searches outward from the view's
 * centre for a visible face, spreads from it through visible neighbours, and compares the result
 * with the previous update to load or release zones. Until a level is prepared, updates do nothing
 * and queries return -1, false or null.
 */
#include "projection/SkyZonesVisibility.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora {

SkyZonesVisibility::SkyZonesVisibility(std::function<void(int32_t)> releaseTexture)
    : releaseTexture_(std::move(releaseTexture)) {}

// This can still call the texture callback, so whatever the callback uses must outlive this
// object.
SkyZonesVisibility::~SkyZonesVisibility() { releaseFaceVisibility(); }

bool SkyZonesVisibility::prepareFaceVisibilityForLevelOfDetails(int level, const std::string& path) {
  if (SkyZones::facesCount(level) == 0) return false;
  // A level without faces has already returned, leaving the current one in place. Release must
  // precede the new count, because it loops over the old facesCount_.
  if (prepared_) releaseFaceVisibility();
  level_ = level;
  facesCount_ = SkyZones::facesCount(level);
  pointingDivision_ = SkyZones::pointingDivision(level);
  facesData_ = SkyZones::facesData(level);
  pointingFaceData_ = SkyZones::pointingFaceData(level);
  file_.open(path, facesCount_);
  visible0_.assign(facesCount_, 0);
  visible1_.assign(facesCount_, 0);
  searchedTested_.assign(facesCount_, 0);
  tested_.assign(facesCount_, 0);
  faceDataPtr_.clear();
  faceDataPtr_.resize(facesCount_);
  prepared_ = true;
  return true;
}

void SkyZonesVisibility::releaseFaceVisibility() {
  if (!prepared_) return;
  // releaseZone does nothing once prepared_ is false, so the flag drops only after this loop.
  for (int f = 0; f < facesCount_; ++f)
    if (faceDataPtr_[f]) releaseZone(f);
  file_.close();
  visible0_.clear();
  visible1_.clear();
  searchedTested_.clear();
  tested_.clear();
  faceDataPtr_.clear();
  newlyLoadedZones_.clear();
  loadedZones_.clear();
  prepared_ = false;
}

int SkyZonesVisibility::startFace(float ra, float de) const {
  if (!prepared_) return -1;
  // Keep the search inside the grid whatever the centre (NaN included).
  if (!std::isfinite(ra)) ra = 0;
  if (!std::isfinite(de)) de = 0;
  ra = std::fmod(ra, kTwoPiF);
  if (ra < 0) ra += kTwoPiF;
  if (de < -kHalfPiF) de += kPiF;
  if (de > kHalfPiF) de = kPiF - de;
  const int p = pointingDivision_;
  int band = static_cast<int>(std::floor(p * (de + kHalfPiF) / kPiF));
  int sector = static_cast<int>(std::floor(2 * p * ra / kTwoPiF));
  // The upper edge falls one past the grid: de = pi/2 gives band p, which becomes p - 1.
  band = std::clamp(band, 0, p - 1);
  sector = std::clamp(sector, 0, 2 * p - 1);
  // Cells are stored sector by sector, p bands in each. With p = 4, de = 0.5 and ra = 1, band is
  // floor(2.64) = 2 and sector floor(1.27) = 1, so entry 6 is read.
  return pointingFaceData_[band + p * sector];
}

void SkyZonesVisibility::defineVisibleZones(const SkyProjection& projection) {
  if (!prepared_) return;
  newlyLoadedZones_.clear();
  // The two flag arrays swap roles. The one now filled is all zero, because the last update
  // cleared it as its previous.
  faceVisibilityIndex_ ^= 1;
  std::vector<uint8_t>& present = faceVisibilityIndex_ == 1 ? visible1_ : visible0_;
  std::vector<uint8_t>& previous = faceVisibilityIndex_ == 1 ? visible0_ : visible1_;

  bool valid = false;
  RaDec centre = projection.raDecFromPixel({projection.viewWidth() / 2.0, projection.viewHeight() / 2.0}, &valid);
  // Any start face will do, since the search walks on from it; a distant one only costs more
  // steps.
  if (!valid) centre = {0, 0};
  searchQueue_.clear();
  fillQueue_.clear();
  searchQueue_.push_back(startFace(centre.ra, centre.de));

  // Search: walk outward through neighbours until a visible face turns up.
  bool found = false;
  while (!searchQueue_.empty() && !found) {
    int f = searchQueue_.front();
    searchQueue_.pop_front();
    if (projection.faceIsVisible(&facesData_[f])) {
      present[f] = 1;
      fillQueue_.push_back(f);
      break;
    }
    for (int k = 0; k < 3; ++k) {
      int n = facesData_[f].neighbours[k];
      if (searchedTested_[n]) continue;
      if (projection.faceIsVisible(&facesData_[n])) {
        present[n] = 1;
        fillQueue_.push_back(n);
        // The loop over k still finishes, so other visible neighbours of f seed the fill too.
        found = true;
      } else {
        present[n] = 0;
        searchQueue_.push_back(n);
      }
      searchedTested_[n] = 1;
    }
  }

  // Fill: every visible face connected to the one found.
  while (!fillQueue_.empty()) {
    int f = fillQueue_.front();
    fillQueue_.pop_front();
    for (int k = 0; k < 3; ++k) {
      int n = facesData_[f].neighbours[k];
      // Seeds are not marked here, so one may be queued twice, with the same result. Marking
      // hidden faces as well tests each neighbour once and ends the loop.
      if (tested_[n]) continue;
      if (projection.faceIsVisible(&facesData_[n])) {
        present[n] = 1;
        fillQueue_.push_back(n);
      }
      tested_[n] = 1;
    }
  }

  // Update: load what appeared, release what left, clean the flags for next time.
  for (int f = 0; f < facesCount_; ++f) {
    if (present[f] && !previous[f])
      loadZone(f);
    else if (!present[f] && previous[f])
      releaseZone(f);
    // This array becomes present in the next update, which relies on finding it zeroed.
    previous[f] = 0;
    tested_[f] = 0;
    searchedTested_[f] = 0;
  }
}

bool SkyZonesVisibility::faceVisibility(int face) const {
  if (!prepared_ || face < 0 || face >= facesCount_) return false;
  const std::vector<uint8_t>& present = faceVisibilityIndex_ == 1 ? visible1_ : visible0_;
  return present[face] != 0;
}

void SkyZonesVisibility::loadZone(int face) {
  if (!prepared_ || face < 0 || face >= facesCount_ || faceDataPtr_[face]) return;
  faceDataPtr_[face] = file_.loadZone(face);
  // After a failed load the face stays flagged visible with no zone, and a new attempt waits until
  // it has left the view and returned.
  if (!faceDataPtr_[face]) return;
  newlyLoadedZones_.push_back(faceDataPtr_[face]->data());
  refreshZoneList();
}

void SkyZonesVisibility::releaseZone(int face) {
  if (!prepared_ || face < 0 || face >= facesCount_ || !faceDataPtr_[face]) return;
  ZoneBlob& zone = *faceDataPtr_[face];
  int32_t texture = zone.faceTileTextureName();
  if (texture != -1 && releaseTexture_) releaseTexture_(texture);
  zone.setFaceTileTextureName(-1);
  // A zone released in the update that loaded it is no longer new.
  std::erase(newlyLoadedZones_, zone.data());
  // The blob goes only after its texture name and data() have been used above.
  faceDataPtr_[face].reset();
  refreshZoneList();
}

void SkyZonesVisibility::refreshZoneList() {
  loadedZones_.clear();
  for (const auto& zone : faceDataPtr_)
    if (zone) loadedZones_.push_back(zone->data());
}

ZoneBlob* SkyZonesVisibility::zoneOfFace(int face) const {
  if (!prepared_ || face < 0 || face >= facesCount_) return nullptr;
  return faceDataPtr_[face].get();
}

}  // namespace velmora
