#pragma once
// The band heading a star's detail and short pages: a star picture (StarImageView) over
// the band's picture area, given the star's `starColor` (0xRRGGBB) and `magnitude`.
//
// Contents
//   refreshStarView   the page calls it once on screen: a new picture, placed at random
//                     (in a short page away from the menu's elastic edge)
//   setObject         a picture already there takes the new star, centred in a short page
//   setFrame          the picture follows the band's picture area
// Main thread only.
#include <memory>

#include "detailviews/IllustrationDetailedView.h"

namespace velmora {

class StarImageView;

class StarIllustrationDetailledView : public IllustrationDetailedView {
 public:
  StarIllustrationDetailledView();
  ~StarIllustrationDetailledView() override;

  void setObject(const Value& object) override;
  void setFrame(const ui::Rect& frame) override;
  void refreshStarView();
  const std::shared_ptr<StarImageView>& starImageView() const { return starImageView_; }

 private:
  void handValues(bool fromRefresh);
  std::shared_ptr<StarImageView> starImageView_;
};

}  // namespace velmora
