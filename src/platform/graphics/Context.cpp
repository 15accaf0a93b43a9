/*
 * Draws shapes, gradients, images and text through cairo straight into the pixels of a shared
 * image. Path calls build up cairo's current path; a painting call then hands a small drawing
 * function to composite(), which runs it at once under the state's blend mode and masks. State
 * lives in two stacks that must move together: cairo's own holds transform, clip and line style,
 * while states_ holds colours, alpha, blend mode and masks. Saves and restores, and the begin and
 * end of transparency layers, therefore have to be paired.
 */
#include "platform/graphics/Context.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/graphics/internal/TextLayoutImpl.h"

namespace velmora::graphics {

namespace {

// The switch names its cases without a default; the return after it serves values that match no
// enumerator, such as a cast integer, and paints them normally.
cairo_operator_t operatorFor(BlendMode m) {
  switch (m) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::XOR: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
    case BlendMode::PlusDarker: return CAIRO_OPERATOR_OVER;  // written out in composite()
  }
  return CAIRO_OPERATOR_OVER;
}

// Operators that would also change pixels outside the painted shape; our paintings
// touch only their own shape, so these are confined to it.
bool unbounded(BlendMode m) {
  return m == BlendMode::Copy || m == BlendMode::SourceIn || m == BlendMode::SourceOut ||
         m == BlendMode::DestinationIn || m == BlendMode::DestinationAtop;
}

// The surface borrows the image's pixels without copying them, so the image must outlive it and
// the caller must destroy it. Cairo takes a non-const pointer even for surfaces that are only read
// as a source.
cairo_surface_t* surfaceOver(const Image& image) {
  return cairo_image_surface_create_for_data(const_cast<unsigned char*>(image.data()), CAIRO_FORMAT_ARGB32,
                                             image.pixelWidth(), image.pixelHeight(), image.stride());
}

// Cairo takes straight components here and premultiplies them itself. The two alphas multiply: a
// colour at 0.5 under a state alpha of 0.5 paints at 0.25.
void setSource(cairo_t* cr, const Color& c, double alpha) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

}  // namespace

Context::Context(std::shared_ptr<Image> image) : image_(std::move(image)) {
  auto* s = surfaceOver(*image_);
  surface_ = s;
  cr_ = cairo_create(s);
  // From here on user space is in points: at scale 2 a 10 point line covers 20 pixels. Every later
  // transform stacks on this one.
  cairo_scale(cr_, image_->scale(), image_->scale());
  cairo_set_line_width(cr_, 1);
}

// The surface goes before image_, which is released only after this body, so the pixels are still
// there for the flush.
Context::~Context() {
  cairo_destroy(cr_);
  cairo_surface_flush(static_cast<cairo_surface_t*>(surface_));
  cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
}

std::unique_ptr<Context> Context::forImage(std::shared_ptr<Image> image) {
  if (!image) return nullptr;
  return std::unique_ptr<Context>(new Context(std::move(image)));
}

// Rounds partial pixels up, so 10.2 points at scale 2 give 21 pixels. The 1e-6 absorbs
// floating-point noise: 100 points at 1.1 come to 110.00000000000001, which must give 110 pixels
// and not 111. A null image passes through forImage as a null context.
std::unique_ptr<Context> Context::create(Size size, double scale) {
  if (scale <= 0) scale = 1;
  auto image =
      Image::create(int(std::ceil(size.width * scale - 1e-6)), int(std::ceil(size.height * scale - 1e-6)), scale);
  return forImage(std::move(image));
}

void Context::flush() { cairo_surface_flush(static_cast<cairo_surface_t*>(surface_)); }

// --- state -------------------------------------------------------------------

void Context::save() {
  cairo_save(cr_);
  // The copy takes the masks along, so masks added after a save vanish at its restore just as
  // cairo's clip does.
  states_.push_back(states_.back());
}

void Context::restore() {
  // The bottom state is never popped, which keeps states_.back() valid everywhere. An unmatched
  // cairo_restore would also put the cairo context into a lasting error state, and later drawing
  // would be ignored.
  if (states_.size() <= 1) {
    logLine("Context: restore without save");
    return;
  }
  cairo_restore(cr_);
  states_.pop_back();
}

