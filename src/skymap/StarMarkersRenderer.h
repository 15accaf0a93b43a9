#pragma once
// Markers over the star field: a ring around each variable star, a short horizontal
// bar through each double star. The two layers are one design (StarMarkersRenderer)
// over different zone groups: point sprites sized like the star they mark, tinted
// from the star's colour, faded on wide fields and eased in and out with their
// settings key.
//
// Contents
//   StarMarkersRenderer        the design
//     Member                   settings key, alpha slot, zone group, marker image
//     drawStars                every loaded zone's markers (equatorial projection)
//     alphaForFov              1 up to 90 degrees, 0 from 100 degrees
//     ColourWeights / colourWeights / drawnColour   the colour rule
//     markerAlpha              the 32 x 32 alpha image of the ring and of the bar
//   loadedStarMarkers          a relocated stars sub-header's marker group, in place
// The two layers: StarsVariableRendenrer (rings, "VariableStars", alpha slot 14) and
// StarsDoubleRendenrer (bars, "DoubleStars", slot 42), each in its own file.
//
// Zone directions are J2000; the sky frame is the true equator of date, so the
// J2000-to-date rotation is multiplied onto the equatorial model-view while the
// zones are drawn. Main thread, with the sky view's GL context current.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/ZoneData.h"
#include "platform/foundation/NotificationCenter.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

class AnimatedValue;

enum class StarMarker { Ring, Bar };

// The marker group at `group` (ZoneDataLayout::kStarDoubles or kStarVariables, with
// its field offsets) of a relocated stars sub-header; count 0 and null arrays for a
// null header or a group whose arrays or buffers are missing.
LoadedStarGroup loadedStarMarkers(uint8_t* starsHeader, std::size_t group, const ZoneDataLayout::StarGroupFields& f);

class StarMarkersRenderer : public OpenGLRenderer {
 public:
  struct Member {
    StarMarker marker;
    const char* key;    // boolean settings key switching the layer
    int alphaSlot;      // map-appearance alpha slot
    std::size_t group;  // ZoneDataLayout::kStarDoubles or kStarVariables
    ZoneDataLayout::StarGroupFields fields;
  };

  explicit StarMarkersRenderer(const Member& member);
  ~StarMarkersRenderer() override;

  // Every loaded zone's markers up to the projection's limit magnitude; nothing, and
  // no GL state touched, while the layer's slot is 0.
  void drawStars();
  // One zone's markers (relocated stars sub-header) up to integer limit magnitude.
  void drawZone(uint8_t* starsHeader, int limitMagnitude);

  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  void initializeZones();
  void refreshColors();
  void setStarSizeOfZone(uint8_t* starsHeader);
  void setColorOfZone(uint8_t* starsHeader);

  // The settings observer: fades in when the key is on, out otherwise.
  void itemPresenceHasChanged();
  void fadeIn();
  void fadeOut();

  const Member& member() const { return member_; }
  unsigned int stars7TextureName() const { return stars7TextureName_; }
  AnimatedValue& itemPresence() { return *itemPresence_; }
  // Field-of-view fade (0..1) of the present field.
  float alpha() const { return alpha_; }
  // Live value of the layer's alpha slot (0..1).
  float colorA() const { return colorA_ ? *colorA_ : 0.0f; }

  // Field-of-view fade for field `fov` (radians): 1 up to 90 degrees, linear to 0 at
  // 100 degrees, 0 beyond; 0 for a field that is no number.
  static float alphaForFov(float fov);

  // The integers of the colour rule for intensity a (0..1) and night-vision progress
  // d (0..1): red base, green-and-blue base, and the weight k of the star's colour.
  struct ColourWeights {
    int red = 0, greenBlue = 0, k = 0;
  };
  static ColourWeights colourWeights(float a, bool nightVision, float progress);
  // Red, green and blue drawn for a star colour rgb (bytes); alpha untouched.
  static void drawnColour(const uint8_t* star, uint8_t* drawn, ColourWeights w);

  // Alpha (0..255) of texel (x, y), 0..31 each, of a marker image.
  static uint8_t markerAlpha(StarMarker marker, int x, int y);

 private:
  LoadedStarGroup groupOf(uint8_t* starsHeader) const;

  const Member member_;
  unsigned int stars7TextureName_ = 0;
  const void* context_ = nullptr;  // the GL context current at creation
  float alpha_ = 1;
  const float* colorA_ = nullptr;
  const bool* animationInProgress_ = nullptr;
  const float* animationProgress_ = nullptr;
  const bool* nightVision_ = nullptr;
  std::unique_ptr<AnimatedValue> itemPresence_;
  ObserverToken keyToken_;
};

}  // namespace velmora
