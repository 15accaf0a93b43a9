// Which sky zones the view can show, and their data kept loaded: at one level of
// detail at a time, the faces that reach the screen are found by a walk over face
// neighbours from the face under the centre of view, newly visible faces are loaded
// from the level's zone file and faces that left the view are released.
//
// Contents
//   prepareFaceVisibilityForLevelOfDetails   opens a level's file, clears the flags
//   releaseFaceVisibility                    releases every zone, closes the file
//   defineVisibleZones                       search, fill and update phases
//   faceVisibility                           a face's flag in the current visibility
//   loadZone / releaseZone / refreshZoneList
//   loadedZones / newlyLoadedZones           blob addresses, in face order / load order
//
// A level whose file is missing or damaged is still prepared: the visibility flags
// follow the view, and the faces without usable data simply load nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/SkyZones.h"
#include "formats/ZoneFile.h"
#include "projection/SkyProjection.h"

namespace velmora {

class SkyZonesVisibility {
 public:
  // releaseTexture gives a face tile's texture back when its zone is released.
  explicit SkyZonesVisibility(std::function<void(int32_t)> releaseTexture = {});
  ~SkyZonesVisibility();
  SkyZonesVisibility(const SkyZonesVisibility&) = delete;
  SkyZonesVisibility& operator=(const SkyZonesVisibility&) = delete;

  // Selects level 0..3 and its zone file at `path` ("" when none was found).
  // False (and nothing prepared) for another level.
  bool prepareFaceVisibilityForLevelOfDetails(int level, const std::string& path);
  void releaseFaceVisibility();
  bool faceVisibilityLoaded() const { return prepared_; }
  int levelOfDetails() const { return prepared_ ? level_ : -1; }
  int facesCount() const { return facesCount_; }

  // Recomputes the visible faces for the current transforms of `projection` and
  // loads or releases zones accordingly.
  void defineVisibleZones(const SkyProjection& projection);
  bool faceVisibility(int face) const;

  void loadZone(int face);
  void releaseZone(int face);
  void refreshZoneList();
  const std::vector<uint8_t*>& loadedZones() const { return loadedZones_; }
  const std::vector<uint8_t*>& newlyLoadedZones() const { return newlyLoadedZones_; }
  // The loaded zone of a face, or nullptr.
  ZoneBlob* zoneOfFace(int face) const;

  // The face where the search starts for a view centre (radians).
  int startFace(float ra, float de) const;

 private:
  std::function<void(int32_t)> releaseTexture_;
  ZoneFile file_;
  bool prepared_ = false;
  int level_ = -1;
  int facesCount_ = 0;
  int pointingDivision_ = 0;
  const FaceData* facesData_ = nullptr;
  const int16_t* pointingFaceData_ = nullptr;
  std::vector<std::unique_ptr<ZoneBlob>> faceDataPtr_;
  std::vector<uint8_t> visible0_, visible1_, searchedTested_, tested_;
  int faceVisibilityIndex_ = 0;
  std::vector<uint8_t*> loadedZones_;
  std::vector<uint8_t*> newlyLoadedZones_;
  std::deque<int> searchQueue_, fillQueue_;
};

}  // namespace velmora