void Context::translate(double x, double y) { cairo_translate(cr_, x, y); }
void Context::scale(double sx, double sy) {
  // A zero factor would make the matrix impossible to invert, which cairo treats as a lasting
  // error; the call is dropped and the transform stays as it was. concat guards its determinant
  // for the same reason.
  if (sx != 0 && sy != 0) cairo_scale(cr_, sx, sy);
}
void Context::rotate(double radians) { cairo_rotate(cr_, radians); }
void Context::concat(const AffineTransform& t) {
  if (t.determinant() == 0) return;
  cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
  cairo_transform(cr_, &m);
}
// Cairo's matrix leads to pixels, as it includes the scale set by the constructor: after
// translate(10, 0) on an image of scale 2 its x0 is 20. The factor 1/s takes that scale out again.
AffineTransform Context::ctm() const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  AffineTransform t{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  double s = image_->scale();
  return t.concat(AffineTransform::scale(1 / s, 1 / s));
}

void Context::setFillColor(Color c) { states_.back().fill = c; }
void Context::setStrokeColor(Color c) { states_.back().stroke = c; }
void Context::setLineWidth(double w) { cairo_set_line_width(cr_, std::max(0.0, w)); }
void Context::setLineCap(LineCap cap) {
  cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
}
void Context::setLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
}
// An empty list brings back the solid line, and a single length serves for both dashes and gaps.
void Context::setLineDash(double phase, const std::vector<double>& lengths) {
  cairo_set_dash(cr_, lengths.data(), int(lengths.size()), phase);
}
void Context::setAlpha(double a) { states_.back().alpha = std::clamp(a, 0.0, 1.0); }
void Context::setBlendMode(BlendMode mode) { states_.back().blend = mode; }
// Applies to shapes and clips; cairo leaves text rendering to the font options.
void Context::setShouldAntialias(bool on) {
  cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// The save comes before the group so that state changes made inside the layer end with it. Alphas
// are stacked, which lets layers nest.
void Context::beginTransparencyLayer(double alpha) {
  save();
  layers_.push_back(std::clamp(alpha, 0.0, 1.0));
  cairo_push_group(cr_);
}

void Context::endTransparencyLayer() {
  if (layers_.empty()) {
    logLine("Context: endTransparencyLayer without begin");
    return;
  }
  double alpha = layers_.back();
  layers_.pop_back();
  // The group must be popped before restore(): cairo_pop_group undoes the save made by the push,
  // and only then is the save from beginTransparencyLayer on top.
  cairo_pattern_t* layer = cairo_pop_group(cr_);
  restore();
  // Read after restore(), so this is the alpha in force when the layer began. A layer alpha of 0.5
  // under a state alpha of 0.8 paints at 0.4.
  const double stateAlpha = states_.back().alpha;
  composite([&](cairo_t* cr) {
    cairo_set_source(cr, layer);
    cairo_paint_with_alpha(cr, alpha * stateAlpha);
  });
  cairo_pattern_destroy(layer);
}

// --- paths -------------------------------------------------------------------

void Context::beginPath() { cairo_new_path(cr_); }
void Context::moveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }
// Without a current point the line only starts a subpath at p, so a run of lineTo calls needs no
// moveTo first.
void Context::lineTo(Point p) {
  if (!cairo_has_current_point(cr_))
    cairo_move_to(cr_, p.x, p.y);
  else
    cairo_line_to(cr_, p.x, p.y);
}
void Context::curveTo(Point c1, Point c2, Point end) {
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c1.x, c1.y);
  cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}
// Cairo has only cubic curves, so the quadratic is raised to one: each control point lies two
// thirds of the way from an end to c. With ends at 0 and 6 and c at 3, the controls are 2 and 4.
// Without a current point the curve starts at c itself.
void Context::quadCurveTo(Point c, Point end) {
  double x0 = c.x, y0 = c.y;
  if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
  curveTo({x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0)},
          {end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)}, end);
}
// Cairo shifts the end angle by full turns until it lies in the chosen direction. From 0 to a
// quarter turn, clockwise draws that quarter and the other way draws the remaining three quarters.
// A current point is joined to the arc's start by a line.
void Context::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  if (clockwise)
    cairo_arc(cr_, center.x, center.y, radius, startAngle, endAngle);
  else
    cairo_arc_negative(cr_, center.x, center.y, radius, startAngle, endAngle);
}
void Context::addRect(const Rect& r) { cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height()); }
// Draws a unit circle under a stretched transform. A rectangle without width or height is skipped,
// as its zero scale would be an invalid matrix. Path points are transformed as they are added and
// the path is not part of cairo's saved state, so it survives the restore, and a later stroke uses
// an unstretched pen.
void Context::addEllipseInRect(const Rect& r) {
  if (r.width() == 0 || r.height() == 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, r.midX(), r.midY());
  cairo_scale(cr_, r.width() / 2, r.height() / 2);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}
