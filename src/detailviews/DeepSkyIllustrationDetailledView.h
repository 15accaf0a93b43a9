#pragma once
// The band heading a deep-sky object's pages: the photograph users of the photo-sharing
// service published for it, asked for by catalogue number (Messier first, then NGC, then
// IC); a thin gap until a photograph comes. Touching it (or its "+" button, detail pages
// only) opens the photograph full screen.
//
// Contents
//   deepSkyShareIdentifier(object)   the number and kind ("messier", "ngc", "ic") asked
//                                    for; none for an object without such a number
//   DeepSkyIllustrationDetailledView
//     setObject                      dims a shown photograph and asks for the new one, unless
//                                    a request is still outstanding
//     neededHeight                   illustrationHeight with a photograph, else menuItemsMargin
//     displayImage / removeImage     the photograph view, aspect-filled, clipped
//     fullScreenContent              a FullScreenImage of the band's object
//     cancelPendingInternetAccesses  withdraws the band's requests; so does its destruction,
//                                    so that no answer reaches a band that has gone
//     photo answers                  a first photograph grows the band and asks the page for a
//                                    layout; a later one cross-fades; none fades the old out
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "content/share/VelmoraShareContentManager.h"
#include "detailviews/IllustrationDetailedView.h"

namespace velmora {

class NightVisionImageView;
namespace ui {
class Button;
}

struct DeepSkyShareIdentifier {
  unsigned number = 0;
  std::string kind;
};
std::optional<DeepSkyShareIdentifier> deepSkyShareIdentifier(const Value& object);

class DeepSkyIllustrationDetailledView : public IllustrationDetailedView, public VelmoraShareContentSubscriber {
 public:
  // The process's photo-sharing manager unless one is given (tests give their own).
  explicit DeepSkyIllustrationDetailledView(VelmoraShareContentManager* manager = nullptr);
  ~DeepSkyIllustrationDetailledView() override;

  void setObject(const Value& object) override;
  void requestImageFromVelmoraShare();
  float neededHeight() const override;
  void layoutSubviews() override;
  void displayImage(const std::shared_ptr<graphics::Image>& image);
  void removeImage();
  std::shared_ptr<ui::ViewController> fullScreenContent() override;
  void cancelPendingInternetAccesses() override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void buttonPressed();

  bool velmoraShareRequestInProgress() const { return requestInProgress_; }
  const std::shared_ptr<NightVisionImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }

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
  void requestLayoutFromHolder();

  VelmoraShareContentManager* manager_;
  bool requestInProgress_ = false;
  std::shared_ptr<NightVisionImageView> imageView_;
  std::shared_ptr<ui::Button> button_;
  bool isNightVision_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace velmora
