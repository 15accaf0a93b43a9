/*
 * Lays out a picture band in one of two forms, chosen by a flag that is read at layout time. The
 * short form shows the picture at full size with at most one gradient mask over it, picked by the
 * screen's orientation; the other form hides both masks and draws a line under the picture. Each
 * pass sets the hidden state of the line and of both masks, so a band can change form or
 * orientation without keeping parts of the earlier one.
 */
#include "detailviews/IllustrationDetailedView.h"

#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/ui/Screen.h"

namespace velmora {

IllustrationDetailedView::IllustrationDetailedView()
    : illustration_(std::make_shared<ui::View>()),
      verticalGradient_(std::make_shared<ColoredImageView>()),
      horizontalGradient_(std::make_shared<ColoredImageView>()),
      bottomLineView_(std::make_shared<ui::View>()) {
  addSubview(illustration_);
  verticalGradient_->setImage(menuImage("catalogFileMaskVerticalIpad.png"));
  verticalGradient_->setColor(proxy_.backgroundColor2());
  addSubview(verticalGradient_);
  horizontalGradient_->setImage(menuImage("catalogFileMaskHorizontalIpad.png"));
  horizontalGradient_->setColor(proxy_.backgroundColor2());
  addSubview(horizontalGradient_);
  bottomLineView_->setBackgroundColor(proxy_.baseColor());
  addSubview(bottomLineView_);
}

IllustrationDetailedView::~IllustrationDetailedView() = default;

float IllustrationDetailedView::neededHeight() const { return proxy_.illustrationHeight(); }

void IllustrationDetailedView::layoutSubviews() { layoutBand(); }

void IllustrationDetailedView::layoutBand() {
  if (usedInShortView_) {
    const ui::Size size = proxy_.shortIllustrationSize();
    bottomLineView_->setHidden(true);
    illustration_->setFrame({0, 0, size.width, size.height});
    // Called directly so that the picture's own subviews follow the new frame in this same pass.
    illustration_->layoutSubviews();
    const bool landscape = ui::isLandscape(ui::Screen::main().orientation());
    horizontalGradient_->setHidden(!hasGradient_ || !landscape);
    verticalGradient_->setHidden(!hasGradient_ || landscape);
    if (hasGradient_ && landscape) horizontalGradient_->setFrame({0, size.height - 40, 400, 40});
    if (hasGradient_ && !landscape) verticalGradient_->setFrame({0, 0, 40, 370});
    return;
  }
  const ui::Size size = proxy_.illustrationSize();
  bottomLineView_->setHidden(false);
  bottomLineView_->setFrame({0, size.height - 2, size.width, 2});
  verticalGradient_->setHidden(true);
  horizontalGradient_->setHidden(true);
  // The picture ends where the line begins: in a band 200 points high it takes 198 and the line
  // covers 198 to 200.
  illustration_->setFrame({0, 0, size.width, size.height - 2});
  illustration_->layoutSubviews();
}

}  // namespace velmora
