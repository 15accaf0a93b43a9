#pragma once
// The view tree: rectangles on screen that draw, lay out their subviews, take
// touches and animate.
//
// Contents
//   AutoresizingMask, AnimationCurve, AnimationOptions
//   View geometry        frame (derived from centre, bounds and transform), bounds, centre,
//                        transform, contentScaleFactor; conversions between views
//   appearance           alpha, hidden (virtual: hit-testing and drawing ask it), opaque,
//                        background colour, clipsToBounds, mask path
//   layer                border (drawn inside the bounds, over the subviews) and corner radius
//                        (rounds the background, and the clip when clipsToBounds)
//   motion effect        the centre shown moved with the device's tilt (MotionEffect)
//   hierarchy            subviews held by their superview (shared_ptr); a removed view is
//                        released at the end of the run-loop turn, never inside the caller
//   layout               autoresizing of subviews, setNeedsLayout / layoutIfNeeded / layoutSubviews
//   drawing              drawRect into a cached bitmap, redrawn after setNeedsDisplay
//   hit-testing          hitTest / pointInside with transforms; touches through Responder
//   gestures             addGestureRecognizer
//   first responder      one view per window takes the keyboard's text (a text field while it
//                        edits); becomeFirstResponder / resignFirstResponder, text input
//   animation            View::animate(duration, changes, completion): the property changes made
//                        inside take effect at once (the model) and are shown moving from their
//                        previous look over the duration, driven by the main run loop's clock
//   rendering            render(): this view and its subviews into a graphics::Context;
//                        snapshot(): the same into a new image of the bounds
//
// Views belong to the main thread. A view tree that never joins a window may be built
// and snapshot on another thread (pictures rendered in the background), as long as only
// that thread touches it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Path.h"
#include "platform/ui/MotionEffect.h"
#include "platform/ui/Responder.h"

namespace velmora::ui {

using graphics::Color;

class ViewController;

// Which margins and sizes follow the superview's size change.
enum AutoresizingMask : unsigned {
  kAutoresizingNone = 0,
  kFlexibleLeftMargin = 1 << 0,
  kFlexibleWidth = 1 << 1,
  kFlexibleRightMargin = 1 << 2,
  kFlexibleTopMargin = 1 << 3,
  kFlexibleHeight = 1 << 4,
  kFlexibleBottomMargin = 1 << 5,
};

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

struct AnimationOptions {
  AnimationCurve curve = AnimationCurve::EaseInOut;
  bool allowUserInteraction = false;  // touches reach views while the animation runs
  // Seconds between two positions shown (0: a position at every frame). A slow
  // animation that moves in steps costs a redraw of the screen per step only.
  double step = 0;
};

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  explicit View(Rect frame = {});
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // --- geometry (points) -----------------------------------------------------------
  // The rectangle in the superview that the transformed bounds cover.
  Rect frame() const;
  virtual void setFrame(const Rect& frame);
  Rect bounds() const { return model_.bounds; }
  virtual void setBounds(const Rect& bounds);
  Point center() const { return model_.center; }
  void setCenter(Point center);
  AffineTransform transform() const { return model_.transform; }  // about the centre
  void setTransform(const AffineTransform& t);
  double contentScaleFactor() const;  // pixels per point (the screen's unless set)
  void setContentScaleFactor(double scale);

  Point convertPointTo(Point p, const View* view) const;  // nullptr: window coordinates
  Point convertPointFrom(Point p, const View* view) const;
  Rect convertRectTo(const Rect& r, const View* view) const;
  Rect convertRectFrom(const Rect& r, const View* view) const;

