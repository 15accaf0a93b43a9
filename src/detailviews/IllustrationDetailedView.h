#pragma once
// The picture band that heads an object page or a short page: a plain `illustration`
// view (added first, so that whatever the band adds later lies above the picture), two
// gradient masks for short pages and a 2-point bottom line for detail pages. Its kinds
// place their picture inside `illustration`.
//
// Contents
//   IllustrationDetailedView
//     neededHeight             the look's illustrationHeight
//     layoutSubviews           short view: the look's shortIllustrationSize, no line, one
//                              mask along the bottom (landscape, 400 x 40) or the left
//                              (portrait, 40 x 370) when hasGradient; detail page: the
//                              look's illustrationSize, picture 2 points short of the band
//     usedInShortView / hasGradient   set by the short pages before the band is shown
//     cancelPendingInternetAccesses   nothing here; the bands that download stop them
// Main thread only.
#include <memory>

#include "detailviews/DetailedViewElement.h"

namespace velmora {

class ColoredImageView;

class IllustrationDetailedView : public DetailedViewElement {
 public:
  IllustrationDetailedView();
  ~IllustrationDetailedView() override;

  float neededHeight() const override;
  void layoutSubviews() override;

  bool usedInShortView() const { return usedInShortView_; }
  void setUsedInShortView(bool on) { usedInShortView_ = on; }
  bool hasGradient() const { return hasGradient_; }
  void setHasGradient(bool on) { hasGradient_ = on; }

  const std::shared_ptr<ui::View>& illustration() const { return illustration_; }
  const std::shared_ptr<ColoredImageView>& verticalGradient() const { return verticalGradient_; }
  const std::shared_ptr<ColoredImageView>& horizontalGradient() const { return horizontalGradient_; }
  const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }

 protected:
  // The band's own frame and the picture area laid out, without asking the kind.
  void layoutBand();

 private:
  std::shared_ptr<ui::View> illustration_;
  std::shared_ptr<ColoredImageView> verticalGradient_, horizontalGradient_;
  std::shared_ptr<ui::View> bottomLineView_;
  bool usedInShortView_ = false;
  bool hasGradient_ = false;
};

}  // namespace velmora