// The radius is limited to half the shorter side, so a 100 by 20 rectangle asked for 15 gets 10.
// Cairo joins the four corner arcs, taken clockwise from the top right, with straight edges, and
// closing the path adds the top edge.
void Context::addRoundedRect(const Rect& r, double radius) {
  double rad = std::clamp(radius, 0.0, std::min(std::abs(r.width()), std::abs(r.height())) / 2);
  double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x1 - rad, y0 + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr_, x1 - rad, y1 - rad, rad, 0, M_PI / 2);
  cairo_arc(cr_, x0 + rad, y1 - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr_, x0 + rad, y0 + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}
// Adds to the current path without starting a new one. Points are placed by the transform in force
// now, so later transforms don't move them.
void Context::addPath(const Path& path) {
  for (const auto& e : path.elements()) {
    switch (e.op) {
      case Path::Op::Move: moveTo(e.p[0]); break;
      case Path::Op::Line: lineTo(e.p[0]); break;
      case Path::Op::Curve: curveTo(e.p[0], e.p[1], e.p[2]); break;
      case Path::Op::Close: cairo_close_path(cr_); break;
    }
  }
}
void Context::closePath() { cairo_close_path(cr_); }

// --- compositing ----------------------------------------------------------------

void Context::composite(const std::function<void(cairo_t*)>& draw) {
  const State& s = states_.back();
  bool group = s.blend == BlendMode::PlusDarker || !s.masks.empty();
  if (!group) {
    cairo_set_operator(cr_, operatorFor(s.blend));
    draw(cr_);
    // Back to the normal operator, which the other paths through this method and the fallback in
    // plusDarkerFrom count on.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    return;
  }
  // The group starts transparent and covers the current clip area. Cairo keeps the current path in
  // place across the push, so a draw function can still fill or stroke it.
  cairo_push_group(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  draw(cr_);
  cairo_pattern_t* pattern = cairo_pop_group(cr_);
  if (!s.masks.empty()) {
    cairo_push_group(cr_);
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    // Cairo holds its own reference to the pattern while it is the source, so ours can go and the
    // variable can take the masked result.
    cairo_pattern_destroy(pattern);
    for (const Mask& m : s.masks) {
      cairo_save(cr_);
      cairo_matrix_t mm{m.ctm.a, m.ctm.b, m.ctm.c, m.ctm.d, m.ctm.tx, m.ctm.ty};
      // Puts back the transform from the time of clipToMask, so later transforms of the context
      // don't move the mask.
      cairo_set_matrix(cr_, &mm);
      cairo_translate(cr_, m.rect.x(), m.rect.y());
      // Maps the mask's pixels onto its rectangle: a mask 20 pixels wide over 40 points is scaled
      // by 2.
      cairo_scale(cr_, m.rect.width() / m.image->pixelWidth(), m.rect.height() / m.image->pixelHeight());
      cairo_surface_t* ms = surfaceOver(*m.image);
      cairo_set_source_surface(cr_, ms, 0, 0);
      // Repeating the edge pixels keeps smoothing from fading the mask's border. Outside the
      // rectangle, the clip set by clipToMask holds the painting back.
      cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
      // Multiplies what is in the group by the mask's alpha, so masks add up: two at 0.5 leave
      // 0.25.
      cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_IN);
      cairo_paint(cr_);
      cairo_surface_destroy(ms);
      cairo_restore(cr_);
    }
    pattern = cairo_pop_group(cr_);
  }
  if (s.blend == BlendMode::PlusDarker) {
    plusDarkerFrom(pattern);
  } else {
    cairo_set_source(cr_, pattern);
    cairo_set_operator(cr_, operatorFor(s.blend));
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  }
  cairo_pattern_destroy(pattern);
}

