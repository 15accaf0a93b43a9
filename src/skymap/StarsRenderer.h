#pragma once
// The stars of the loaded sky zones as round point sprites: size and opacity from
// the magnitude and the field of view (the projection manager's tables), colour
// from the catalogue colour softened half way to white, or pure red in night vision.
//
// Contents
//   StarsRenderer                 the layer (drawStars in the equatorial projection)
//   drawZone                      one zone's stars up to an integer limit magnitude
//   setStarSizeOfZone / setColorOfZone / initializeZones / refreshColors   buffer fills
//   ColourWeights / colourWeights / drawnColour   the colour rule, for tests and reuse
//   spriteAlpha                   the 32 x 32 soft-disc alpha profile of the sprite
//
// Zone directions are J2000; the sky frame is the true equator of date, so the
// J2000-to-date rotation is multiplied onto the equatorial model-view while the
// zones are drawn. Main thread, with the sky view's GL context current.
#include <array>
#include <cstdint>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

class StarsRenderer : public OpenGLRenderer {
 public:
  StarsRenderer();
  ~StarsRenderer() override;

  // Draws every loaded zone at the projection's limit magnitude, then puts the
  // common GL state back.
  void drawStars();
  // The stars of one zone (relocated stars sub-header) up to integer limit magnitude
  // `limitMagnitude`: nothing for a limit below 1, the whole table's last entry above 16.
  void drawZone(uint8_t* starsHeader, int limitMagnitude);

  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  void initializeZones();
  void refreshColors();
  void setStarSizeOfZone(uint8_t* starsHeader);
  void setColorOfZone(uint8_t* starsHeader);

  unsigned int stars7TextureName() const { return stars7TextureName_; }

  // Weights of the colour rule: a pulls green and blue, b scales the distance from
  // white (both 0..255).
  struct ColourWeights {
    int a = 255, b = 127;
  };
  // Night vision off: (255, 127); on without a running transition (p = 0): (0, 0);
  // on during a transition of progress p (0..1, clamped): ((1-p) 255, (1-p) 127.5),
  // truncated.
  static ColourWeights colourWeights(bool nightVision, float progress);
  // Red, green and blue drawn for catalogue colour rgb (bytes); alpha untouched.
  static void drawnColour(const uint8_t* catalogue, uint8_t* drawn, ColourWeights w);
  // Alpha (0..255) of the sprite texel (x, y), 0..31 each: a soft disc about 15.5, 15.5.
  static uint8_t spriteAlpha(int x, int y);

 private:
  void makeSprite();

  unsigned int stars7TextureName_ = 0;
  const void* context_ = nullptr;  // the GL context current at creation
  const bool* animationInProgress_ = nullptr;
  const float* animationProgress_ = nullptr;
  const bool* nightVision_ = nullptr;
};

}  // namespace velmora
