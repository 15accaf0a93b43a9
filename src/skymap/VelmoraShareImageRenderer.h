#pragma once
// A shared photo on the sky map: on DISPLAY_VELMORASHARE_IMAGE_ON_MAP {"imageHash"} it
// asks the photo source for the photo cut to the map's view; the service's extract comes
// with its placement, or the device's full-size photo and descriptor are cut here. The
// extract is drawn as a textured square in its place in the equatorial pass, and the map
// turns to it (MAP_SEARCH_REQUESTED).
//
// Contents
//   VelmoraShareImageRenderer
//     displayImageForHash     asks for a photo for the current view
//     drawVelmoraShareImage   the extract in the equatorial projection (red only at night)
//     displaysAnImage / clearDSSImage / setNightVision
//     imageRa ... imageAngle  the placement of the extract on the sky
//
// Photos carry J2000 places and the map draws the equator of date: the view's centre is
// taken back to J2000 to cut the photo, and the extract's centre is carried to date
// both where it is drawn and in the MAP_SEARCH_REQUESTED it posts. A photo or
// descriptor that cannot be had keeps the extract already shown. The photo is drawn as
// the cut reads it: north up and east left at angle 0, turned by its angle and mirrored
// by its flags, so that what shows on the sky is where the cut took it from.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/VelmoraShareImageSource.h"

namespace velmora {

class VelmoraShareImageRenderer : public OpenGLRenderer, public VelmoraShareImageClient {
 public:
  VelmoraShareImageRenderer();
  ~VelmoraShareImageRenderer() override;

  void displayImageForHash(const std::string& hash);
  void drawVelmoraShareImage();
  bool displaysAnImage() const { return texture_ != kNoShareTexture; }
  void clearDSSImage();
  void setNightVision(bool nightVision) { nightVision_ = nightVision; }
  bool nightVision() const { return nightVision_; }

  // The extract on the sky: centre of date (degrees), fields (radians), angle (degrees).
  float imageRa() const { return imageRa_; }
  float imageDe() const { return imageDe_; }
  float imageFovRa() const { return imageFovRa_; }
  float imageFovDe() const { return imageFovDe_; }
  float imageAngle() const { return imageAngle_; }
  bool flipV() const { return flipV_; }
  bool flipH() const { return flipH_; }
  const std::string& userCredit() const { return userCredit_; }
  const std::string& imageHash() const { return imageHash_; }

  // --- the photo source's reports ---
  void velmoraShareImageProvided(const std::shared_ptr<graphics::Image>& photo) override;
  void velmoraShareDescriptorProvided(const Value& descriptor) override;
  void velmoraShareTextureProvided(const std::string& jpegPath, const Value& placement) override;
  void velmoraShareImageFailed() override;

 private:
  static constexpr unsigned kNoShareTexture = 0xFFFFFFFFu;
  void computeImageExtract();
  void createTextureExtract(const graphics::Image& extract);
  void deleteTexture();
  void placeAndAnnounce(double raJ2000, double deJ2000, const char* changeNotification);

  float imageRa_ = 0, imageDe_ = 0, imageFovRa_ = 0, imageFovDe_ = 0, imageAngle_ = 0;
  bool flipV_ = true, flipH_ = true;
  bool nightVision_ = false;
  unsigned texture_ = kNoShareTexture;
  std::shared_ptr<graphics::Image> dssImage_;
  std::optional<Value> dssImageDescriptor_;
  std::string userCredit_;
  std::string imageHash_;
  ObserverToken displayToken_;
  ObserverToken nightVisionToken_;
};

}  // namespace velmora
