#pragma once
// Shared by the photo-sharing tests: a loopback photo-sharing service that answers by
// script and query, test photos drawn with cairo, and the byte builders of its replies.
//
//   markedPhoto(w, h)        a photo (PNG bytes; images are read by signature) with its
//                            centre and four corners marked in their own colours
//   listRecord(hash, stamp)  one 52-byte record of the service's cache list
//   descriptorXml(dict)      a descriptor's property-list bytes
//   ShareService             the service: photos by hash, the cache list, the area list,
//                            the trace and the extract; every reply can be overridden by
//                            status; failFrom(n) answers 503 from the n-th request on
//   ShareSubscriber          a VelmoraShareContentSubscriber that records its reports
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "content/share/VelmoraShareContentManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Context.h"
#include "support/LoopbackHttpServer.h"

namespace velmora::testing {

// Corners: top-left red, top-right green, bottom-left blue, bottom-right yellow; the
// centre a white square of a tenth of the height; the rest dark grey.
inline std::string markedPhoto(int w, int h) {
  auto context = graphics::Context::create({double(w), double(h)});
  context->setFillColor(graphics::Color::rgba(0.2, 0.2, 0.2));
  context->fillRect({{0, 0}, {double(w), double(h)}});
  double m = std::max(2.0, h / 10.0);
  const struct {
    double x, y;
    graphics::Color c;
  } marks[] = {{0, 0, graphics::Color::rgba(1, 0, 0)},
               {w - m, 0, graphics::Color::rgba(0, 1, 0)},
               {0, h - m, graphics::Color::rgba(0, 0, 1)},
               {w - m, h - m, graphics::Color::rgba(1, 1, 0)},
               {w / 2.0 - m / 2, h / 2.0 - m / 2, graphics::Color::rgba(1, 1, 1)}};
  for (const auto& mark : marks) {
    context->setFillColor(mark.c);
    context->fillRect({{mark.x, mark.y}, {m, m}});
  }
  context->flush();
  auto png = context->image()->encodePNG();
  return std::string(png.begin(), png.end());
}

inline std::string listRecord(const std::string& hash, const std::string& stamp) {
  std::string record(52, '\0');
  record.replace(0, std::min<std::size_t>(hash.size(), 41), hash.substr(0, 41));
  record.replace(41, std::min<std::size_t>(stamp.size(), 10), stamp.substr(0, 10));
  return record;
}

inline std::string descriptorXml(const Value& descriptor) { return writeXmlPropertyList(descriptor).value(); }

struct SharePhotoFiles {
  std::string thumb, full, large, descriptor;
};

class ShareService {
 public:
  ShareService() {
    server_.server().Get(R"(/share/velmoraScripts/(.*))",
                         [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
    server_.start();
  }
  std::string base() const { return server_.url("/share"); }

  void setPhoto(const std::string& hash, SharePhotoFiles files) {
    std::lock_guard<std::mutex> lock(mutex_);
    photos_[hash] = std::move(files);
  }
  // Replies by script name ("velmora_getTraceForCache.php" ...) or by "<script>?<kind>".
  void setReply(const std::string& key, std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[key] = {std::move(body), status};
  }
  void failFrom(int nthRequest) { failFrom_ = nthRequest; }

  // Request targets (path and query) in the order they arrived.
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const auto& r : server_.received()) out.push_back(r.target);
    return out;
  }
  int countContaining(const std::string& text) const {
    int n = 0;
    for (const auto& t : targets()) n += t.find(text) != std::string::npos;
    return n;
  }

 private:
  void answer(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++seen_;
    if (failFrom_ > 0 && seen_ >= failFrom_) {
      res.status = 503;
      res.set_content("<html>busy</html>", "text/html");
      return;
    }
    std::string script = req.matches[1];
    std::string kind = req.has_param("kind") ? req.get_param_value("kind") : "";
    for (const std::string& key : {script + "?" + kind, script}) {
      auto it = replies_.find(key);
      if (it == replies_.end()) continue;
      res.status = it->second.second;
      res.set_content(it->second.first, "application/octet-stream");
      return;
    }
    std::string hash = req.has_param("photoHash") ? req.get_param_value("photoHash") : "";
    auto photo = photos_.find(hash);
    if (photo == photos_.end()) {
      res.status = 404;
      res.set_content("", "text/html");  // an empty error page
      return;
    }
    const SharePhotoFiles& f = photo->second;
    const std::string& body = script.find("Descriptor") != std::string::npos ? f.descriptor
                              : kind == "thumb"                              ? f.thumb
                              : kind == "displayLarge"                       ? f.large
                                                                             : f.full;
    res.set_content(body, "application/octet-stream");
  }

  mutable std::mutex mutex_;
  std::map<std::string, SharePhotoFiles> photos_;
  std::map<std::string, std::pair<std::string, int>> replies_;
  int seen_ = 0;
  int failFrom_ = 0;
  LoopbackHttpServer server_;  // last: its threads stop before the maps go
};

struct ShareSubscriber : VelmoraShareContentSubscriber {
  std::vector<std::string> events;  // "image 1", "descriptor", "broken 4", "list 3" ...
  std::vector<std::shared_ptr<graphics::Image>> images;
  std::vector<Value> descriptors;
  std::vector<std::vector<std::string>> lists;
  std::string texturePath;
  Value placement;
  int pictureSide = graphics::Image::kMaxShownSide;  // the largest side it shows a photo at

  void velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& image, int, Kind k) override {
    events.push_back("image " + std::to_string(int(k)));
    images.push_back(image);
  }
  void velmoraShareManagerProvidesImageDescriptor(const Value& d, int) override {
    events.push_back("descriptor");
    descriptors.push_back(d);
  }
  void velmoraShareManagerCancelsImage(int, Kind k) override { events.push_back("cancel " + std::to_string(int(k))); }
  void velmoraShareManagerCancelsImageDescriptor(int) override { events.push_back("cancel 4"); }
  void velmoraShareManagerHasBrokenLinkImage(int, Kind k) override {
    events.push_back("broken " + std::to_string(int(k)));
  }
  void velmoraShareManagerHasBrokenLinkDescriptor(int) override { events.push_back("broken 4"); }
  void velmoraShareUpdatesImageList(const std::vector<std::string>& hashes) override {
    events.push_back("list " + std::to_string(hashes.size()));
    lists.push_back(hashes);
  }
  void velmoraShareManagerStartsLoadingImageList() override { events.push_back("list loading"); }
  void velmoraShareManagerHasBrokenImageList() override { events.push_back("list broken"); }
  int velmoraSharePictureSide() const override { return pictureSide; }
  void velmoraShareManagerProvidesTexture(const std::string& path, const Value& p, int) override {
    events.push_back("texture");
    texturePath = path;
    placement = p;
  }
};

}  // namespace velmora::testing
