/*
 * Configures the shared zone-name renderer for star names and adds a fade and a field-of-view text
 * scale. The constructor sets up both; the base class's drawing then gets opacity and size through
 * the two overrides.
 */
#include "skymap/StarsTextRenderer.h"

#include "formats/ZoneData.h"
#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "skymap/FontsManager.h"

namespace velmora {

namespace {
// Static storage, because the renderer may keep a pointer to it for its whole life.
const float kStarNamesFullFactor = 1.0f;
constexpr int kStarNamesSlot = 43, kStarNamesColour = 74;
}  // namespace

// The shared colour offset 74 turns the three bases into indices 312, 220 and 128.
const ZoneNamesTextRenderer::Member StarsTextRenderer::kMember{"star names",
                                                               ZoneDataLayout::kStars,
                                                               kFontArial,
                                                               238 + kStarNamesColour,
                                                               146 + kStarNamesColour,
                                                               54 + kStarNamesColour,
                                                               kStarNamesSlot,
                                                               -1,
                                                               394,
                                                               Limit::Low,
                                                               nullptr};

StarsTextRenderer::StarsTextRenderer() : ZoneNamesTextRenderer(kMember) {
  GridLineFade::Setup setup{"StarNames", kStarNamesSlot, kMember.red, kMember.green, kMember.blue};
  setup.fovFactor = false;
  fade_ = std::make_unique<GridLineFade>(*this, setup);
  textScaleForFov_ = fovComputer().fovMulitplierWithFov00(180, 100, 50, 10, 0.8f, 1);
  // Falling back here keeps the pointer non-null, which textScale() relies on when it dereferences
  // it unchecked.
  if (!textScaleForFov_) {
    logLine("star names: no field-of-view factor left, names drawn at full size");
    textScaleForFov_ = &kStarNamesFullFactor;
  }
}

StarsTextRenderer::~StarsTextRenderer() = default;

// Without a bound alpha value the names count as fully transparent.
float StarsTextRenderer::drawnAlpha() const { return alpha_ ? *alpha_ : 0.0f; }

float StarsTextRenderer::textScale() const { return ZoneNamesTextRenderer::textScale() * *textScaleForFov_; }

}  // namespace velmora
