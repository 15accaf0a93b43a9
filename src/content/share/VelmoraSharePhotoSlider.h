#pragma once
// The strip of round thumbnails of the shared photos of the sky area the map shows.
//
// Contents
//   VelmoraShareSliderContainer   the menu container's strip: showSlider makes a slider for
//                                 the map's view and slides it up (0.3 s); hideSlider slides it
//                                 down and lets it go; touches pass through while hidden
//   VelmoraSharePhotoSlider       the list of the area's photos (local, then merged with the
//                                 service's), its status (pending, no photo, clear, no service
//                                 set, service not reached: the last two said in words on a
//                                 dark backing, the last with a try-again button), the close
//                                 button; a picked photo posts
//                                 DISPLAY_VELMORASHARE_IMAGE_ON_MAP {"imageHash"} and, once
//                                 its descriptor comes, DISPLAY_OBJECT_INFOVIEW {"kind",
//                                 "object", "imageHash"}
//   VelmoraSharePhotoCell         one round thumbnail with the photo's name; a reused cell
//                                 withdraws its requests, so an earlier photo's thumbnail never
//                                 lands on it
//   noPhotoSignImage              the no-photo sign: the bundle's, else drawn here
//
// The list is made once, when the slider is shown; moving the map leaves it as it is.
// In portrait the table turns by 270° so that its rows run along the strip, and the
// cells' names turn back by 90°. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/share/VelmoraShareContentManager.h"
#include "menus/ColoredImageView.h"
#include "menus/PhotoSliderContainer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

inline constexpr char kDisplayObjectInfoView[] = "DISPLAY_OBJECT_INFOVIEW";
inline constexpr char kVelmoraSharePhotoCellId[] = "VelmoraSharePhotoCell_ID";

std::shared_ptr<graphics::Image> noPhotoSignImage(bool iPad);

class VelmoraSharePhotoCell : public ui::TableViewCell, public VelmoraShareContentSubscriber {
 public:
  explicit VelmoraSharePhotoCell(VelmoraShareContentManager& manager);
  ~VelmoraSharePhotoCell() override;

  void setImageHash(const std::string& hash);
  const std::string& imageHash() const { return imageHash_; }
  const std::shared_ptr<graphics::Image>& image() const { return image_; }
  ui::Label& nameLabel() const { return *nameLabel_; }
  bool requestInProgress() const { return requestInProgress_; }

  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  void velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& image, int, Kind) override;
  void velmoraShareManagerProvidesImageDescriptor(const Value& descriptor, int) override;
  void velmoraShareManagerCancelsImage(int, Kind) override;
  void velmoraShareManagerHasBrokenLinkImage(int, Kind) override;

 private:
  VelmoraShareContentManager& manager_;
  std::shared_ptr<graphics::Image> image_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ActivityIndicator> activityIndicator_;
  std::string imageHash_;
  bool nightVision_ = false;
  bool requestInProgress_ = false;
};

class VelmoraSharePhotoSlider : public ui::View,
                                public VelmoraShareContentSubscriber,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  // NoService and ServiceFailed: the service's list could not be had and the device has
  // no photo of the area; the strip says why instead of spinning.
  enum class Status { Clear, Pending, NoImage, NoService, ServiceFailed };

  explicit VelmoraSharePhotoSlider(VelmoraShareContentManager& manager);
  ~VelmoraSharePhotoSlider() override;

  // The point and field of view in radians.
  void refreshListFor(RaDec point, float fov);
  Status status() const { return status_; }
  const std::vector<std::string>& imageList() const { return imageList_; }
  const std::string& touchedImageHash() const { return touchedImageHash_; }
  ui::TableView& tableView() const { return *tableView_; }
  ui::Button& closeButton() const { return *closeButton_; }
  ColoredImageView& statusImage() const { return *statusImage_; }
  ui::Label& statusLabel() const { return *statusLabel_; }
  const ui::ActivityIndicator& activityIndicator() const { return *activityIndicator_; }
  // Asks for the area's list again; shown when the service could not be reached.
  ui::Button& retryButton() const { return *retryButton_; }

  void layoutSubviews() override;

  // --- table ---
  int numberOfRowsInSection(ui::TableView&, int) override { return int(imageList_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  // --- content manager ---
  void velmoraShareUpdatesImageList(const std::vector<std::string>& hashes) override;
  void velmoraShareManagerStartsLoadingImageList() override;
  void velmoraShareManagerHasBrokenImageList() override;
  void velmoraShareManagerProvidesImageDescriptor(const Value& descriptor, int) override;
  void velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>&, int, Kind) override;
  void velmoraShareManagerCancelsImage(int, Kind) override;
  void velmoraShareManagerHasBrokenLinkImage(int, Kind) override;

 private:
  void setStatus(Status status);

  VelmoraShareContentManager& manager_;
  bool webListHasBeenRequested_ = false;
  RaDec point_{};
  float fov_ = 0;
  std::vector<std::string> imageList_;
  std::string touchedImageHash_;
  Status status_ = Status::Clear;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ActivityIndicator> activityIndicator_;
  std::shared_ptr<ColoredImageView> statusImage_;
  std::shared_ptr<ui::View> statusBacking_;
  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::Button> retryButton_;
  std::shared_ptr<ui::Button> closeButton_;
};

class VelmoraShareSliderContainer : public PhotoSliderContainer {
 public:
  static constexpr double kSlideDuration = 0.3;  // seconds

  // The shared content manager unless one is given (tests).
  explicit VelmoraShareSliderContainer(ui::Rect frame = {}, VelmoraShareContentManager* manager = nullptr);

  void showSlider() override;
  void hideSlider() override;
  bool sliderIsHidden() const override { return isHidden_; }
  VelmoraSharePhotoSlider* slider() const { return slider_.get(); }

  void layoutSubviews() override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;

 private:
  void hiddenLayout();
  void visibleLayout();
  VelmoraShareContentManager& manager() const;

  VelmoraShareContentManager* manager_;
  bool isHidden_ = true;
  std::shared_ptr<VelmoraSharePhotoSlider> slider_;
};

}  // namespace velmora