// Plus-darker on premultiplied colours: alpha = min(1, as + ad) and each component
// c = max(0, alpha - (as - cs) - (ad - cd)). Two opaque colours give max(0, s + d - 1);
// a transparent source leaves the destination as it was.
void Context::plusDarkerFrom(void* groupPattern) {
  auto* pattern = static_cast<cairo_pattern_t*>(groupPattern);
  cairo_surface_t* group = nullptr;
  // The loop below reads the group as 32-bit pixels, so other surfaces or formats take the
  // fallback.
  if (cairo_pattern_get_surface(pattern, &group) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(group) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(group) != CAIRO_FORMAT_ARGB32) {
    logLine("Context: plus-darker source is not a bitmap; drawn normally");
    cairo_set_source(cr_, pattern);
    cairo_paint(cr_);
    return;
  }
  cairo_surface_flush(group);
  auto* target = static_cast<cairo_surface_t*>(surface_);
  // Both surfaces are flushed before their memory is touched, so that pending cairo drawing is in
  // it. After the direct writes, the target is marked dirty so that cairo drops anything it
  // cached.
  cairo_surface_flush(target);
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(group, &ox, &oy);
  int gw = cairo_image_surface_get_width(group), gh = cairo_image_surface_get_height(group);
  int gstride = cairo_image_surface_get_stride(group);
  const unsigned char* gdata = cairo_image_surface_get_data(group);
  // The group covers only the clip area, and its device offset says where. If that area starts at
  // pixel 30, the offset is -30 and dx is 30, so group pixel 5 lands on image pixel 35.
  int dx = -int(std::lround(ox)), dy = -int(std::lround(oy));
  for (int j = 0; j < gh; ++j) {
    int ty = j + dy;
    if (ty < 0 || ty >= image_->pixelHeight()) continue;
    const auto* src = reinterpret_cast<const std::uint32_t*>(gdata + std::size_t(j) * gstride);
    std::uint32_t* dst = image_->row(ty);
    for (int i = 0; i < gw; ++i) {
      int tx = i + dx;
      if (tx < 0 || tx >= image_->pixelWidth()) continue;
      std::uint32_t s = src[i];
      int sa = int(s >> 24);
      // Only a shortcut: with no source alpha the formula gives back the destination pixel.
      if (sa == 0) continue;
      std::uint32_t d = dst[tx];
      int da = int(d >> 24);
      int a = std::min(255, sa + da);
      std::uint32_t out = std::uint32_t(a) << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        int sc = int((s >> shift) & 0xFF), dc = int((d >> shift) & 0xFF);
        // Two opaque components of 200 and 100 give 255 - 55 - 155 = 45. The upper limit keeps
        // each component no larger than alpha, as premultiplied pixels require.
        int c = std::clamp(a - (sa - sc) - (da - dc), 0, a);
        out |= std::uint32_t(c) << shift;
      }
      dst[tx] = out;
    }
  }
  cairo_surface_mark_dirty(target);
}

// --- painting ------------------------------------------------------------------

void Context::fillPath(FillRule rule) {
  const State s = states_.back();
  cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  composite([&](cairo_t* cr) {
    setSource(cr, s.fill, s.alpha);
    // Clipping to the path and painting the clip area keeps these operators inside the shape. With
    // masks the drawing goes into a group under the normal operator, where a plain fill already
    // stays inside.
    if (unbounded(s.blend) && s.masks.empty()) {
      cairo_save(cr);
      cairo_clip(cr);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      cairo_fill(cr);
    }
  });
  cairo_new_path(cr_);
}

// The pen is shaped by the transform in force now, not by the one the path was built under, so
// scaling between the two changes the line's thickness.
void Context::strokePath() {
  const State s = states_.back();
  composite([&](cairo_t* cr) {
    setSource(cr, s.stroke, s.alpha);
    cairo_stroke(cr);
  });
  cairo_new_path(cr_);
}

// Any path being built is discarded, as in the other helpers that draw a whole shape.
void Context::fillRect(const Rect& r) {
  beginPath();
  addRect(r);
  fillPath();
}

// The line is centred on the edge: at width 2, one point falls outside the rectangle.
void Context::strokeRect(const Rect& r) {
  beginPath();
  addRect(r);
  strokePath();
}

// Goes to cairo directly instead of through composite(), so the state's alpha and masks have no
// effect, but the clip still does. The current path is lost, as cairo's restore doesn't bring it
// back.
void Context::clearRect(const Rect& r) {
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Context::fillEllipseInRect(const Rect& r) {
  beginPath();
  addEllipseInRect(r);
  fillPath();
}

void Context::strokeEllipseInRect(const Rect& r) {
  beginPath();
  addEllipseInRect(r);
  strokePath();
}

void Context::strokeLineSegments(const std::vector<Point>& pairs) {
  beginPath();
  // Written as i + 1 so that an empty list doesn't wrap around the unsigned size. An odd last
  // point is ignored: five points give two segments. All are stroked as one path, so translucent
  // lines don't darken where they cross.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    moveTo(pairs[i]);
    lineTo(pairs[i + 1]);
  }
  strokePath();
}

