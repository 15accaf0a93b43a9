// Answers of the photo-sharing service from untrusted bytes, read as property lists: a
// photo's descriptor (skymap/VelmoraShareExtract.h), cut to the map's view for a few
// views, and the placement of a photo extract (its centre and fields, as the sky map
// places it: catalogues/CatalogPlace.h). The cut rectangle lies inside the photo the
// descriptor describes, its placement is finite for finite values, and cutting it from
// a photo of another size than the descriptor says stays inside that photo.
#include <cmath>
#include <string_view>

#include "FuzzSupport.h"
#include "catalogues/CatalogPlace.h"
#include "platform/foundation/PropertyList.h"
#include "skymap/VelmoraShareExtract.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::shared_ptr<graphics::Image> photo = graphics::Image::create(48, 32);
  Result<Value> answer = parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!answer || !answer->isDictionary()) return 0;

  const ShareExtractInput photoPart = inputFromDescriptor(*answer);
  const bool finite = std::isfinite(photoPart.ra) && std::isfinite(photoPart.de) && std::isfinite(photoPart.angle);
  struct View {
    double ra, de, fov;
  };
  for (View view : {View{photoPart.ra, photoPart.de, 1.0}, View{83.8, -5.4, 60.0}, View{0.0, 89.99, 0.001},
                    View{359.9, -90.0, 200.0}}) {
    ShareExtractInput in = photoPart;
    in.eyeRa = view.ra;
    in.eyeDe = view.de;
    in.viewFov = view.fov;
    const ShareExtract extract = computeShareExtract(in);
    const graphics::Rect& r = extract.rect;
    if (r.isEmpty()) continue;
    fuzz::require(r.x() >= 0 && r.y() >= 0 && r.width() > 0 && r.height() > 0 && r.x() + r.width() <= in.width &&
                      r.y() + r.height() <= in.height,
                  "the cut rectangle lies inside the photo");
    if (finite && std::isfinite(view.ra))
      fuzz::require(std::isfinite(extract.ra) && std::isfinite(extract.de) && std::isfinite(extract.fovRa) &&
                        std::isfinite(extract.fovDe),
                    "a cut of finite values is placed at a finite place");
    if (std::shared_ptr<graphics::Image> cut = cutShareExtract(*photo, r))
      fuzz::require(cut->pixelWidth() == kShareExtractSide && cut->pixelHeight() == kShareExtractSide,
                    "a cut is a square of the extract's side");
  }

  // The placement of an extract: its centre, J2000 degrees, taken to the date's equator.
  const double ra = (*answer)["ra"].toDouble(0), de = (*answer)["de"].toDouble(0);
  const RaDec date = CatalogPlace::shared().toDate(ra * M_PI / 180, de * M_PI / 180);
  if (std::isfinite(ra) && std::isfinite(de) && std::fabs(de) <= 90)
    fuzz::require(std::isfinite(date.ra) && std::isfinite(date.de), "a finite placement stays finite");
  return 0;
}
