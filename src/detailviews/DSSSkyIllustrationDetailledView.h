#pragma once
// A band showing a sky-survey image of the sky around an object (a field of 0.3 degrees,
// square, as many pixels as the band is wide), fetched from the sky-survey image service
// and handed over through a file in the Caches folder. No page places it yet.
//
// Contents
//   skySurveyServer()               VELMORA_SKYSURVEY_SERVER, else this machine
//                                   (http://127.0.0.1:8702): nothing leaves the machine
//                                   unless a service is named
//   skySurveyScript(ra, de, fov, pixels)   the path and query (degrees, six decimals)
//   DSSSkyIllustrationDetailledView
//     setObject                     `rightAscension` and `declination` (radians) to degrees,
//                                   then requestImageForRa(ra, de, 0.3)
//     requestImageForRa             replaces a running transfer
//     displayImage                  the first image at once, later ones cross-faded (0.4 s)
//     cancelLoading                 stops the transfer; the band's destruction does too
// Only a whole answer with a success status, at most kMaximumReplyBytes long and readable
// as an image, is written (atomically, "dssImage.jpg") and shown; anything else is logged
// and leaves the file and the shown image as they were. Main thread only.
#include <cstddef>
#include <memory>
#include <string>

#include "detailviews/IllustrationDetailedView.h"

namespace velmora {

class URLConnection;
namespace ui {
class ImageView;
}

std::string skySurveyServer();
std::string skySurveyScript(double ra, double de, double fov, int pixels);

class DSSSkyIllustrationDetailledView : public IllustrationDetailedView {
 public:
  static constexpr std::size_t kMaximumReplyBytes = 8 * 1024 * 1024;
  static constexpr double kTimeoutSeconds = 60.0;

  DSSSkyIllustrationDetailledView();
  ~DSSSkyIllustrationDetailledView() override;

  void setObject(const Value& object) override;
  void requestImageForRa(double ra, double de, double fov);
  // Sets expectedImageType to 1 (JPEG) and gives the address of the request.
  std::string scriptForRa(double ra, double de, double fov);
  void cancelLoading();
  void layoutSubviews() override;
  void displayImage(const std::shared_ptr<graphics::Image>& image);

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  bool isLoading() const { return loading_; }
  int expectedImageType() const { return expectedImageType_; }
  // The hand-over file of the expected type in the Caches folder.
  std::string cacheFilePath() const;

 private:
  class Receiver;
  void finished(int status);
  void failed(const std::string& why);

  std::unique_ptr<Receiver> receiver_;
  std::unique_ptr<URLConnection> connection_;
  std::string receivedData_;
  int status_ = 0;
  bool loading_ = false;
  int expectedImageType_ = 1;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace velmora
