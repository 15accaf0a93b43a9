#pragma once
// The Moon picture of the Moon's page and of the lunar-feature pages: the near or far
// face with the shadow of the phase over it, rendered into a bitmap off the main thread
// and only blitted when drawn; and the overlay that rings a lunar feature on it.
//
// Contents
//   moonShadowIndex(phase, hiddenFace)  the shadow mask 0..30 of a phase in radians (+pi
//                                       gives 30, -pi gives 0); +15 on the far face, wrapped
//   moonShadowImageName(index)          its bundle picture
//   renderMoonPicture(...)              the composition itself (any thread): face (red only
//                                       in night vision), mirrored shadow mask at alpha 0.85
//                                       (plus-darker 0.5 in night vision)
//   MoonImageView
//     setPhase(phase, hiddenFace)       nothing when a picture exists for the same values;
//                                       renders once it also has a non-empty frame
//     setFrame                          a new non-empty frame re-renders once a phase is set
//     drawRect                          the picture in the largest centred square
//     graphicsImage / rendersStarted    for the pages' tests
//   MoonElementOverlay                  the feature's ring (clipped to the disc, multiply
//                                       blend in the look's base colour) and a white pointer
//                                       from the centre 20 points right and up
// A render finishing after a newer one was asked for is dropped, so the picture always
// matches the last phase and size given. Main thread only, renders aside.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace velmora {

int moonShadowIndex(double phase, bool hiddenFace);
// The bundle's shadow mask of an index: "moonShadow_00NN.png".
std::string moonShadowImageName(int index);

std::shared_ptr<graphics::Image> renderMoonPicture(double side, double scale, bool nightVision,
                                                   const std::shared_ptr<graphics::Image>& face,
                                                   const std::shared_ptr<graphics::Image>& shadow);

class MoonImageView : public ui::View {
 public:
  explicit MoonImageView(ui::Rect frame = {});
  ~MoonImageView() override;

  void setPhase(float phase, float hiddenFace);
  float phase() const { return moonPhase_; }
  float hiddenFace() const { return hiddenFace_; }
  void setFrame(const ui::Rect& frame) override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  const std::shared_ptr<graphics::Image>& graphicsImage() const { return graphicsImage_; }
  int rendersStarted() const { return rendersStarted_; }
  bool nightVision() const { return nightVision_; }

 private:
  void createGraphicsImage();

  std::shared_ptr<graphics::Image> graphicsImage_;
  bool phaseHasBeenSet_ = false;
  float moonPhase_ = 0;
  float hiddenFace_ = 0;
  bool nightVision_;
  int rendersStarted_ = 0;
  unsigned generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class MoonElementOverlay : public ui::View {
 public:
  explicit MoonElementOverlay(ui::Rect frame = {});
  void setTargetFrame(const ui::Rect& r) { targetFrame_ = r; }
  const ui::Rect& targetFrame() const { return targetFrame_; }
  void setClipFrame(const ui::Rect& r) { clipFrame_ = r; }
  const ui::Rect& clipFrame() const { return clipFrame_; }
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  ui::Rect targetFrame_, clipFrame_;
};

}  // namespace velmora
