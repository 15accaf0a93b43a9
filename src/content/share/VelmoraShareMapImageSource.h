#pragma once
// The sky map's photo source over the content manager: each overlay client gets a
// subscriber of its own, which forwards the manager's reports and is withdrawn with it.
//
//   VelmoraShareMapImageSource::shared   the source the application installs
//                                        (VelmoraShareImageSource::setShared)
//
// The content manager is made at the first request, not when the source is installed.
// Main thread only.
#include <map>
#include <memory>

#include "skymap/VelmoraShareImageSource.h"

namespace velmora {

class VelmoraShareMapImageSource : public VelmoraShareImageSource {
 public:
  static VelmoraShareMapImageSource& shared();
  ~VelmoraShareMapImageSource() override;

  void requestTextureImage(const std::string& hash, VelmoraShareImageClient* client, double raDegrees, double deDegrees,
                           double fovDegrees) override;
  void cancelRequestsFor(VelmoraShareImageClient* client) override;

 private:
  class Forwarder;
  std::map<VelmoraShareImageClient*, std::unique_ptr<Forwarder>> forwarders_;
};

}  // namespace velmora
