#pragma once
// The picture heading a star's pages: a dark sky backdrop, a veil of coloured gas and the
// star as a disc with corona, chromosphere and spots, tinted after the star's colour and
// sized after its magnitude. The layers are bundle masks; their choice, angles and places
// come from a generator seeded with the colour value, one generator per picture, so one
// star always gets the same picture, whatever else runs meanwhile.
//
// Contents
//   starDiscSize(W, magnitude)       W at magnitude 0 or brighter, W/5 at 5 or fainter, rounded
//   starColorComponents(value, nv)   0xRRGGBB to 0..1 (top byte ignored); in night vision red
//                                    is the mean of the three, green and blue 0
//   StarPictureLayout / starPictureLayout   the draws in order: angles, backdrop and gas
//                                    origins, the centre (or the middle of the inset area
//                                    when centred), layer picture numbers 1..5, gas hue and
//                                    saturation
//   StarLayerImages                  the bundle masks, read on the main thread
//   composeStarPicture(...)          the bitmap (any thread)
//   StarImageView
//     setColor(value, magnitude, centred[, insets portrait, insets landscape])
//                                    nothing when a picture exists for the same colour and
//                                    magnitude; composes once the view has a non-empty frame
//     setFrame                       a new non-empty frame composes again once coloured
//     drawRect                       the finished picture only
// A composition finishing after a newer one was asked for is dropped. Main thread only,
// compositions aside.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace velmora {

double starDiscSize(double width, double magnitude);
graphics::Color starColorComponents(std::uint32_t value, bool nightVision);

struct StarPictureLayout {
  double discSize = 0;
  double alpha = 0, beta = 0;  // turns of the corona and chromosphere, and of the spots
  ui::Point backgroundOrigin, gasOrigin, centre;
  int background = 1, gas = 1, star = 1, spots = 1;  // picture numbers 1..5
  double gasHue = 0, gasSaturation = 0;
  ui::Rect starRect() const { return {centre.x - discSize / 2, centre.y - discSize / 2, discSize, discSize}; }
};
StarPictureLayout starPictureLayout(double width, double height, double magnitude, std::uint32_t key, bool centered,
                                    const graphics::EdgeInsets& insets);

struct StarLayerImages {
  std::array<std::shared_ptr<graphics::Image>, 5> background, gas, corona, chromo, spots;
  std::shared_ptr<graphics::Image> disk;
  static StarLayerImages fromBundle();
};

struct StarPictureInput {
  double width = 0, height = 0, scale = 1;
  std::uint32_t key = 0;
  double magnitude = 0;
  bool centered = false;
  bool nightVision = false;
  graphics::EdgeInsets insets;
};
std::shared_ptr<graphics::Image> composeStarPicture(const StarPictureInput& input, const StarLayerImages& layers);

class StarImageView : public ui::View {
 public:
  explicit StarImageView(ui::Rect frame = {});
  ~StarImageView() override;

  void setColor(std::uint32_t color, float magnitude, bool centered);
  void setColor(std::uint32_t color, float magnitude, bool centered, const graphics::EdgeInsets& portrait,
                const graphics::EdgeInsets& landscape);
  void setFrame(const ui::Rect& frame) override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  const std::shared_ptr<graphics::Image>& graphicsImage() const { return graphicsImage_; }
  graphics::Color color() const { return {red_, green_, blue_, 1}; }
  double hue() const { return hue_; }
  double saturation() const { return saturation_; }
  double brightness() const { return brightness_; }
  bool centered() const { return centered_; }
  bool nightVision() const { return nightVision_; }
  int rendersStarted() const { return rendersStarted_; }

 private:
  void createGraphicsImage();

  std::shared_ptr<graphics::Image> graphicsImage_;
  double red_ = 0, green_ = 0, blue_ = 0, hue_ = 0, saturation_ = 0, brightness_ = 0;
  std::uint32_t randomKey_ = 0;
  float magnitude_ = 0;
  bool centered_ = false;
  bool colorHasBeenSet_ = false;
  bool nightVision_;
  graphics::EdgeInsets edgeInsetsPortrait_, edgeInsetsLandscape_;
  int rendersStarted_ = 0;
  unsigned generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace velmora
