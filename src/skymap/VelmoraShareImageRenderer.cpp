/*
 * Puts one shared photo on the sky as a textured square. A hash arriving by notification becomes a
 * request to the installed source, and the answer takes one of two routes: a photo and a
 * descriptor, held until both are there and then cut here, or a ready JPEG with its placement.
 * Both routes upload a texture and end in placeAndAnnounce, which stores the centre of date that
 * drawing reads and asks the map to turn there. Uploading, deleting and drawing need a current GL
 * context.
 */
#include "skymap/VelmoraShareImageRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "catalogues/CatalogPlace.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GLContext.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/Skyview.h"
#include "skymap/VelmoraShareExtract.h"

namespace velmora {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// On the plane x = 1, tangent to the unit sphere at (1, 0, 0), where +y is east and +z
// north. The photo's first row is its top and its first column its left: north up and
// east left, as the device's cut reads the photo (its x grows westwards, its y southwards).
constexpr GLfloat kShareSkySquare[] = {1, -1, -1, 1, -1, 1, 1, 1, 1, 1, -1, -1, 1, 1, 1, 1, 1, -1};
// Paired in order with the vertices above, u = (1 - y) / 2 and v = (1 - z) / 2: the corner y = -1,
// z = -1 (west, south) takes (1, 1), the last column of the last row, and y = 1, z = 1 takes (0,
// 0), the first pixel uploaded.
constexpr GLfloat kShareTextureCoordinates[] = {1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1};

// Returned by reference so that setShared and shared work on the same pointer. Nothing here
// deletes the source: whoever installs it keeps it alive, or installs nullptr before it goes.
VelmoraShareImageSource*& sharedSource() {
  static VelmoraShareImageSource* source = nullptr;
  return source;
}

// A texture of the image's own size, linear filtering; 0xFFFFFFFF when GL refuses it.
unsigned uploadImage(const graphics::Image& image) {
  // The value returned equals kNoShareTexture, so a refused upload reads as no image in
  // displaysAnImage and in drawing.
  if (!graphics::GLContext::current()) return 0xFFFFFFFFu;
  const int w = image.pixelWidth(), h = image.pixelHeight();
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    logLine("VelmoraShare: a photo of %d x %d pixels exceeds the GL limit of %d", w, h, int(maxSide));
    return 0xFFFFFFFFu;
  }
  // The width is widened before multiplying, so the product is not computed in int. Bytes are
  // written out in the order GL_RGBA reads them, whatever the machine's byte order: 0xFF102030
  // becomes 10 20 30 FF.
  std::vector<std::uint8_t> bytes(std::size_t(w) * h * 4);
  std::uint8_t* out = bytes.data();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];  // premultiplied 0xAARRGGBB
      *out++ = std::uint8_t(p >> 16);
      *out++ = std::uint8_t(p >> 8);
      *out++ = std::uint8_t(p);
      *out++ = std::uint8_t(p >> 24);
    }
  }
  // GL keeps an error flag until it is read; one left by earlier drawing would make the check
  // after glTexImage2D reject a good upload.
  while (glGetError() != GL_NO_ERROR) {}
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // GL's default minifying filter reads mipmaps. Only level 0 is uploaded, so without this line
  // the texture would be incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0xFFFFFFFFu;
  }
  return name;
}

}  // namespace

void VelmoraShareImageSource::setShared(VelmoraShareImageSource* source) { sharedSource() = source; }
VelmoraShareImageSource* VelmoraShareImageSource::shared() { return sharedSource(); }

VelmoraShareImageRenderer::VelmoraShareImageRenderer() {
  SettingsManager& settings = settingsManager();
  nightVision_ = settings.boolForKey(kNightVisionKey);
  nightVisionToken_ = settings.addObserver(kNightVisionKey, nullptr, [this](const Notification&) {
    nightVision_ = settingsManager().boolForKey(kNightVisionKey);
  });
  displayToken_ = NotificationCenter::defaultCenter().addObserver(
      kDisplayVelmorashareImageOnMap, nullptr,
      [this](const Notification& n) { displayImageForHash(n.userInfo["imageHash"].toString()); });
}

