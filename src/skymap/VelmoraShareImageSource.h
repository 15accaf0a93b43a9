#pragma once
// Where the sky map's shared-photo overlay gets its photos: the photo-sharing client
// lives above the sky map, so the application installs it here.
//
//   VelmoraShareImageClient          what the overlay hears: the full-size photo when the
//                                    device has it, the photo's descriptor, the service's
//                                    cut extract with its placement, or a failure
//   VelmoraShareImageSource          asks for a photo cut to the map's view; withdraws a client
//   VelmoraShareImageSource::shared  the installed source (nullptr: no photos on the map)
//
// A client withdraws itself before it goes; nothing reaches it afterwards. Main thread only.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace velmora {

inline constexpr char kDisplayVelmorashareImageOnMap[] = "DISPLAY_VELMORASHARE_IMAGE_ON_MAP";
inline constexpr char kDssImageHasChanged[] = "DSSIMAGEHASCHANGED";

class VelmoraShareImageClient {
 public:
  virtual ~VelmoraShareImageClient() = default;
  virtual void velmoraShareImageProvided(const std::shared_ptr<graphics::Image>& photo) = 0;
  virtual void velmoraShareDescriptorProvided(const Value& descriptor) = 0;
  // The extract's JPEG file and its placement ("ra", "de", "fovRa", "fovDe", "angle" in
  // degrees, "flipVertical", "flipHorizontal", "credit").
  virtual void velmoraShareTextureProvided(const std::string& jpegPath, const Value& placement) = 0;
  // The photo or its descriptor cannot be had.
  virtual void velmoraShareImageFailed() = 0;
};

class VelmoraShareImageSource {
 public:
  virtual ~VelmoraShareImageSource() = default;
  // The photo for a view centred on (ra, de) of horizontal field fov, all in degrees; its
  // descriptor follows.
  virtual void requestTextureImage(const std::string& hash, VelmoraShareImageClient* client, double raDegrees,
                                   double deDegrees, double fovDegrees) = 0;
  virtual void cancelRequestsFor(VelmoraShareImageClient* client) = 0;

  static void setShared(VelmoraShareImageSource* source);
  static VelmoraShareImageSource* shared();
};

}  // namespace velmora
