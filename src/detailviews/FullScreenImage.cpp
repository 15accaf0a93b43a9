/*
 * Asks manager_ for the photograph with the page itself as subscriber, and lets the answering
 * callbacks end the spinner and show the picture. setObject() may come before or after loadView():
 * what happens earlier is kept in spinning_ and imageView_, which loadView() applies once the
 * views exist. The label follows from the same two members, so a change to either must end in
 * refreshNoPhotoLabel().
 */
#include "detailviews/FullScreenImage.h"

#include "detailviews/DeepSkyIllustrationDetailledView.h"
#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace velmora {

// The manager is held as a plain pointer and is not owned. One passed in must outlive the page,
// since the destructor still calls it.
FullScreenImage::FullScreenImage(VelmoraShareContentManager* manager)
    : CatalogsMenuContent("FullScreenImage"),
      manager_(manager ? manager : &VelmoraShareContentManager::sharedManager()) {
  setHasBackButton(false);
  isLeftAligned_ = false;
}

FullScreenImage::~FullScreenImage() { manager_->cancelRequestFor(this, true); }

void FullScreenImage::setObject(const Value& object) {
  if (!object_.isNull() && object != object_) {
    // What was asked for the previous object must not land on this one.
    manager_->cancelRequestFor(this, false);
    // Without this reset the request below would return early, and the new object would not be
    // asked for.
    requestInProgress_ = false;
    removeImage();
  }
  object_ = object;
  requestImageFromVelmoraShare();
}

void FullScreenImage::requestImageFromVelmoraShare() {
  if (imageView_) {
    // The animation holds its own shared pointer, so the view stays alive even if removeImage()
    // drops the member meanwhile.
    auto shown = imageView_;
    ui::View::animate(0.3, [shown] { shown->setAlpha(0.3); });
  }
  if (object_.isNull() || requestInProgress_) return;
  const auto identifier = deepSkyShareIdentifier(object_);
  if (!identifier) {
    imageAwaited_ = false;
    setSpinning(false);
    return;
  }
  // The state is set before the manager is called. Should an answer arrive within that call,
  // setting it afterwards would start the spinner again after its end.
  requestInProgress_ = true;
  imageAwaited_ = true;
  setSpinning(true);
  manager_->requestFullImageByIdentifier(identifier->number, identifier->kind, this, 0);
}

void FullScreenImage::setSpinning(bool on) {
  spinning_ = on;
  refreshNoPhotoLabel();
  if (!activityIndicator_) return;
  if (on)
    activityIndicator_->startAnimating();
  else
    activityIndicator_->stopAnimating();
}

// A page that can get no photograph says so rather than staying plain black.
void FullScreenImage::refreshNoPhotoLabel() {
  if (noPhotoLabel_) noPhotoLabel_->setHidden(spinning_ || imageView_ != nullptr);
}

void FullScreenImage::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setAutoresizesSubviews(true);
  root->setBackgroundColor(graphics::Color::black());
  setView(root);
  activityIndicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
  activityIndicator_->setColor(proxy_.titleColor());
  activityIndicator_->setHidesWhenStopped(true);
  root->addSubview(activityIndicator_);
  noPhotoLabel_ = std::make_shared<ui::Label>();
  noPhotoLabel_->setText(localized("No photo available"));
  noPhotoLabel_->setTextColor(proxy_.titleColor());
  noPhotoLabel_->setTextAlignment(ui::TextAlignment::Center);
  noPhotoLabel_->setBackgroundColor(std::nullopt);
  root->addSubview(noPhotoLabel_);
  // Replays the state reached so far; spinning_ starts as true, so a page loaded before it has an
  // object shows the spinner.
  setSpinning(spinning_);
  closeButton_ = std::make_shared<ui::Button>();
  const bool pad = proxy_.isIPad(), night = proxy_.nightVision();
  closeButton_->setImage(menuImage(pad ? (night ? "closeButtonNightvisionIpad.png" : "closeButtonIpad.png")
                                       : (night ? "closeButtonNightvisionIphone.png" : "closeButtonIphone.png")));
  closeButton_->setBackgroundColor(std::nullopt);
  closeButton_->addTarget([this](ui::Control&) { closeButtonPressed(); }, ui::kTouchUpInside);
  root->addSubview(closeButton_);
  // A photograph that came before the view was loaded gets its place here, under the button so
  // that the button is not covered.
  if (imageView_) root->insertSubviewBelow(imageView_, closeButton_.get());
  layoutSubviews();
}

