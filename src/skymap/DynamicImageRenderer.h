#pragma once
// One textured square (an icon, a target mark, an arrow, a body's disc) placed on the
// sky by right ascension and declination, by altitude and azimuth, or at a point of
// the flat screen plane. Its owner (a layer, a telescope or story drawing, the space
// view) draws it from its own drawing method, in whatever projection the owner has
// loaded for that frame; a sprite is never in a view's renderer list.
//
//   setRa / setDe            equatorial placement (degrees); selects drawing mode 1
//   setAlt / setAz           alt-azimuth placement (degrees); selects drawing mode 2
//   setInsertionPoint        flat placement (flat units); selects drawing mode 0
//   width / height / angle   half-sizes (unit-distance tangent plane, or flat units), turn in degrees
//   setImageName             a colour picture drawn with its own colours
//   setSilhouetteImageName   an alpha mask tinted with the live colour
//   colorR..colorA           the tint: pointers to live floats of the map appearance
//   alphaForFov              extra opacity set by the owner (from the field of view)
//   draw                     by the drawing mode; flatDrawingForArrow for an arrow
//                            starting at its insertion point
//   flatReach                how far a sky picture reaches on the screen
// Main thread only, with the owner's GL context current.
#include <string>

#include "maths/Vectors.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

class DynamicImageRenderer : public OpenGLRenderer {
 public:
  enum DrawingMode : int { kFlatDrawing = 0, kEquatorialDrawing = 1, kAzimuthalDrawing = 2 };
  DynamicImageRenderer() = default;
  ~DynamicImageRenderer() override;

  // Placement: the last one set wins; the others stay stored.
  float ra() const { return ra_; }
  float de() const { return de_; }
  float alt() const { return alt_; }
  float az() const { return az_; }
  const vecteur3d<float>& insertionPoint() const { return insertionPoint_; }
  void setRa(float degrees) {
    ra_ = degrees;
    drawingMode_ = kEquatorialDrawing;
  }
  void setDe(float degrees) {
    de_ = degrees;
    drawingMode_ = kEquatorialDrawing;
  }
  void setAlt(float degrees) {
    alt_ = degrees;
    drawingMode_ = kAzimuthalDrawing;
  }
  void setAz(float degrees) {
    az_ = degrees;
    drawingMode_ = kAzimuthalDrawing;
  }
  void setInsertionPoint(const vecteur3d<float>& point) {
    insertionPoint_ = point;
    drawingMode_ = kFlatDrawing;
  }
  int drawingMode() const { return drawingMode_; }
  void setDrawingMode(int mode) { drawingMode_ = mode; }

  float width() const { return width_; }
  float height() const { return height_; }
  float angle() const { return angle_; }
  void setWidth(float w) { width_ = w; }
  void setHeight(float h) { height_ = h; }
  void setAngle(float degrees) { angle_ = degrees; }

  float* colorR() const { return colorR_; }
  float* colorG() const { return colorG_; }
  float* colorB() const { return colorB_; }
  float* colorA() const { return colorA_; }
  void setColorR(float* c) { colorR_ = c; }
  void setColorG(float* c) { colorG_ = c; }
  void setColorB(float* c) { colorB_ = c; }
  void setColorA(float* c) { colorA_ = c; }
  // All four at once (the usual case: four slots of the map appearance).
  void setColor(float* r, float* g, float* b, float* a) {
    colorR_ = r;
    colorG_ = g;
    colorB_ = b;
    colorA_ = a;
  }
  float alphaForFov() const { return alphaForFov_; }
  void setAlphaForFov(float alpha) { alphaForFov_ = alpha; }

  // The texture: the one held before is given back to the cache first. The names are
  // not kept (the getters stay empty), as the cache is the one record of the file.
  void setImageName(const std::string& fileName);
  void setSilhouetteImageName(const std::string& fileName);
  const std::string& imageName() const { return imageName_; }
  const std::string& silhouetteImageName() const { return silhouetteImageName_; }
  unsigned textureName() const { return textureName_; }
  bool silhouetteMode() const { return silhouetteMode_; }

  void draw();
  // For a picture placed by right ascension and declination: how far from its centre, in
  // points of the flat projection as it stands, the point `reach` of its half-width out
  // is drawn (0 where the projection gives no finite point).
  float flatReach(float reach);
  void equatorialDrawing();
  void azimuthalDrawing();
  void flatDrawing();
  // A flat arrow: the square starts at the insertion point and runs 2 * width along
  // the direction turned by `angle` (clockwise on screen) from the x axis.
  void flatDrawingForArrow();

 private:
  void releaseHeldTexture();
  // Colour value of a live pointer, 1 when the pointer is not set.
  static float valueOf(const float* p) { return p ? *p : 1.0f; }
  // Texturing, colour and arrays for one square; false when nothing is to be drawn.
  bool beginDrawing(bool sky);
  void skyDrawing(float longitude, float latitude);
  void endDrawing();

  float ra_ = 0, de_ = 0, alt_ = 0, az_ = 0;
  vecteur3d<float> insertionPoint_{{0, 0, 0}};
  float width_ = 0, height_ = 0, angle_ = 0;
  unsigned textureName_ = kNoTexture;
  bool silhouetteMode_ = true;
  float* colorR_ = nullptr;
  float* colorG_ = nullptr;
  float* colorB_ = nullptr;
  float* colorA_ = nullptr;
  float alphaForFov_ = 1;
  int drawingMode_ = kFlatDrawing;
  std::string imageName_, silhouetteImageName_;
};

}  // namespace velmora