  // --- appearance ------------------------------------------------------------------
  double alpha() const { return model_.alpha; }
  void setAlpha(double alpha);
  // Hidden views neither draw nor take touches. Subclasses may answer from their own
  // state (a container that is empty counts as hidden); render and hitTest ask this.
  virtual bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  std::optional<Color> backgroundColor() const { return model_.background; }
  void setBackgroundColor(std::optional<Color> color);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  // A shape in bounds coordinates outside which nothing of the view shows (nor is hit).
  const std::optional<graphics::Path>& maskPath() const { return mask_; }
  void setMaskPath(std::optional<graphics::Path> path);
  // --- layer -------------------------------------------------------------------------
  // A border of `borderWidth` points drawn inside the bounds, over the content and the
  // subviews; the corner radius rounds the background, the border and, when the view
  // clips to its bounds, the clip. Negative or non-finite values count as 0.
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);

  // --- motion effect ----------------------------------------------------------------
  // Moves the centre as shown (not the model, nor hit-testing) with the device's tilt.
  const std::optional<MotionEffect>& motionEffect() const { return motion_; }
  void setMotionEffect(std::optional<MotionEffect> effect);

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteraction_; }
  void setUserInteractionEnabled(bool on) { userInteraction_ = on; }
  bool isMultipleTouchEnabled() const { return multipleTouch_; }
  void setMultipleTouchEnabled(bool on) { multipleTouch_ = on; }

  // --- hierarchy -------------------------------------------------------------------
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  Window* window() const;
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  // Leaves the superview; the view lives on until the end of the run-loop turn
  // (or longer when someone else holds it).
  void removeFromSuperview();
  bool isDescendantOf(const View* view) const;
  View* viewWithTag(int tag);
  ViewController* viewController() const { return controller_; }  // whose root view this is

  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* /*subview*/) {}
  virtual void willRemoveSubview(View* /*subview*/) {}

  // --- layout ----------------------------------------------------------------------
  unsigned autoresizingMask() const { return autoresizing_; }
  void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays this view out if it asked to be, then its subviews, top-down.
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  virtual Size sizeThatFits(Size size) const { return bounds().size.width > 0 ? bounds().size : size; }
  void sizeToFit();

  // --- drawing ---------------------------------------------------------------------
  // Draws the view's own content in bounds coordinates; the result is cached until
  // setNeedsDisplay. Views that do not override it cache nothing.
  virtual void drawRect(graphics::Context& context, const Rect& rect);
  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  // Whether the view holds a cached drawing now (memory kept for its picture).
  bool holdsDrawing() const { return drawing_ != nullptr; }
  // A view whose drawing is a few lines, shapes or sprites spread over a large area (or
  // one drawn anew many times a second) draws straight into each composition instead of
  // into a cached picture of its size: no memory held, clipped to its bounds as that
  // picture would be. Its drawRect must use only blending that composes (no clearing,
  // copying or destination modes): what lies under the view is there as it draws.
  void setDrawsIntoComposition(bool direct);
  bool drawsIntoComposition() const { return drawsIntoComposition_; }
  // Such a view whose drawing changed only inside `rects` (bounds coordinates: a sprite's
  // place before and after a step): while it stands still on screen (no animation of it or
  // above it), only those parts of the screen are composed and shown again, the rest kept
  // from the last composition; otherwise, as setNeedsDisplay. A view not on screen marks
  // nothing.
  void setNeedsDisplayInRects(const std::vector<Rect>& rects);
  // While a composition into `context` draws only parts of the screen: those that meet
  // this view's bounds, in its bounds coordinates (for a view drawn into the composition
  // to leave out what would fall elsewhere); nothing while the whole screen is composed,
  // or when `context` is another picture.
  std::optional<std::vector<Rect>> partsBeingComposed(const graphics::Context& context) const;

  // --- hit-testing -------------------------------------------------------------------
  // The deepest visible, interactive descendant containing `p` (bounds coordinates), or nullptr.
  virtual View* hitTest(Point p, const Event* event);
  virtual bool pointInside(Point p, const Event* event) const;

  // --- gestures ---------------------------------------------------------------------
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // --- first responder ------------------------------------------------------------------
  // One view of a window at a time. Becoming it first asks the current one to resign
  // (which it may refuse); a view out of a window cannot become it.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // Text from the keyboard (Application::typeText), for a first responder that takes it.
  virtual bool takesTextInput() const { return false; }
  virtual void insertText(const std::string& /*utf8*/) {}
  virtual void deleteBackward() {}
  virtual void insertReturn() {}

  // --- animation --------------------------------------------------------------------
  static void animate(double duration, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = {}, double delay = 0,
                      AnimationOptions options = {});
  static void performWithoutAnimation(const std::function<void()>& changes);
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  // Stops this view's animations where they are shown to end (their completions get false).
  void removeAllAnimations();
  bool hasAnimations() const { return !animations_.empty(); }
  // What is on screen now: the animated values while animations run, else the model.
  Rect presentationFrame() const;
  double presentationAlpha() const;

  // --- rendering -----------------------------------------------------------------------
  // Draws this view (as shown now) and its subviews; the context's user space must be
  // the superview's bounds coordinates (the window's for a window).
  void render(graphics::Context& context);
  // This view and its subviews as shown now, in its own bounds (its position, transform
  // and motion offset aside; its alpha kept), at its content scale; nullptr when empty.
  std::shared_ptr<graphics::Image> snapshot();

  Responder* nextResponder() const override;

  // --- internal ---------------------------------------------------------------------
  struct Look {
    Point center;
    Rect bounds;
    AffineTransform transform;
    double alpha = 1;
    std::optional<Color> background;
  };
  struct PropertyAnimation;
  // Advances this view's animations to `now` (monotonic seconds); finished groups are
  // collected for their completions. True when what the view shows moved (an animation
  // under way entered a new step or ended); `interval` is lowered to the longest wait
  // that misses no step of the animations left. Used by the animation driver.
  struct AnimationGroup;
  bool stepAnimations(double now, std::vector<std::shared_ptr<AnimationGroup>>& finished, double& interval);

 protected:
  // Draws the view's content (background and subviews aside): by default the cached
  // drawRect bitmap. Image and GL views draw their picture here.
  virtual void renderContent(graphics::Context& context);
  // The bounds the content is drawn into: while a bounds animation runs, those shown at
  // this moment (the drawing is scaled into them), else the view's bounds.
  Rect renderBounds() const { return rendering_ ? renderedBounds_ : model_.bounds; }
  // Draws over the subviews (under the border), in bounds coordinates: scroll indicators.
  virtual void renderOverlay(graphics::Context& /*context*/) {}
  // The cached drawing (nullptr when the view draws nothing).
  const std::shared_ptr<graphics::Image>& cachedDrawing();
  void setController(ViewController* controller) { controller_ = controller; }
  friend class ViewController;

 private:
  enum class Property { Center, Bounds, Transform, Alpha, Background };
  friend struct AnimationTransaction;
  void willChange(Property p);
  void addAnimation(Property p, const Look& from, double start, double duration, const AnimationOptions& options,
                    const std::shared_ptr<AnimationGroup>& group);
  bool isAnimatingWithoutInteraction() const;
  Look presentation() const;
  // Background, content, subviews, overlay and border, in bounds coordinates.
  void renderLayer(graphics::Context& context, const Look& look);
  AffineTransform toSuperview(bool presentation) const;  // bounds coords -> superview coords
  // Bounds coordinates to the screen's points, as composed now (motion offsets included):
  // Shown with `toScreen`, or Hidden (it composes to nothing), or Moving (an animation of
  // it or of a view above it: its place is not one).
  enum class ShownPlace { Shown, Hidden, Moving };
  ShownPlace placeOnScreen(AffineTransform& toScreen) const;
  void attach(std::shared_ptr<View> view, std::size_t index);
  void resizeSubviews(Size oldSize);
  void windowChanged();

  Look model_;
  std::vector<std::unique_ptr<PropertyAnimation>> animations_;
  bool hidden_ = false, opaque_ = true, clipsToBounds_ = false, userInteraction_ = true, multipleTouch_ = false;
  bool autoresizesSubviews_ = true, needsLayout_ = true, needsDisplay_ = true, drawsNothing_ = false,
       baseDrawRect_ = false, drawsIntoComposition_ = false;
  unsigned autoresizing_ = kAutoresizingNone;
  int tag_ = 0;
  double contentScale_ = 0;  // 0: the screen's
  double borderWidth_ = 0, cornerRadius_ = 0;
  Color borderColor_ = Color::black();
  std::optional<MotionEffect> motion_;
  std::optional<graphics::Path> mask_;
  View* superview_ = nullptr;
  ViewController* controller_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::shared_ptr<graphics::Image> drawing_;
  // Pixel size of the last drawing made; with drawnBlank_, that drawing left every pixel
  // clear and was not kept (an overlay with nothing to show holds no screen-sized image).
  int drawnWidth_ = 0, drawnHeight_ = 0;
  bool drawnBlank_ = false;
  bool rendering_ = false;  // inside renderContent, with renderedBounds_ the presented bounds
  Rect renderedBounds_;
};

// Marks the screen as needing to be composed again (any visible change does it): the
// next composition draws all of it.
void setScreenNeedsDisplay();
// Marks only a part of the screen (points) as changed: unless something else marks the
// whole screen meanwhile, the next composition draws only the parts so marked.
void addScreenDamage(const Rect& screenRect);
// True once since the last call when something visible changed.
bool takeScreenNeedsDisplay();
// Whether something visible changed since the last take, without taking it.
bool screenNeedsDisplay();
// For the composition: the parts of the screen changed since the last composition, or
// nothing when the whole screen is to be drawn (also when nothing was marked). Takes them.
std::optional<std::vector<Rect>> takeScreenDamage();
class ComposedParts;
// Set by the composition while it draws only these parts of the screen into `context`
// (null: all of it): what meets none of them is not drawn.
void setPartsBeingComposed(const ComposedParts* parts, const graphics::Context* context);

}  // namespace velmora::ui
