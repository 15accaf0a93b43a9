/*
 * Shows a star's picture in the band and keeps it in step with the band's object and size. Only
 * refreshStarView creates the picture; setObject and setFrame adjust one that exists, so before
 * the first refresh they change the band alone.
 */
#include "detailviews/StarIllustrationDetailledView.h"

#include "detailviews/StarImageView.h"
#include "menus/MenuAppearanceProxy.h"

namespace velmora {

StarIllustrationDetailledView::StarIllustrationDetailledView() { setBackgroundColor(graphics::Color::black()); }

StarIllustrationDetailledView::~StarIllustrationDetailledView() = default;

// Needs an existing picture, which both callers ensure. On a detail page fromRefresh makes no
// difference; in a short page it selects the margins, taken from the menu's sizes: with e 100 and
// h 40, e - h / 2 is 80.
void StarIllustrationDetailledView::handValues(bool fromRefresh) {
  const Value& o = object();
  const auto color = static_cast<std::uint32_t>(o["starColor"].toInteger());
  const auto magnitude = static_cast<float>(o["magnitude"].toDouble());
  if (!usedInShortView()) {
    starImageView_->setColor(color, magnitude, false);
    return;
  }
  const double e = proxy_.elastiticyLength(), h = proxy_.menuHandleHeight();
  if (fromRefresh)
    starImageView_->setColor(color, magnitude, false, {0, 20, e - h / 2, 0}, {0, 0, 20, e});
  else
    starImageView_->setColor(color, magnitude, true, {0, 0, e, 0}, {0, 0, 0, e});
}

void StarIllustrationDetailledView::setObject(const Value& object) {
  IllustrationDetailedView::setObject(object);
  if (starImageView_ && !object.isNull()) handValues(false);
}

void StarIllustrationDetailledView::setFrame(const ui::Rect& f) {
  IllustrationDetailedView::setFrame(f);
  layoutBand();
  if (starImageView_)
    starImageView_->setFrame({0, 0, illustration()->bounds().size.width, illustration()->bounds().size.height});
}

void StarIllustrationDetailledView::refreshStarView() {
  // The old picture leaves its parent view before the pointer is dropped, so pictures do not pile
  // up. Without an object the band stays empty.
  if (starImageView_) starImageView_->removeFromSuperview();
  starImageView_.reset();
  if (object().isNull()) return;
  starImageView_ = std::make_shared<StarImageView>(
      ui::Rect{0, 0, illustration()->bounds().size.width, illustration()->bounds().size.height});
  illustration()->addSubview(starImageView_);
  handValues(true);
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
}

}  // namespace velmora
