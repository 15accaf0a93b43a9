/*
 * Adapts the content manager's subscriber callbacks to the smaller client interface of the map. A
 * request finds or makes the client's forwarder and hands it to the manager as the subscriber; the
 * replies come back through it to the client. The forwarder keeps a plain client pointer, so a
 * client must call cancelRequestsFor before it goes away.
 */
#include "content/share/VelmoraShareMapImageSource.h"

#include "content/share/VelmoraShareContentManager.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

// Cancellations and broken links, of an image or of a descriptor, all reach the client as the same
// image failure, so it cannot tell them apart.
class VelmoraShareMapImageSource::Forwarder : public VelmoraShareContentSubscriber {
 public:
  explicit Forwarder(VelmoraShareImageClient* client) : client_(client) {}
  void velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& image, int, Kind) override {
    client_->velmoraShareImageProvided(image);
  }
  void velmoraShareManagerProvidesImageDescriptor(const Value& descriptor, int) override {
    client_->velmoraShareDescriptorProvided(descriptor);
  }
  void velmoraShareManagerProvidesTexture(const std::string& path, const Value& placement, int) override {
    client_->velmoraShareTextureProvided(path, placement);
  }
  void velmoraShareManagerCancelsImage(int, Kind) override { client_->velmoraShareImageFailed(); }
  void velmoraShareManagerCancelsImageDescriptor(int) override { client_->velmoraShareImageFailed(); }
  void velmoraShareManagerHasBrokenLinkImage(int, Kind) override { client_->velmoraShareImageFailed(); }
  void velmoraShareManagerHasBrokenLinkDescriptor(int) override { client_->velmoraShareImageFailed(); }

 private:
  VelmoraShareImageClient* client_;
};

VelmoraShareMapImageSource& VelmoraShareMapImageSource::shared() {
  static std::atomic<VelmoraShareMapImageSource*> source{nullptr};
  return SharedInstances::obtain(source, [] { return new VelmoraShareMapImageSource(); });
}

VelmoraShareMapImageSource::~VelmoraShareMapImageSource() {
  for (auto& [client, forwarder] : forwarders_)
    VelmoraShareContentManager::sharedManager().cancelRequestFor(forwarder.get(), true);
}

void VelmoraShareMapImageSource::requestTextureImage(const std::string& hash, VelmoraShareImageClient* client,
                                                     double raDegrees, double deDegrees, double fovDegrees) {
  // A new client gets an empty pointer here, filled on the next line; later requests of the same
  // client reuse its forwarder.
  auto& forwarder = forwarders_[client];
  if (!forwarder) forwarder = std::make_unique<Forwarder>(client);
  VelmoraShareContentManager::sharedManager().requestTextureImage(hash, forwarder.get(), 0, raDegrees, deDegrees,
                                                                  fovDegrees);
}

void VelmoraShareMapImageSource::cancelRequestsFor(VelmoraShareImageClient* client) {
  auto it = forwarders_.find(client);
  if (it == forwarders_.end()) return;
  // Withdrawn first, because the erase below destroys the forwarder whose plain pointer the
  // manager was given.
  VelmoraShareContentManager::sharedManager().cancelRequestFor(it->second.get(), true);
  forwarders_.erase(it);
}

}  // namespace velmora
