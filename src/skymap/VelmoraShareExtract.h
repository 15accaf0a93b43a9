#pragma once
// The part of a shared photo that the sky map shows when the device has the photo: the
// square of the map's view at the photo's scale, kept inside the photo, and where that
// square lies on the sky.
//
// Contents
//   ShareExtractInput        the photo's size, fields, centre, angle and flips (from its
//                            descriptor) and the map's view
//   ShareExtract             the rectangle in photo pixels and its placement on the sky
//   inputFromDescriptor      the photo's part of the input from a descriptor
//   computeShareExtract      rectangle and placement
//   nearestPointOnSegment    the point of a segment nearest to a point
//   cutShareExtract          the rectangle scaled into a 256 x 256 premultiplied RGBA image
//
// Angles in degrees unless named otherwise; pixels with the origin at the photo's
// top-left corner. Right ascension differences are taken the short way round, so a
// photo astride right ascension 0 is cut where the view is; at a celestial pole, where
// right ascension means nothing, the scale across it is bounded instead of infinite.
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace velmora {

inline constexpr int kShareExtractSide = 256;

struct ShareExtractInput {
  double width = 0, height = 0;  // the full-size photo, pixels
  double fovH = 0, fovV = 0;     // its fields across and down, degrees
  double ra = 0, de = 0;         // its centre, degrees
  double angle = 0;              // its orientation on the sky, degrees
  bool flipV = false, flipH = false;
  double eyeRa = 0, eyeDe = 0;  // the view's centre, degrees
  double viewFov = 0;           // the view's horizontal field, degrees
};

struct ShareExtract {
  graphics::Rect rect;          // in photo pixels
  double ra = 0, de = 0;        // centre of the extract, degrees
  double fovRa = 0, fovDe = 0;  // its fields, radians
  double angle = 0;             // degrees
};

// "imageWidth", "imageHeight", "fovH", "fovV", "ra", "de", "angle", "flippedVertical",
// "flippedHorizontal"; absent keys count as 0 (flags as no).
ShareExtractInput inputFromDescriptor(const Value& descriptor);
// nullopt-like: an empty rectangle when the photo has no size or no field.
ShareExtract computeShareExtract(const ShareExtractInput& in);
graphics::Point nearestPointOnSegment(double x, double y, double p0x, double p0y, double p1x, double p1y);
// nullptr when the rectangle is empty.
std::shared_ptr<graphics::Image> cutShareExtract(const graphics::Image& photo, const graphics::Rect& rect);

}  // namespace velmora