// --- clipping --------------------------------------------------------------------

void Context::clip(FillRule rule) {
  cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr_);
}

void Context::clipToRect(const Rect& r) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
  cairo_clip(cr_);
}

void Context::clipToMask(const Rect& r, std::shared_ptr<const Image> mask) {
  if (!mask) return;
  // The rectangle becomes an ordinary clip, and only the mask's alpha inside it is left for
  // composite() to apply.
  clipToRect(r);
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // Keeps cairo's raw matrix, pixel scale included, unlike ctm(), because composite() sets it back
  // on cairo as it is.
  states_.back().masks.push_back({std::move(mask), r, AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}});
}

// Given in the current user space, so under a rotation it is the box around the clip. Masks count
// only by their rectangles, not by their alpha.
Rect Context::clipBoundingBox() const {
  double x0, y0, x1, y1;
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

// --- gradients ---------------------------------------------------------------------

namespace {

// Locations outside 0..1 move to the nearer end. Stops at the same location keep the order they
// were added in, which gives a hard colour edge.
void addStops(cairo_pattern_t* p, const Gradient& g) {
  for (const auto& s : g.stops)
    cairo_pattern_add_color_stop_rgba(p, std::clamp(s.location, 0.0, 1.0), s.color.red, s.color.green, s.color.blue,
                                      s.color.alpha);
}

}  // namespace

void Context::drawLinearGradient(const Gradient& g, Point start, Point end, int options) {
  const State s = states_.back();
  composite([&](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(p, g);
    cairo_save(cr);
    double dx = end.x - start.x, dy = end.y - start.y, len2 = dx * dx + dy * dy;
    bool before = options & kDrawsBeforeStart, after = options & kDrawsAfterEnd;
    if (len2 > 0) {
      // Beyond an end without its extension nothing is painted: clip to the band that is.
      double big = 1e6;
      // (nx, ny) runs across the gradient and (ux, uy) along it, both 1e6 long to reach past the
      // drawing. From (0, 0) to (0, 100) without options, the band spans y 0 to 100;
      // kDrawsAfterEnd moves its far side to 1000100.
      double nx = -dy / std::sqrt(len2) * big, ny = dx / std::sqrt(len2) * big;
      double ux = dx / std::sqrt(len2) * big, uy = dy / std::sqrt(len2) * big;
      Point a = before ? Point{start.x - ux, start.y - uy} : start;
      Point b = after ? Point{end.x + ux, end.y + uy} : end;
      cairo_new_path(cr);
      cairo_move_to(cr, a.x + nx, a.y + ny);
      cairo_line_to(cr, b.x + nx, b.y + ny);
      cairo_line_to(cr, b.x - nx, b.y - ny);
      cairo_line_to(cr, a.x - nx, a.y - ny);
      cairo_close_path(cr);
      cairo_clip(cr);
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    }
    cairo_set_source(cr, p);
    cairo_paint_with_alpha(cr, s.alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
  });
}

// The end colours are extended in both directions, and clips then cut away the parts not asked
// for. With a shared centre, radii 10 and 50 and no options, only the ring between the two circles
// is painted.
void Context::drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
                                 double endRadius, int options) {
  const State s = states_.back();
  composite([&](cairo_t* cr) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    addStops(p, g);
    cairo_save(cr);
    if (options & kDrawsAfterEnd) {
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    } else {
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      cairo_new_path(cr);
      cairo_arc(cr, endCenter.x, endCenter.y, std::max(0.0, endRadius), 0, 2 * M_PI);
      cairo_clip(cr);
    }
    if (!(options & kDrawsBeforeStart) && startRadius > 0) {
      cairo_new_path(cr);
      // Under the even-odd rule the circle inside the huge rectangle becomes a hole, so this clip
      // keeps everything but the start circle. It intersects with the end circle's clip above.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_rectangle(cr, -1e6, -1e6, 2e6, 2e6);
      cairo_arc(cr, startCenter.x, startCenter.y, startRadius, 0, 2 * M_PI);
      cairo_clip(cr);
    }
    cairo_set_source(cr, p);
    cairo_paint_with_alpha(cr, s.alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
  });
}

// --- images ------------------------------------------------------------------------

void Context::drawImage(const Image& image, const Rect& r) {
  if (r.width() == 0 || r.height() == 0) return;
  const State s = states_.back();
  cairo_surface_t* src = surfaceOver(image);
  composite([&](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, r.x(), r.y());
    // From here one unit is one image pixel: 200 pixels drawn 100 points wide are scaled by 0.5.
    cairo_scale(cr, r.width() / image.pixelWidth(), r.height() / image.pixelHeight());
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.pixelWidth(), image.pixelHeight());
    // The padding below would otherwise smear the edge pixels over the whole clip area. It is
    // there so that a scaled image doesn't fade at its borders.
    cairo_clip(cr);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, s.alpha);
    cairo_restore(cr);
  });
  cairo_surface_destroy(src);
}

