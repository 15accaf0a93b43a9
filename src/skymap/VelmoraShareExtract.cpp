#include "skymap/VelmoraShareExtract.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/Context.h"

namespace velmora {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// cos(89.94°): closer to a pole a right ascension step no longer scales with the
// declination's cosine (it would divide by zero at the pole itself).
constexpr double kSmallestCosine = 1e-3;

double raInTurn(double ra) {
  ra = std::fmod(ra, 360.0);
  return ra < 0 ? ra + 360.0 : ra;
}

// The difference a - b of two right ascensions the short way round, in (-180, 180].
double raDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

double squaredDistance(graphics::Point p, double x, double y) { return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y); }

}  // namespace

ShareExtractInput inputFromDescriptor(const Value& d) {
  ShareExtractInput in;
  in.width = d["imageWidth"].toDouble(0);
  in.height = d["imageHeight"].toDouble(0);
  in.fovH = d["fovH"].toDouble(0);
  in.fovV = d["fovV"].toDouble(0);
  in.ra = d["ra"].toDouble(0);
  in.de = d["de"].toDouble(0);
  in.angle = d["angle"].toDouble(0);
  in.flipV = d["flippedVertical"].toBool(false);
  in.flipH = d["flippedHorizontal"].toBool(false);
  return in;
}

graphics::Point nearestPointOnSegment(double x, double y, double p0x, double p0y, double p1x, double p1y) {
  const double dx = p1x - p0x, dy = p1y - p0y, length2 = dx * dx + dy * dy;
  // A segment without length (an extract exactly as wide as the photo) is its end point.
  if (length2 <= 0) return {p1x, p1y};
  double t = std::clamp(((x - p0x) * dx + (y - p0y) * dy) / length2, 0.0, 1.0);
  return {p0x + t * dx, p0y + t * dy};
}

ShareExtract computeShareExtract(const ShareExtractInput& in) {
  ShareExtract out;
  const double W = in.width, H = in.height;
  if (!(W > 0 && H > 0 && in.fovH > 0 && in.fovV > 0 && std::isfinite(W * H * in.fovH * in.fovV))) return out;
  const double a0 = raInTurn(in.ra), ae = raInTurn(in.eyeRa);
  const double cA = std::cos(in.angle * kRadiansPerDegree), sA = std::sin(in.angle * kRadiansPerDegree);
  double c = std::cos(in.de * kRadiansPerDegree);
  if (std::abs(c) < kSmallestCosine) c = kSmallestCosine;
  if (in.flipH) c = -c;
  const double s = in.flipV ? -1.0 : 1.0;

  // 1. The view's centre in photo pixels.
  const double dAlpha = raDifference(a0, ae), dDelta = in.de - in.eyeDe;
  const double X = c * (cA * dAlpha + sA * dDelta), Y = s * (cA * dDelta - sA * dAlpha);
  const double xc = W / 2 + X * W / in.fovH, yc = H / 2 + Y * H / in.fovV;
  // 2. The extract's side: the view's width at the photo's scale.
  const double v = W * std::max(0.0, in.viewFov) / in.fovH, h = v / 2;
  // 3. Its centre, kept where the whole square fits when it can.
  double cx = xc, cy = yc;
  if (!(xc > h && xc < W - h && yc > h && yc < H - h)) {
    const graphics::Point candidates[] = {
        nearestPointOnSegment(xc, yc, h, h, W - h, h),          // top
        nearestPointOnSegment(xc, yc, W - h, h, W - h, H - h),  // right
        nearestPointOnSegment(xc, yc, W - h, H - h, h, H - h),  // bottom
        nearestPointOnSegment(xc, yc, h, H - h, h, h),          // left
    };
    graphics::Point best = candidates[0];
    for (const auto& p : candidates)
      if (squaredDistance(p, xc, yc) < squaredDistance(best, xc, yc)) best = p;
    cx = best.x;
    cy = best.y;
  }
  // 4. The rectangle, inside the photo.
  const double left = std::max(0.0, cx - h), right = std::min(cx + h, W);
  const double top = std::max(0.0, cy - h), bottom = std::min(cy + h, H);
  out.rect = graphics::Rect(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
  // 6. Where the rectangle's centre lies on the sky (step 1 backwards).
  const double dx = (left + right) / 2 - W / 2, dy = (top + bottom) / 2 - H / 2;
  const double u = (in.fovH / W) * dx / c, w = (in.fovV / H) * dy / s;
  out.ra = raInTurn(a0 - cA * u + sA * w);
  out.de = in.de - sA * u - cA * w;
  out.fovRa = in.fovH * (right - left) / W * kRadiansPerDegree;
  out.fovDe = in.fovV * (bottom - top) / H * kRadiansPerDegree;
  out.angle = in.angle;
  return out;
}

std::shared_ptr<graphics::Image> cutShareExtract(const graphics::Image& photo, const graphics::Rect& rect) {
  if (!(rect.width() > 0 && rect.height() > 0)) return nullptr;
  auto context = graphics::Context::create({double(kShareExtractSide), double(kShareExtractSide)});
  const double sx = kShareExtractSide / rect.width(), sy = kShareExtractSide / rect.height();
  context->clipToRect({0, 0, double(kShareExtractSide), double(kShareExtractSide)});
  // The rectangle is in the photo's own pixels, as its descriptor gives its size: a photo
  // decoded smaller than that keeps it as its size in points.
  context->drawImage(photo, {-rect.x() * sx, -rect.y() * sy, photo.size().width * sx, photo.size().height * sy});
  context->flush();
  return context->image();
}

}  // namespace velmora
