#pragma once
// The outlines of extended nebulae held in the loaded sky zones, as thin lines on the
// sky. They show while the nebulae do (live slot 4, faded with the "Nebula" key by
// the nebula symbols) and the field is under 70 deg, growing stronger down to 40 deg;
// their colour is colour 80 and their theme alpha slot 47, both read live. Outlines
// of kind 1 are dashed (vertex pairs as separate segments), with longer dashes on
// wide fields of the finer levels of detail; all others are solid.
//
// Contents
//   NebulaTraceRecord / nextNebulaTrace   walk of a relocated outline block's records
//   NebulaTraceDraw / nebulaTraceDraw     mode, count and stride of one outline
//   fovAlphaForFov                        the field-of-view alpha (0..0.7)
//   NebulaTracesRenderer                  the layer
//
// The zones hold J2000 directions; the J2000-to-date rotation is multiplied onto the
// equatorial model-view. Main thread, with the sky view's GL context current.
#include <cstdint>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

struct NebulaTraceRecord {
  int vertices = 0;                  // v
  uint8_t kind = 0;                  // 1 dashed, other values solid
  const float* positions = nullptr;  // 3v floats, J2000 unit directions
};

// The outline records of a relocated outline block, in order. Holds at most the
// block's count and stops at a record with a negative vertex count.
class NebulaTraceWalk {
 public:
  explicit NebulaTraceWalk(uint8_t* traceHeader);
  // The next record, or false when there is none.
  bool next(NebulaTraceRecord& record);

 private:
  int left_ = 0;
  const uint8_t* at_ = nullptr;
};

struct NebulaTraceDraw {
  unsigned int mode = 0;  // GL_LINE_STRIP or GL_LINES
  int count = 0;          // vertices drawn
  int stride = 12;        // bytes between the vertices used
};
// How an outline of v vertices and kind `kind` is drawn at level of detail `level`
// (0..3) and field of view `fovDeg` (degrees).
NebulaTraceDraw nebulaTraceDraw(int vertices, uint8_t kind, int level, float fovDeg);

// 0.7 x clamp((70 deg - F) / 30 deg, 0, 1) for a field of view F (radians).
float fovAlphaForFov(float fov);

class NebulaTracesRenderer : public OpenGLRenderer {
 public:
  static constexpr int kColour = 80;     // red 318, green 226, blue 134
  static constexpr int kAlphaSlot = 47;  // theme alpha of the outlines
  static constexpr int kNebulaSlot = 4;  // the nebulae's faded alpha

  NebulaTracesRenderer();

  void updateAfterFovChange() override;
  void drawNebulaTraces();
  void drawZone(uint8_t* traceHeader);

  // 0 until the first field-of-view change.
  float fovAlpha() const { return fovAlpha_; }
  // Opacity of the outlines now (0..1).
  float drawnAlpha() const;

 private:
  const float* red_ = nullptr;
  const float* green_ = nullptr;
  const float* blue_ = nullptr;
  const float* colorA_ = nullptr;
  const float* itemPresence_ = nullptr;
  float fovAlpha_ = 0;
};

}  // namespace velmora