void Context::drawSprite(const Image& image, Point origin) {
  if (image.pixelWidth() == 0 || image.pixelHeight() == 0) return;
  const State s = states_.back();
  cairo_surface_t* src = surfaceOver(image);
  composite([&](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    // Turns the image's pixels into points by its own scale, so 64 pixels at scale 2 take 32
    // points.
    cairo_scale(cr, 1 / image.scale(), 1 / image.scale());
    cairo_set_source_surface(cr, src, 0, 0);
    // Clear beyond its pixels: the paint is bounded by them, without a clip.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, s.alpha);
    cairo_restore(cr);
  });
  cairo_surface_destroy(src);
}

// --- text --------------------------------------------------------------------------

void Context::drawLayout(const TextLayout& layout, Point p) {
  const State s = states_.back();
  TextLayout::Impl* impl = layout.impl();
  const AttributedString& text = layout.text();
  composite([&](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, p.x + impl->blockOffsetX, p.y);
    PangoLayoutIter* it = pango_layout_get_iter(impl->layout);
    int line = -1;
    PangoLayoutLine* current = nullptr;
    do {
      PangoLayoutLine* l = pango_layout_iter_get_line_readonly(it);
      // The iterator moves run by run, so a new line shows only as a changed line pointer.
      if (l != current) {
        current = l;
        ++line;
      }
      if (line >= impl->visibleLines) break;
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
      // Pango ends each line with an empty run; continue still advances the iterator, as it jumps
      // to the loop's condition.
      if (!run) continue;
      PangoRectangle logical;
      pango_layout_iter_get_run_extents(it, nullptr, &logical);
      double x = logical.x / double(PANGO_SCALE);
      double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
      TextAttributes a = text.attributesAt(std::size_t(run->item->offset));
      Color fg = a.foregroundColor.value_or(Color::black());
      double fontSize = a.font ? a.font->size : 12;
      // The stroke width is a percentage of the font size whose sign picks the style: zero fills
      // only, positive outlines only, negative does both. A width of 3 at size 20 gives a 0.6
      // point line.
      if (a.strokeWidth <= 0) {
        setSource(cr, fg, s.alpha);
        cairo_move_to(cr, x, baseline);
        pango_cairo_show_glyph_string(cr, run->item->analysis.font, run->glyphs);
      }
      if (a.strokeWidth != 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, baseline);
        pango_cairo_glyph_string_path(cr, run->item->analysis.font, run->glyphs);
        setSource(cr, a.strokeColor.value_or(fg), s.alpha);
        cairo_set_line_width(cr, std::abs(a.strokeWidth) * fontSize / 100);
        cairo_stroke(cr);
      }
      if (a.underline) {
        setSource(cr, fg, s.alpha);
        // The thickness follows the font size but never drops below half a point: size 16 gives 1,
        // while size 6 gives 0.5 instead of 0.375.
        cairo_set_line_width(cr, std::max(0.5, fontSize / 16));
        cairo_move_to(cr, x, baseline + fontSize / 10);
        cairo_line_to(cr, x + logical.width / double(PANGO_SCALE), baseline + fontSize / 10);
        cairo_stroke(cr);
      }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    cairo_restore(cr);
  });
}

// The returned height may exceed the rectangle's, since only its width and maxLines go into the
// layout. Empty text draws nothing and returns a default Size.
Size Context::drawText(const AttributedString& text, const Rect& r, int maxLines) {
  if (text.empty()) return {};
  TextLayout layout(text, r.width(), maxLines);
  drawLayout(layout, r.origin);
  return layout.size();
}

Size Context::drawText(const AttributedString& text, Point p) {
  if (text.empty()) return {};
  TextLayout layout(text, 0, 0);
  drawLayout(layout, p);
  return layout.size();
}

}  // namespace velmora::graphics