void FullScreenImage::layoutSubviews() {
  if (!isViewLoaded()) return;
  const ui::Rect b = view()->bounds();
  if (imageView_) imageView_->setFrame(b);
  activityIndicator_->setFrame(b);
  // In a view of 320 by 480 this gives x 20, y 225 and width 280; the button below gets x 270, ten
  // points from the right edge.
  noPhotoLabel_->setFrame({20, b.size.height / 2 - 15, b.size.width - 40, 30});
  refreshNoPhotoLabel();
  closeButton_->setFrame({b.size.width - 50, 10, 40, 40});
}

void FullScreenImage::displayImage(const std::shared_ptr<graphics::Image>& image) {
  removeImage();
  if (!image) return;
  const ui::Size s = isViewLoaded() ? view()->bounds().size : ui::Screen::main().bounds().size;
  // This frame is provisional: layoutSubviews() replaces it with the full bounds once the view is
  // loaded.
  imageView_ = std::make_shared<NightVisionImageView>(ui::Rect{0, 0, s.width, s.height - 2});
  imageView_->setImage(image);
  imageView_->setClipsToBounds(true);
  if (isViewLoaded()) view()->insertSubviewBelow(imageView_, closeButton_.get());
  layoutSubviews();
  imageView_->setHidden(false);
}

void FullScreenImage::removeImage() {
  if (imageView_) imageView_->removeFromSuperview();
  imageView_.reset();
  refreshNoPhotoLabel();
}

void FullScreenImage::cancelPendingInternetAccesses() { manager_->cancelRequestFor(this, false); }

void FullScreenImage::closeButtonPressed() {
  if (catalogsMenuContentManager()) catalogsMenuContentManager()->hideFullScreenView();
}

// The photo fills the screen, at most.
int FullScreenImage::velmoraSharePictureSide() const { return ui::Screen::main().largestPixelSide(); }

// Tag and kind are not looked at, so a picture is taken to belong to the present object; that is
// why setObject() withdraws the old request first. A null image stops the spinner and leaves a
// shown picture in place.
void FullScreenImage::velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& image, int, Kind) {
  requestInProgress_ = false;
  imageAwaited_ = false;
  setSpinning(false);
  if (image) displayImage(image);
}

// A photograph that will not come: the spinner stops, whatever was shown stays.
void FullScreenImage::velmoraShareManagerCancelsImage(int, Kind) {
  requestInProgress_ = false;
  imageAwaited_ = false;
  setSpinning(false);
  layoutSubviews();
}

void FullScreenImage::velmoraShareManagerHasBrokenLinkImage(int, Kind) {
  requestInProgress_ = false;
  imageAwaited_ = false;
  setSpinning(false);
  layoutSubviews();
}

void FullScreenImage::velmoraShareManagerProvidesImageDescriptor(const Value&, int) { requestInProgress_ = false; }
void FullScreenImage::velmoraShareManagerCancelsImageDescriptor(int) { requestInProgress_ = false; }
// Loading has only begun here, so the spinner is left running until a picture, a cancel or a
// broken link ends it.
void FullScreenImage::velmoraShareManagerStartsLoadingImage(int, Kind) { requestInProgress_ = false; }
void FullScreenImage::velmoraShareManagerStartsLoadingDescriptor(int) { requestInProgress_ = false; }
void FullScreenImage::velmoraShareManagerHasBrokenLinkDescriptor(int) { requestInProgress_ = false; }

}  // namespace velmora