VelmoraShareImageRenderer::~VelmoraShareImageRenderer() {
  // Dropped before the cancel, so that no notification can start a new request for an object on
  // its way out.
  displayToken_.reset();
  if (auto* source = VelmoraShareImageSource::shared()) source->cancelRequestsFor(this);
  deleteTexture();
}

void VelmoraShareImageRenderer::displayImageForHash(const std::string& hash) {
  // Both halves go before the new request, so that a new photo is never paired with the previous
  // descriptor.
  dssImage_.reset();
  dssImageDescriptor_.reset();
  imageHash_ = hash;
  auto* source = VelmoraShareImageSource::shared();
  if (!source) {
    logLine("VelmoraShare: no photo source; photo %s not shown", hash.c_str());
    return;
  }
  // The view's centre of date, taken back to the photos' J2000 places.
  const RaDec eye = projectionManager().eyeViewEq();
  const RaDec eye2000 = CatalogPlace::shared().toJ2000(eye.ra, eye.de);
  source->cancelRequestsFor(this);  // an earlier photo's answers must not land on this one
  source->requestTextureImage(hash, this, eye2000.ra * kDegreesPerRadian, eye2000.de * kDegreesPerRadian,
                              projectionManager().fovh() * kDegreesPerRadian);
}

void VelmoraShareImageRenderer::velmoraShareImageProvided(const std::shared_ptr<graphics::Image>& photo) {
  // The two halves may come in either order; whichever comes second starts the cut. Both stay held
  // afterwards, so a further delivery of either cuts again for the view of that moment.
  dssImage_ = photo;
  if (dssImage_ && dssImageDescriptor_) computeImageExtract();
}

void VelmoraShareImageRenderer::velmoraShareDescriptorProvided(const Value& descriptor) {
  dssImageDescriptor_ = descriptor;
  if (dssImage_ && dssImageDescriptor_) computeImageExtract();
}

void VelmoraShareImageRenderer::velmoraShareImageFailed() {
  dssImage_.reset();
  dssImageDescriptor_.reset();
}

void VelmoraShareImageRenderer::velmoraShareTextureProvided(const std::string& jpegPath, const Value& placement) {
  deleteTexture();
  // The extract spans the view's field at most: it is never drawn larger than the screen,
  // nor made a texture larger than GL takes (a picture is kept under twice the side asked).
  int shownSide = ui::Screen::main().largestPixelSide();
  if (graphics::GLContext::current()) {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // With a limit of 4096 and a screen side of 2732 this asks for 2048, and the picture stays
    // under 4096. The test above keeps the side from becoming 0 when the query gives nothing.
    if (maxSide > 1) shownSide = std::min(shownSide, int(maxSide) / 2);
  }
  auto image = graphics::Image::load(jpegPath, 1, shownSide);
  if (!image) {
    logLine("OGLObjectManager loadTexture: Error %s is not valid", jpegPath.c_str());
    return;
  }
  texture_ = uploadImage(*image);
  // The placement's fields come in degrees and are kept in radians, as drawing scales by them; the
  // angle stays in degrees for glRotatef.
  imageFovRa_ = float(placement["fovRa"].toDouble(0) / kDegreesPerRadian);
  imageFovDe_ = float(placement["fovDe"].toDouble(0) / kDegreesPerRadian);
  imageAngle_ = float(placement["angle"].toDouble(0));
  flipV_ = placement["flipVertical"].toBool(false);
  flipH_ = placement["flipHorizontal"].toBool(false);
  userCredit_ = placement["credit"].toString();
  placeAndAnnounce(placement["ra"].toDouble(0), placement["de"].toDouble(0), kVelmorashareImageHasChangedOnMap);
}

