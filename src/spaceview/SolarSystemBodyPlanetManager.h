#pragma once
// One of the 29 bodies of the space view drawn as a planet: a textured sphere turning
// about its axis, with its night-side shadow, when it is large enough on the screen;
// a coloured point sprite when it is not; the motion arrow, the polar axis and the
// rotation arrow while it is selected. It decides its opacity from the apparent size
// of its orbit, its level of detail from its own apparent size, and how much it hides
// the Sun's glow. SolarSystemBodySaturnManager adds the rings and their shadow band.
//
//   planetIndex                 bodyIndex of the body (0 Sun .. 28 Oberon)
//   defineBodyAlpha             opacity from the orbit's apparent size (recursing to the children)
//   defineLevelOfDetail         0 sprite, 1 or 2 sphere, from the body's apparent size
//   hidesSun                    0 when the body's disc covers the Sun on the screen .. 1 when clear
//   drawBodySprites / drawBody  the two drawing passes (recursing)
//   apparentTrajectoryDiameter / apparentBodyDiameter   diameter over distance to the camera
//   drawnRadius                 the body's radius as drawn (AU times the view's aspect factor)
//   symbolRadius                what the body draws around its point on the screen (names keep off)
//   surfaceTextureIsMissing     the surface file could not be loaded: the body stays a sprite
//
// Textures: the sprite ("planetsSprite.png") for the manager's life; the surface
// (bodyTextureName) and shadow ("newPlanetShadow.png") only while the body is drawn as
// a sphere. A surface texture that cannot be loaded is remembered (one log line), and
// the body is drawn as a sprite from then on instead of being looked for every frame.
#include "spaceview/SolarSystemBodyManager.h"

namespace velmora {

class SolarSystemBodyPlanetManager : public SolarSystemBodyManager {
 public:
  SolarSystemBodyPlanetManager();
  ~SolarSystemBodyPlanetManager() override;

  int planetIndex() const { return planetIndex_; }
  void setPlanetIndex(int index) { planetIndex_ = index; }

  void defineBodyAlpha() override;
  void defineLevelOfDetail() override;
  float hidesSun() override;
  void drawBodySprites() override;
  void drawBody() override;
  float apparentTrajectoryDiameter() override;
  float apparentBodyDiameter() override;
  // The disc's projected radius, or half the point sprite's size (flat units).
  float symbolRadius() override;

  // Radius of the body as drawn: km / AU x the view's horizontal aspect factor.
  float drawnRadius();
  float radiusKm() const;
  bool surfaceTextureIsMissing() const { return surfaceTextureMissing_; }
  unsigned surfaceTexture() const { return bodyPlanetTextureName_; }

 protected:
  // The point sprite's size, pixels.
  float planetSpriteSize() const;
  // Whether the body is drawn as a sphere this frame (level of detail and textures).
  bool drawsSphere() const { return levelOfDetails_ > 0 && !surfaceTextureMissing_; }
  // Loads the surface and shadow textures if not held; false when the surface is missing.
  bool holdSphereTextures();
  void releaseSphereTextures();
  // The sphere in the frame already set up (model-view) with the large mesh.
  void drawSphere(unsigned texture);
  // Texturing for the globe: its own colours, or red through the texture in night vision.
  void beginSphere();
  void drawShadow(const vecteur3d<float>& position, float radius);
  // The globe (and what belongs to it) when it is drawn as a sphere this frame: its
  // position P and drawn radius m come back; false when the body is a sprite.
  virtual bool drawGlobe(vecteur3d<float>& P, float& m);
  // Whether the surface turns with the body's rotation (Saturn's banded globe does not).
  virtual bool globeTurns() const { return true; }
  // The selection markers, each in its own frame: texturing off, half-transparent colour.
  void beginMarker(const vecteur3d<float>& position) const;
  void drawMotionArrow(const vecteur3d<float>& position, float radius);
  void drawAxisMarkers(const vecteur3d<float>& position, float radius);
  void drawChildrenBodies();
  bool meshIsComplete() const;
  // The present position when it and the frames the sphere needs are usable numbers.
  const vecteur3d<float>* drawablePosition() const;

  int planetIndex_ = 0;
  unsigned spritePlanetTextureName_;
  unsigned bodyPlanetTextureName_;
  unsigned bodyShadowTextureName_;
  bool surfaceTextureMissing_ = false;
};

class SolarSystemBodySaturnManager : public SolarSystemBodyPlanetManager {
 public:
  SolarSystemBodySaturnManager();
  ~SolarSystemBodySaturnManager() override;
  unsigned ringsTextureName() const { return ringsTextureName_; }

 protected:
  // The globe (its banded surface does not turn), the rings in the equatorial plane
  // and the planet's shadow band on the rings, pointing away from the Sun.
  bool drawGlobe(vecteur3d<float>& P, float& m) override;
  bool globeTurns() const override { return false; }

 private:
  unsigned ringsTextureName_;
};

}  // namespace velmora
