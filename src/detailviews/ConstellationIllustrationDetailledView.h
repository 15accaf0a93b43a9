#pragma once
// The band heading a constellation's pages: the constellation's artwork, fitted, over a
// star-field backdrop whose picture and placement come from a generator seeded with the
// constellation's `id`, so one constellation always gets the same backdrop.
//
// Contents
//   constellationArtworkName(abbreviation, nightVision)   "Artwork<ABBR>.png" (or its
//                                       "Nightvision" twin)
//   ConstellationBackdrop / constellationBackdrop(W, H, id)  backdrop origin and number 1..5
//   renderConstellationPicture(...)     the bitmap (any thread)
//   ConstellationImageView
//     setObject(object, centred[, insets])  nothing when a picture exists for the same `id`;
//                                       renders once it has a non-empty frame
//   ConstellationIllustrationDetailledView
//     refreshConstellationView          the page calls it once on screen
// A render finishing after a newer one was asked for is dropped. Main thread only,
// renders aside.
#include <memory>
#include <string>

#include "detailviews/IllustrationDetailedView.h"
#include "platform/graphics/Image.h"

namespace velmora {

std::string constellationArtworkName(const std::string& abbreviation, bool nightVision);

struct ConstellationBackdrop {
  ui::Point origin;
  int number = 1;
};
ConstellationBackdrop constellationBackdrop(double width, double height, int id);

std::shared_ptr<graphics::Image> renderConstellationPicture(double width, double height, double scale, int id,
                                                            bool nightVision,
                                                            const std::shared_ptr<graphics::Image>& backdrop,
                                                            const std::shared_ptr<graphics::Image>& artwork);

class ConstellationImageView : public ui::View {
 public:
  explicit ConstellationImageView(ui::Rect frame = {});
  ~ConstellationImageView() override;

  void setObject(const Value& object, bool centered);
  void setObject(const Value& object, bool centered, const graphics::EdgeInsets& insets);
  void setFrame(const ui::Rect& frame) override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  const std::shared_ptr<graphics::Image>& graphicsImage() const { return graphicsImage_; }
  const std::string& imageName() const { return imageName_; }
  int objectIndex() const { return objectIndex_; }
  int rendersStarted() const { return rendersStarted_; }

 private:
  void createGraphicsImage();

  std::shared_ptr<graphics::Image> graphicsImage_;
  bool centered_ = false;
  bool objectHasBeenSet_ = false;
  bool nightVision_;
  graphics::EdgeInsets edgeInsets_;
  int objectIndex_ = 0;
  std::string imageName_;
  int rendersStarted_ = 0;
  unsigned generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class ConstellationIllustrationDetailledView : public IllustrationDetailedView {
 public:
  ConstellationIllustrationDetailledView();
  ~ConstellationIllustrationDetailledView() override;

  void setObject(const Value& object) override;
  void setFrame(const ui::Rect& frame) override;
  void refreshConstellationView();
  const std::shared_ptr<ConstellationImageView>& constellationImageView() const { return constellationImageView_; }

 private:
  void handObject();
  std::shared_ptr<ConstellationImageView> constellationImageView_;
};

}  // namespace velmora
