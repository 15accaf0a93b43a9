#pragma once
// The object under a tapped point of the sky map. Candidates are weighed in a
// fixed order: the nearest solar-system body, the displayed comet and asteroid,
// the selected bright and dark nebula, then the catalogue objects (stars,
// deep-sky objects, constellations, meteor showers) of touched_search.bin in the
// zones around the point, filtered by the displayed magnitudes. The nearest within 0.3 wins;
// on equal distance the earlier candidate stays. On a map of known scale only what lies
// within kReachPixels of the pointer counts: what is drawn under the pointer wins, then
// the brighter, then the nearer.
//
// Contents
//   TouchedObjectSearch::Candidate   a moving or selected object weighed before the catalogues
//   TouchedObjectSearch::Sources     what the search reads (shared(): the real catalogues)
//   TouchedObjectSearch::MapLimits   what the shared search reads of the sky map (setMapLimits)
//   touchedObjectForRightAscension   the object's dictionary and its one-letter kind
//   zonesAround                      the record zones read for a point
//
// The record file is opened, read (only the zones around the point) and closed on
// every search. Main thread (the candidates belong to it).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "maths/SkyTypes.h"
#include "platform/foundation/Value.h"

namespace velmora {

struct TouchedRecord;

class TouchedObjectSearch {
 public:
  static constexpr float kMaximumDistance = 0.3f;
  static constexpr float kNoCandidate = 99.0f;
  // How far from the pointer (pixels) a tap reaches, on a map whose scale is known.
  static constexpr float kReachPixels = 16.0f;

  struct Candidate {
    char kind = '-';
    // The candidate's position is J2000 (a catalogue record), not of date.
    bool j2000 = false;
    // Distance from a point (radians in); kNoCandidate when there is none.
    std::function<float(float ra, float de)> distance;
    // The candidate's dictionary (null when it can't be had).
    std::function<Value()> object;
  };

  struct Sources {
    // The nearest body's dictionary (null when none) and its distance, for a point of date.
    std::function<Value(float ra, float de, float* distance)> body;
    // Weighed in this order after the body: comet 'K', asteroid 'A', bright
    // nebula 'G', dark nebula 'N'.
    std::vector<Candidate> candidates;
    // Path of touched_search.bin ("" when missing).
    std::function<std::string()> touchedPath;
    // Per zone (a, d) at [a * 18 + d]: first record and record count.
    std::span<const int32_t> zoneFirst, zoneCount;
    std::function<int()> maximumDisplayedMagnitude;
    std::function<float()> starMagnitudeLimitForSelection;
    std::function<float()> fov;  // radians
    // The meteor shower of that record is active at the map date.
    std::function<bool(uint32_t index)> meteorIsCurrent;
    // The dictionary of a record's object ('S', 'D', 'C', 'M'); null when unreadable.
    std::function<Value(char kind, uint32_t index)> catalogueObject;
    // A point of date (radians) on the J2000 equator, where the catalogue records are.
    std::function<RaDec(float ra, float de)> toJ2000;
    // The map's scale (radians per pixel at its centre) and the radius (pixels) at which
    // it draws a star of a magnitude. With a scale, only what lies within reach of the
    // pointer counts, and what is drawn under the pointer wins, then the brighter.
    std::function<float()> pixelAngle;
    std::function<float(float magnitude)> drawnRadius;
  };

  // The displayed magnitudes and field of the sky map, which lives above the
  // catalogues: the application installs the sky projection's at start-up. Until
  // then the shared search filters nothing by magnitude and reads a 90-degree field.
  struct MapLimits {
    std::function<int()> maximumDisplayedMagnitude;
    std::function<float()> starMagnitudeLimitForSelection;
    std::function<float()> fov;                         // radians
    std::function<float()> pixelAngle;                  // radians per pixel
    std::function<float(float magnitude)> drawnRadius;  // pixels
  };
  static void setMapLimits(MapLimits limits);

  // The search over the shared catalogues, map limits and bundle.
  static TouchedObjectSearch& shared();
  explicit TouchedObjectSearch(Sources sources) : sources_(std::move(sources)) {}

  // The object under the point (radians, of date; ra may be negative or beyond
  // 2 pi, de is clamped to the poles) and its kind letter in *kind: 'P', 'K', 'A',
  // 'G', 'N', 'S', 'D', 'C', 'M', or '-' with a null result when nothing is near
  // or the winner's catalogue can't give its dictionary.
  Value touchedObjectForRightAscension(float ra, float de, char* kind) const;

  // The zones (a, d) whose records are weighed for a J2000 point (radians): every
  // zone that holds directions within 0.3 (chord) of the point, so that an object
  // just across a zone border is not missed; near a pole, whole rings.
  static std::vector<std::pair<int, int>> zonesAround(double ra, double de);

 private:
  // Each record of the zones around a J2000 point, with its chord distance to it.
  void visitRecords(RaDec j2000, const std::function<void(const TouchedRecord&, float chord)>& visit) const;
  // The pointed place taken into range (declination clamped, right ascension in
  // -pi..pi) and its J2000 position; false for a place that is no number.
  bool pointedPlace(float& ra, float& de, RaDec& j2000) const;
  // The search on a map of known scale (radians per pixel).
  Value objectUnderPointer(float ra, float de, float pixel, char* kind) const;
  Sources sources_;
};

}  // namespace velmora
