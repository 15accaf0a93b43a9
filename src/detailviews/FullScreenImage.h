#pragma once
// The full-screen page of a deep-sky object's shared photograph: a spinner while the
// full-size photograph is asked for by catalogue number, then the photograph, fitted and
// centred (red in night vision), with a close button at the top right.
//
// Contents
//   setObject                      keeps the object and asks for its photograph. A new
//                                  object takes the old one's photograph off at once and
//                                  withdraws a request still running for it, so that the
//                                  old photograph never shows for the new object
//   loadView / layoutSubviews      photograph and spinner over the whole view, close button
//                                  40 x 40 at (W - 50, 10)
//   displayImage / removeImage     the photograph view, inserted under the close button
//   spinning                       the spinner runs while a photograph may still come: it
//                                  stops with the photograph, a cancel, a broken link, and
//                                  for an object without a Messier, NGC or IC number
//   noPhotoLabel                   "No photo available", centred, once no photograph can
//                                  come (no number, a cancel, a broken link) and none shows
//   closeButtonPressed             asks the menu to hide the page
//   cancelPendingInternetAccesses  withdraws the page's requests; so does its destruction
// Main thread only.
#include <memory>

#include "browser/CatalogsMenuContent.h"
#include "content/share/VelmoraShareContentManager.h"
#include "platform/foundation/Value.h"

namespace velmora {

class NightVisionImageView;
namespace ui {
class ActivityIndicator;
class Button;
class Label;
}  // namespace ui

class FullScreenImage : public CatalogsMenuContent, public VelmoraShareContentSubscriber {
 public:
  // The process's photo-sharing manager unless one is given (tests give their own).
  explicit FullScreenImage(VelmoraShareContentManager* manager = nullptr);
  ~FullScreenImage() override;

  void setObject(const Value& object);
  const Value& object() const { return object_; }
  void requestImageFromVelmoraShare();
  void loadView() override;
  void layoutSubviews() override;
  void displayImage(const std::shared_ptr<graphics::Image>& image);
  void removeImage();
  void cancelPendingInternetAccesses() override;
  void closeButtonPressed();

  bool velmoraShareRequestInProgress() const { return requestInProgress_; }
  bool spinning() const { return spinning_; }
  const std::shared_ptr<NightVisionImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ActivityIndicator>& activityIndicator() const { return activityIndicator_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::Label>& noPhotoLabel() const { return noPhotoLabel_; }

  void velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& image, int tag, Kind kind) override;
  int velmoraSharePictureSide() const override;
  void velmoraShareManagerCancelsImage(int tag, Kind kind) override;
  void velmoraShareManagerHasBrokenLinkImage(int tag, Kind kind) override;
  void velmoraShareManagerProvidesImageDescriptor(const Value& descriptor, int tag) override;
  void velmoraShareManagerCancelsImageDescriptor(int tag) override;
  void velmoraShareManagerStartsLoadingImage(int tag, Kind kind) override;
  void velmoraShareManagerStartsLoadingDescriptor(int tag) override;
  void velmoraShareManagerHasBrokenLinkDescriptor(int tag) override;

 private:
  void setSpinning(bool on);
  void refreshNoPhotoLabel();

  VelmoraShareContentManager* manager_;
  Value object_;
  bool requestInProgress_ = false;
  bool imageAwaited_ = false;  // the photograph of the present object may still come
  bool spinning_ = true;
  std::shared_ptr<NightVisionImageView> imageView_;
  std::shared_ptr<ui::ActivityIndicator> activityIndicator_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::Label> noPhotoLabel_;
};

}  // namespace velmora
