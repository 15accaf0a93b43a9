#pragma once
// The Moon bands: the Moon's own page shows it in its present phase; a lunar-feature page
// shows it turned so that the feature sits in the middle of the band, ringed at its size,
// with its name and the words "Far side".
//
// Contents
//   MoonIllustrationDetailledView          refreshMoonView (the page calls it once on
//                                          screen): a new picture, square of side H - 20
//                                          centred, given the object's `phase`, near face
//   MoonElementLayout / moonElementLayout  the lunar-feature geometry: Moon picture shifted
//                                          by the feature's orthographic offset, the disc
//                                          inside it, the ring of the feature's diameter
//   MoonElementIllustrationDetailledView   setPhase, then refreshMoonView; setObject moves
//                                          the picture, ring and name; every later frame
//                                          change builds the picture again
// Main thread only.
#include <memory>

#include "detailviews/IllustrationDetailedView.h"

namespace velmora {

class MoonImageView;
class MoonElementOverlay;
namespace ui {
class Label;
}

class MoonIllustrationDetailledView : public IllustrationDetailedView {
 public:
  MoonIllustrationDetailledView();
  void setObject(const Value& object) override;
  void layoutSubviews() override;
  void refreshMoonView();
  const std::shared_ptr<MoonImageView>& moonImageView() const { return moonImageView_; }

 private:
  ui::Rect pictureFrame() const;
  std::shared_ptr<MoonImageView> moonImageView_;
};

struct MoonElementLayout {
  ui::Rect moonImageFrame, clipFrame, targetFrame, labelFrame, hiddenFaceLabelFrame;
};
// S: the picture area's height less 20; band: the band's frame size; latitude and
// longitude in degrees, diameter in kilometres.
MoonElementLayout moonElementLayout(double S, ui::Size band, double latitude, double longitude, double diameter,
                                    bool hiddenFace);

class MoonElementIllustrationDetailledView : public IllustrationDetailedView {
 public:
  MoonElementIllustrationDetailledView();
  ~MoonElementIllustrationDetailledView() override;

  void setPhase(float phase) { phase_ = phase; }
  float phase() const { return phase_; }
  void setObject(const Value& object) override;
  void setFrame(const ui::Rect& frame) override;
  void layoutSubviews() override;
  void refreshMoonView();

  const std::shared_ptr<MoonImageView>& moonImageView() const { return moonImageView_; }
  const std::shared_ptr<MoonElementOverlay>& moonElementOverlay() const { return overlay_; }
  const MoonElementLayout& layout() const { return layout_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<ui::Label>& hiddenFaceLabel() const { return hiddenFaceLabel_; }

 private:
  bool computeLayoutParameters();
  void placeOverlay();

  std::shared_ptr<MoonImageView> moonImageView_;
  std::shared_ptr<MoonElementOverlay> overlay_;
  std::shared_ptr<ui::Label> label_, hiddenFaceLabel_;
  MoonElementLayout layout_;
  float phase_ = 0;
};

}  // namespace velmora