// Needs both dssImage_ and dssImageDescriptor_, which it dereferences untested; its two callers
// check them.
void VelmoraShareImageRenderer::computeImageExtract() {
  const Value& d = *dssImageDescriptor_;
  ShareExtractInput in = inputFromDescriptor(d);
  flipV_ = in.flipV;
  flipH_ = in.flipH;
  userCredit_ = d["userCredit"].toString();
  // Read again rather than kept from the request, since the view may have moved while the photo
  // was on its way.
  const RaDec eye = projectionManager().eyeViewEq();
  const RaDec eye2000 = CatalogPlace::shared().toJ2000(eye.ra, eye.de);
  in.eyeRa = eye2000.ra * kDegreesPerRadian;
  in.eyeDe = eye2000.de * kDegreesPerRadian;
  in.viewFov = projectionManager().fovh() * kDegreesPerRadian;
  ShareExtract extract = computeShareExtract(in);
  auto cut = cutShareExtract(*dssImage_, extract.rect);
  if (!cut) {
    logLine("VelmoraShare: photo %s has no size or field in its descriptor; not shown", imageHash_.c_str());
    return;
  }
  createTextureExtract(*cut);
  imageFovRa_ = float(extract.fovRa);
  imageFovDe_ = float(extract.fovDe);
  imageAngle_ = float(extract.angle);
  placeAndAnnounce(extract.ra, extract.de, kDssImageHasChanged);
}

void VelmoraShareImageRenderer::createTextureExtract(const graphics::Image& extract) {
  deleteTexture();
  texture_ = uploadImage(extract);
  // Posted before the new placement is stored; placeAndAnnounce posts the same name again once it
  // is.
  NotificationCenter::defaultCenter().post(kDssImageHasChanged);
}

// Takes degrees. The centre of date is kept in degrees for glRotatef but posted in radians: a
// right ascension of 180 is stored as 180 and sent as 3.14159.
void VelmoraShareImageRenderer::placeAndAnnounce(double raJ2000, double deJ2000, const char* changeNotification) {
  const RaDec date = CatalogPlace::shared().toDate(raJ2000 / kDegreesPerRadian, deJ2000 / kDegreesPerRadian);
  imageRa_ = float(date.ra * kDegreesPerRadian);
  imageDe_ = float(date.de * kDegreesPerRadian);
  canBeRendered_ = true;
  auto& center = NotificationCenter::defaultCenter();
  center.post(changeNotification);
  center.post(kMapSearchRequested, nullptr,
              Value(Value::Dictionary{{"searchedObject", Value(Value::Dictionary{})},
                                      {"rightAscension", Value(double(date.ra))},
                                      {"declination", Value(double(date.de))},
                                      {"distance", Value(0)}}));
  needsRendering();
}

void VelmoraShareImageRenderer::clearDSSImage() {
  deleteTexture();
  userCredit_.clear();
}

void VelmoraShareImageRenderer::deleteTexture() {
  if (texture_ != kNoShareTexture && graphics::GLContext::current()) {
    GLuint name = texture_;
    glDeleteTextures(1, &name);
  }
  // Forgotten even without a context, so a stale name is never bound later; a second call finds
  // nothing to delete.
  texture_ = kNoShareTexture;
}

// Expects the equatorial frame in the model-view matrix and GL_VERTEX_ARRAY already enabled, as
// only the texture coordinate array is switched on here.
void VelmoraShareImageRenderer::drawVelmoraShareImage() {
  if (!canBeRendered_ || texture_ == kNoShareTexture) return;
  if (nightVision_)
    glColor4f(1, 0, 0, 1);
  else
    glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Modulating by pure red keeps only the red channel: a texel (200, 150, 100) shows as (200, 0,
  // 0).
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, nightVision_ ? GL_MODULATE : GL_REPLACE);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, kShareSkySquare);
  glTexCoordPointer(2, GL_FLOAT, 0, kShareTextureCoordinates);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // GL applies the last call first: the square is scaled, turned by its angle, raised to its
  // declination, then swung to its right ascension. The axis -y makes a positive declination carry
  // +x towards +z, north.
  glRotatef(imageRa_, 0, 0, 1);
  glRotatef(imageDe_, 0, -1, 0);
  // The photo turned by its angle in the sense the cut measures it (west towards south),
  // mirrored first when the photo is.
  glRotatef(imageAngle_, 1, 0, 0);
  // The square is 2 wide, hence the halves: a field of 0.2 radians spans y from -0.1 to 0.1 on the
  // tangent plane.
  glScalef(1, (flipH_ ? -1.0f : 1.0f) * imageFovRa_ / 2, (flipV_ ? -1.0f : 1.0f) * imageFovDe_ / 2);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glPopMatrix();
  restoreOpenGLFlags();
}

}  // namespace velmora
