/*
 * Asks the photo-sharing manager for a picture of the band's object and fades it in, over or out
 * as answers come. setObject leads to a request by catalogue number, and requestInProgress_ holds
 * back a second one until a notice from the manager clears it. The band's height depends on
 * whether imageView_ is set, so a change between the two states needs a layout request to the
 * holder. Fades outlast the call that starts them: their blocks hold the view they change, and
 * completions check alive_ before touching the band.
 */
#include "detailviews/DeepSkyIllustrationDetailledView.h"

#include "detailviews/FullScreenImage.h"
#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"

namespace velmora {

// A number outside 1 to 4294967295 is passed over and the next catalogue tried, which also keeps
// the cast to unsigned from cutting it. An object with messier 0 and NGC 7000 gives {7000, "ngc"};
// one with messier 31 and NGC 224 gives {31, "messier"}.
std::optional<DeepSkyShareIdentifier> deepSkyShareIdentifier(const Value& object) {
  for (const auto& [key, kind] : {std::pair{"messier", "messier"}, std::pair{"NGC", "ngc"}, std::pair{"IC", "ic"}}) {
    const std::int64_t n = object[key].toInteger();
    if (n > 0 && n <= 0xFFFFFFFFLL) return DeepSkyShareIdentifier{static_cast<unsigned>(n), kind};
  }
  return std::nullopt;
}

// The manager is kept as a plain pointer and used again in the destructor, so one passed in has to
// outlive the band. Night vision is read once, here, and fixes the button's picture.
DeepSkyIllustrationDetailledView::DeepSkyIllustrationDetailledView(VelmoraShareContentManager* manager)
    : manager_(manager ? manager : &VelmoraShareContentManager::sharedManager()),
      button_(std::make_shared<ui::Button>(ui::Rect{0, 0, 30, 30})),
      isNightVision_(proxy_.nightVision()) {
  setClipsToBounds(true);
  setBackgroundColor(std::nullopt);
  button_->setBackgroundColor(std::nullopt);
  button_->setImage(menuImage(idiomImageName(isNightVision_ ? "plusButtonNightvision" : "plusButton")));
  button_->setHidden(true);
  button_->addTarget([this](ui::Control&) { buttonPressed(); }, ui::kTouchUpInside);
  addSubview(button_);
}

DeepSkyIllustrationDetailledView::~DeepSkyIllustrationDetailledView() { manager_->cancelRequestFor(this, true); }

void DeepSkyIllustrationDetailledView::setObject(const Value& object) {
  IllustrationDetailedView::setObject(object);
  requestImageFromVelmoraShare();
}

void DeepSkyIllustrationDetailledView::requestImageFromVelmoraShare() {
  button_->setHidden(true);
  if (imageView_) {
    // The animation holds the view itself, which therefore stays alive if removeImage drops
    // imageView_ meanwhile.
    auto shown = imageView_;
    ui::View::animate(0.3, [shown] { shown->setAlpha(0.3); });
  }
  if (object().isNull() || requestInProgress_) return;
  const auto identifier = deepSkyShareIdentifier(object());
  if (!identifier) return;
  // Set before the call, so that an answer given within it still leaves the flag cleared.
  requestInProgress_ = true;
  manager_->requestLargeDisplayImageByIdentifier(identifier->number, identifier->kind, this, 0);
}

float DeepSkyIllustrationDetailledView::neededHeight() const {
  return imageView_ ? proxy_.illustrationHeight() : proxy_.menuItemsMargin();
}

void DeepSkyIllustrationDetailledView::layoutSubviews() {
  IllustrationDetailedView::layoutSubviews();
  const double W = bounds().size.width, H = bounds().size.height, m = proxy_.menuItemsMargin();
  if (imageView_) imageView_->setFrame({0, 0, W, H - 2});
  // With W = 320 and m = 10 the button starts at x = 270 and ends 20 points short of the right
  // edge, 10 below the top.
  button_->setFrame({W - 2 * m - 30, m, 30, 30});
}

// Replaces the view outright; a null image just leaves the band empty. The holder is not asked for
// a layout here, so callers do that afterwards to make a new height count.
void DeepSkyIllustrationDetailledView::displayImage(const std::shared_ptr<graphics::Image>& image) {
  removeImage();
  if (!image) return;
  const double W = bounds().size.width, H = bounds().size.height;
  imageView_ = std::make_shared<NightVisionImageView>(ui::Rect{0, 0, W, H - 2});
  imageView_->setImage(image);
  imageView_->setClipsToBounds(true);
  illustration()->addSubview(imageView_);
  layoutSubviews();
  imageView_->setHidden(false);
  button_->setHidden(usedInShortView());
}

void DeepSkyIllustrationDetailledView::removeImage() {
  if (imageView_) imageView_->removeFromSuperview();
  imageView_.reset();
}

std::shared_ptr<ui::ViewController> DeepSkyIllustrationDetailledView::fullScreenContent() {
  auto page = std::make_shared<FullScreenImage>(manager_);
  page->setObject(object());
  return page;
}

void DeepSkyIllustrationDetailledView::cancelPendingInternetAccesses() { manager_->cancelRequestFor(this, false); }

void DeepSkyIllustrationDetailledView::touchesEnded(const ui::TouchSet&, const ui::Event&) { buttonPressed(); }

void DeepSkyIllustrationDetailledView::buttonPressed() {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsFullScreen(*this);
}

void DeepSkyIllustrationDetailledView::requestLayoutFromHolder() {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
}

// The photo spans the page's width at most, never more than the screen.
int DeepSkyIllustrationDetailledView::velmoraSharePictureSide() const { return ui::Screen::main().largestPixelSide(); }

void DeepSkyIllustrationDetailledView::velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& image,
                                                                        int, Kind) {
  requestInProgress_ = false;
  // Expires with the band's members: the completions below may run after the band has gone and
  // must not use its pointer then.
  std::weak_ptr<int> alive = alive_;
  if (image && !imageView_) {
    displayImage(image);
    requestLayoutFromHolder();
    return;
  }
  // Nothing shown and nothing given: the height stays that of the gap, so no layout is needed.
  if (!imageView_) return;
  auto old = imageView_;
  ui::View::animate(
      0.3, [old] { old->setAlpha(0); },
      [this, alive, image](bool) {
        if (alive.expired()) return;
        if (!image) {
          removeImage();
          requestLayoutFromHolder();
          return;
        }
        displayImage(image);
        auto shown = imageView_;
        shown->setAlpha(0);
        ui::View::animate(
            0.3, [shown] { shown->setAlpha(1); },
            [this, alive](bool) {
              if (!alive.expired()) requestLayoutFromHolder();
            });
      });
}

// Clearing the flag lets the next setObject send a request. A photograph already shown stays, as
// its removal happens only on an answer that provides an image or a null one.
void DeepSkyIllustrationDetailledView::velmoraShareManagerCancelsImage(int, Kind) {
  requestInProgress_ = false;
  setNeedsLayout();
}

void DeepSkyIllustrationDetailledView::velmoraShareManagerHasBrokenLinkImage(int, Kind) {
  requestInProgress_ = false;
  setNeedsLayout();
}

void DeepSkyIllustrationDetailledView::velmoraShareManagerProvidesImageDescriptor(const Value&, int) {
  requestInProgress_ = false;
}
void DeepSkyIllustrationDetailledView::velmoraShareManagerCancelsImageDescriptor(int) { requestInProgress_ = false; }
void DeepSkyIllustrationDetailledView::velmoraShareManagerStartsLoadingImage(int, Kind) { requestInProgress_ = false; }
void DeepSkyIllustrationDetailledView::velmoraShareManagerStartsLoadingDescriptor(int) { requestInProgress_ = false; }
void DeepSkyIllustrationDetailledView::velmoraShareManagerHasBrokenLinkDescriptor(int) { requestInProgress_ = false; }

}  // namespace velmora
