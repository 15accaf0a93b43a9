/*
 * Fetches a sky-survey picture of an object's surroundings and shows it, fading from the previous
 * one. setObject turns the place into a request, and the nested receiver gathers the reply in the
 * view's buffer until it finishes or fails. A finished reply must have a success status, decode as
 * an image and be written to the cache folder before it is displayed. One load runs at a time, and
 * the loading flag decides whether incoming data and completions still count.
 */
#include "detailviews/DSSSkyIllustrationDetailledView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/net/URLConnection.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {
// On this machine: nothing leaves it unless VELMORA_SKYSURVEY_SERVER names the service.
constexpr char kDefaultSkySurveyServer[] = "http://127.0.0.1:8702";
// The size of field that setObject asks for, sent as the script's "size" value.
constexpr double kFieldDegrees = 0.3;
}  // namespace

// An empty variable counts as unset. Trailing slashes are cut because requestImageForRa adds its
// own between server and script.
std::string skySurveyServer() {
  const char* env = std::getenv("VELMORA_SKYSURVEY_SERVER");
  std::string s = env && *env ? env : kDefaultSkySurveyServer;
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// Angles are in degrees and printed with six decimals, so a field of 0.3 becomes "size=0.300000".
// The buffer bounds the whole script to 255 characters.
std::string skySurveyScript(double ra, double de, double fov, int pixels) {
  char script[256];
  std::snprintf(script, sizeof script,
                "cgi-bin/images?Survey=digitized+sky+survey&position=%f,%f&Return=jpeg&Scaling=log&size=%f&pixels=%d"
                "&smooth=2",
                ra, de, fov, pixels);
  return script;
}

// Kept apart from the view so that the connection's callbacks stay out of its public interface.
// The view owns it, so the reference back remains valid for the receiver's lifetime.
class DSSSkyIllustrationDetailledView::Receiver : public URLConnectionDelegate {
 public:
  explicit Receiver(DSSSkyIllustrationDetailledView& owner) : owner_(owner) {}
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override {
    // Each response starts with an empty buffer, so bytes of an earlier one cannot mix into the
    // picture.
    owner_.receivedData_.clear();
    owner_.status_ = response.statusCode;
  }
  void connectionDidReceiveData(URLConnection& c, std::string_view data) override {
    // Drops data that still arrives after a failure or a cancel.
    if (!owner_.loading_) return;
    // Checked before appending, so the buffer never grows past the limit.
    if (owner_.receivedData_.size() + data.size() > kMaximumReplyBytes) {
      c.cancel();
      owner_.failed("reply beyond " + std::to_string(kMaximumReplyBytes) + " bytes");
      return;
    }
    owner_.receivedData_.append(data);
  }
  void connectionDidFinishLoading(URLConnection&) override { owner_.finished(owner_.status_); }
  void connectionDidFail(URLConnection&, const URLError& error) override { owner_.failed(error.message); }

 private:
  DSSSkyIllustrationDetailledView& owner_;
};

DSSSkyIllustrationDetailledView::DSSSkyIllustrationDetailledView() : receiver_(std::make_unique<Receiver>(*this)) {
  // The picture is scaled to fill and may extend beyond the bounds.
  setClipsToBounds(true);
}

// Stops the connection before the receiver it reports to is destroyed.
DSSSkyIllustrationDetailledView::~DSSSkyIllustrationDetailledView() { cancelLoading(); }

void DSSSkyIllustrationDetailledView::setObject(const Value& object) {
  IllustrationDetailedView::setObject(object);
  if (object.isNull()) return;
  debugLine("sky-survey picture asked for %s", object["name"].toString().c_str());
  // The object's angles are in radians, while the survey script takes degrees: π/2 becomes 90.
  constexpr double toDegrees = 180.0 / std::numbers::pi;
  requestImageForRa(object["rightAscension"].toDouble() * toDegrees, object["declination"].toDouble() * toDegrees,
                    kFieldDegrees);
}

// Also records the type as 1, which makes cacheFilePath choose the jpg name to match the jpeg the
// script requests. The pixel count is the view's current width, rounded: 319.6 gives 320.
std::string DSSSkyIllustrationDetailledView::scriptForRa(double ra, double de, double fov) {
  expectedImageType_ = 1;
  return skySurveyScript(ra, de, fov, static_cast<int>(std::lround(bounds().size.width)));
}

// One fixed name per type, so each new picture replaces the last one kept.
std::string DSSSkyIllustrationDetailledView::cacheFilePath() const {
  return Paths::caches() + (expectedImageType_ == 2 ? "/dssImage.png" : "/dssImage.jpg");
}

void DSSSkyIllustrationDetailledView::requestImageForRa(double ra, double de, double fov) {
  cancelLoading();
  URLRequest request(skySurveyServer() + "/" + scriptForRa(ra, de, fov), kTimeoutSeconds);
  // Bounded as it arrives, decoded: a compressed answer is stopped at the bound.
  request.maximumBodyBytes = kMaximumReplyBytes;
  // Set before the start, so that data delivered while start is still running would not be
  // dropped. It is taken back if no connection results.
  loading_ = true;
  status_ = 0;
  connection_ = URLConnection::start(std::move(request), receiver_.get());
  if (!connection_) loading_ = false;
}

void DSSSkyIllustrationDetailledView::cancelLoading() {
  if (connection_) connection_->cancel();
  connection_.reset();
  receivedData_.clear();
  receivedData_.shrink_to_fit();
  loading_ = false;
}

// Runs inside the connection's own callbacks, so the connection is cancelled but not released
// here; the next cancelLoading releases it.
void DSSSkyIllustrationDetailledView::failed(const std::string& why) {
  logLine("WARNING: sky-survey image not loaded: %s", why.c_str());
  if (connection_) connection_->cancel();
  loading_ = false;
  receivedData_.clear();
}

void DSSSkyIllustrationDetailledView::finished(int status) {
  if (!loading_) return;
  std::string body;
  // Swapping empties the shared buffer on every path out of this method.
  body.swap(receivedData_);
  loading_ = false;
  if (status < 200 || status >= 300) {
    logLine("WARNING: sky-survey image not loaded: HTTP status %d", status);
    return;
  }
  // Shown within the page, never larger than the screen.
  auto image = graphics::Image::decode(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), 1,
                                       ui::Screen::main().largestPixelSide());
  // Decoding comes before writing, so a reply that is not an image, such as an error page, does
  // not overwrite the kept file.
  if (!image) {
    logLine("WARNING: sky-survey image not loaded: the %zu-byte reply is not an image", body.size());
    return;
  }
  const std::string path = cacheFilePath();
  makeDirectories(Paths::caches());
  if (Status s = writeFileAtomically(path, body); !s) {
    logLine("WARNING: sky-survey image not kept in %s: %s", path.c_str(), s.error().c_str());
    return;
  }
  displayImage(image);
}

void DSSSkyIllustrationDetailledView::layoutSubviews() {
  if (imageView_) imageView_->setFrame(bounds());
}

void DSSSkyIllustrationDetailledView::displayImage(const std::shared_ptr<graphics::Image>& image) {
  if (!image) return;
  if (!imageView_) {
    imageView_ = std::make_shared<ui::ImageView>(image);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView_->setFrame(bounds());
    addSubview(imageView_);
    if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
    return;
  }
  auto old = imageView_;
  auto next = std::make_shared<ui::ImageView>(image);
  next->setContentMode(ui::ContentMode::ScaleAspectFill);
  next->setFrame(old->frame());
  next->setAlpha(0);
  addSubview(next);
  // Switched before the animation, so layout and any further picture work with the new view while
  // the old one fades out.
  imageView_ = next;
  // The completion may run after the view is gone, so it checks this token before using the view.
  // It holds the old image view itself and can remove it either way.
  std::weak_ptr<int> alive = alive_;
  ui::View::animate(
      0.4,
      [old, next] {
        next->setAlpha(1);
        old->setAlpha(0);
      },
      [this, alive, old](bool) {
        old->removeFromSuperview();
        if (!alive.expired() && detailedViewElementHolder())
          detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
      });
}

}  // namespace velmora
