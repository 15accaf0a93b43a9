#pragma once
// 2D drawing into a bitmap image (the views' drawings, text and graph pictures,
// texture pictures of the GL layers). User space is in points, origin at the top
// left, y downward; the image's scale maps points to pixels.
//
// Contents
//   BlendMode, LineCap, LineJoin, FillRule, Gradient
//   Context::forImage / create      a context on an image (the image keeps the pixels)
//   state                           save, restore, transforms, colours, line style, alpha, blend mode
//   paths                           moveTo ... closePath, rectangles, ellipses, arcs, addPath
//   painting                        fillPath, strokePath, fillRect, strokeRect, clearRect
//   clipping                        clip to the path, to a rectangle, to an image's alpha (mask)
//   gradients                       linear and radial, with the before-start/after-end extensions
//   images                          drawImage into a rectangle (stretched)
//   text                            drawText in a rectangle or at a point, with TextLayout
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/Text.h"

typedef struct _cairo cairo_t;

namespace velmora::graphics {

// The usual compositing modes, numbered as drawing code commonly numbers them
// (destination-in = 22). Plus-darker has no cairo operator and is written out.
enum class BlendMode {
  Normal = 0,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  SoftLight,
  HardLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
  Clear,
  Copy,
  SourceIn,
  SourceOut,
  SourceAtop,
  DestinationOver,
  DestinationIn,
  DestinationOut,
  DestinationAtop,
  XOR,
  PlusDarker,
  PlusLighter
};
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };

struct Gradient {
  struct Stop {
    double location;  // 0..1
    graphics::Color color;
  };
  std::vector<Stop> stops;
  static Gradient between(graphics::Color a, graphics::Color b) { return {{{0, a}, {1, b}}}; }
};
enum GradientOptions { kDrawsBeforeStart = 1, kDrawsAfterEnd = 2 };

class Context {
 public:
  // A context drawing into `image`; user space covers image->size() points.
  static std::unique_ptr<Context> forImage(std::shared_ptr<Image> image);
  // A context on a new transparent image of `size` points at `scale` pixels a point;
  // nullptr when the size is empty or too large.
  static std::unique_ptr<Context> create(Size size, double scale = 1);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  const std::shared_ptr<Image>& image() const { return image_; }
  Size size() const { return image_->size(); }
  void flush();  // pixels visible in image() (drawing calls flush as they end)

  // --- state ---------------------------------------------------------------
  void save();
  void restore();
  void translate(double x, double y);
  void scale(double sx, double sy);
  void rotate(double radians);  // positive turns +x toward +y
  void concat(const AffineTransform& t);
  AffineTransform ctm() const;  // user space to points of the image

  void setFillColor(graphics::Color c);
  void setStrokeColor(graphics::Color c);
  void setLineWidth(double w);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setLineDash(double phase, const std::vector<double>& lengths);
  void setAlpha(double a);  // global alpha applied to every painting
  void setBlendMode(BlendMode mode);
  void setShouldAntialias(bool on);

  // Paintings up to the matching end are composed off to the side and then painted
  // as one with `alpha` (and the state's blend mode and masks).
  void beginTransparencyLayer(double alpha = 1);
  void endTransparencyLayer();

  // --- paths (the current path is consumed by fill, stroke and clip) ------------
  void beginPath();
  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point c1, Point c2, Point end);
  void quadCurveTo(Point c, Point end);
  // Arc around `center` from `startAngle` to `endAngle` (radians, 0 along +x, growing toward +y);
  // `clockwise` as seen on screen (y downward) goes the growing-angle way.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void addRect(const Rect& r);
  void addEllipseInRect(const Rect& r);
  void addRoundedRect(const Rect& r, double radius);
  void addPath(const Path& path);
  void closePath();

  // --- painting ------------------------------------------------------------
  void fillPath(FillRule rule = FillRule::NonZero);
  void strokePath();
  void fillRect(const Rect& r);
  void strokeRect(const Rect& r);
  void clearRect(const Rect& r);  // transparent pixels, whatever the blend mode
  void fillEllipseInRect(const Rect& r);
  void strokeEllipseInRect(const Rect& r);
  void strokeLineSegments(const std::vector<Point>& pairs);  // points taken two by two

  // --- clipping (kept until the matching restore) ------------------------------
  void clip(FillRule rule = FillRule::NonZero);  // to the current path
  void clipToRect(const Rect& r);
  // Later paintings keep only what lies inside `r` where `mask` is opaque (by its alpha).
  void clipToMask(const Rect& r, std::shared_ptr<const Image> mask);
  Rect clipBoundingBox() const;

  // --- gradients (fill the clip area) ------------------------------------------
  void drawLinearGradient(const Gradient& g, Point start, Point end, int options = 0);
  void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius,
                          int options = 0);

  // --- images ----------------------------------------------------------------
  void drawImage(const Image& image, const Rect& r);
  // An image at its own size (points: its pixels over its scale) with its top-left corner
  // at `origin`, which may fall between pixels: nothing beyond its pixels is drawn, so no
  // clip is made (a cheap draw for the many small sprites of a picture drawn anew often,
  // made at the context's scale).
  void drawSprite(const Image& image, Point origin);

  // --- text --------------------------------------------------------------------
  // Lays the text out in the rectangle's width (lines beyond its height are still drawn
  // unless clipped) and draws it from the rectangle's top; returns the laid-out size.
  Size drawText(const AttributedString& text, const Rect& r, int maxLines = 0);
  // One unwrapped block whose top-left corner is `p`.
  Size drawText(const AttributedString& text, Point p);
  // Draws a prepared layout with its top-left corner at `p` (width alignment as laid out).
  void drawLayout(const TextLayout& layout, Point p);

 private:
  struct Mask {
    std::shared_ptr<const Image> image;
    Rect rect;
    AffineTransform ctm;
  };
  struct State {
    graphics::Color fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    std::vector<Mask> masks;
  };

  Context(std::shared_ptr<Image> image);
  // Runs `draw` (which paints with the given source alpha) under the blend mode, masks and
  // global alpha of the state.
  void composite(const std::function<void(cairo_t*)>& draw);
  void plusDarkerFrom(void* groupPattern);

  std::shared_ptr<Image> image_;
  void* surface_ = nullptr;  // cairo_surface_t over image_'s pixels
  cairo_t* cr_ = nullptr;
  std::vector<State> states_{State{}};
  std::vector<double> layers_;  // alphas of the open transparency layers
};

}  // namespace velmora::graphics
