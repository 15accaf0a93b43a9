#pragma once
// The base of every drawing class: sky-map layers, space-view scenes, the Telrad
// drawing, story animations and the shared-photo overlay. It draws nothing itself;
// it gives its subclasses the shared services, a redraw request to the owning view,
// the three change hooks the view calls, a quad translation routine, a
// property-list loader, and the routine that puts the GL ES 1.1 state back to the
// common baseline after every drawing step.
//
// Contents
//   OpenGLRendererDelegate        the owner that redraws on request (the sky view)
//   AnimatedValueDelegate         what an eased value animation reports to its delegate
//   OpenGLRenderer::renderer<T>   a new renderer of class T (the views keep them in creation order)
//   shared services               projectionManager, spaceProjectionManager, openGLTextureProxy, mapAppearanceProxy,
//                                 settingsManager, fovComputer, isIPad, baseColor
//   canBeRendered                 the subclass's geometry is ready to draw
//   dictionaryWithContentsOfFile  a property list (XML or binary) or nothing
//   xyTranslateQuads              offsets whole quads (6 vertices of x, y, z each)
//   updateAfterEyeViewChange / updateAfterFovChange / updateAfterColorChange   hooks
//   needsRendering                asks the delegate for a redraw (nothing without one)
//   restoreOpenGLFlags            the common GL state every drawing step ends with
//
// Main thread only; the owner's GL context is current whenever a hook or a drawing
// method runs. The delegate is not owned.
#include <memory>
#include <optional>
#include <string>

#include "maths/Vectors.h"
#include "platform/foundation/Value.h"

namespace velmora {

class AnimatedValue;
class FOVComputer;
class MapAppearanceProxy;
class OpenGLRenderer;
class OpenGLTextureProxy;
class ProjectionManager;
class SettingsManager;
class SpaceProjectionManager;

// The owner of renderers: redraws when one of them asks.
class OpenGLRendererDelegate {
 public:
  virtual ~OpenGLRendererDelegate() = default;
  virtual void rendererNeedsDisplay(OpenGLRenderer* renderer) = 0;
  // Whether the owner has drawn a frame yet: what changes before it (a fade started as the
  // view is made) has nothing on the screen to change from.
  virtual bool hasDrawnAFrame() const { return true; }
};

// What an eased value animation sends to its (unowned) delegate: each new value,
// then the end of the animation.
class AnimatedValueDelegate {
 public:
  virtual ~AnimatedValueDelegate() = default;
  virtual void animatedValueHasChangedToValue(AnimatedValue* animation, float value) = 0;
  virtual void valueHasAnimated(AnimatedValue* animation) = 0;
};

class OpenGLRenderer : public AnimatedValueDelegate {
 public:
  // A new renderer of the receiving class (constructed with no arguments).
  template <class T = OpenGLRenderer>
  static std::unique_ptr<T> renderer() {
    return std::make_unique<T>();
  }

  OpenGLRenderer();
  ~OpenGLRenderer() override;
  OpenGLRenderer(const OpenGLRenderer&) = delete;
  OpenGLRenderer& operator=(const OpenGLRenderer&) = delete;

  // --- shared services (the process's singletons, taken on first use) ---------
  // A renderer built for a projection other than the shared one (an off-screen
  // drawing, a test) is given it here before its first hook.
  void setProjectionManager(ProjectionManager* manager) { projectionManager_ = manager; }
  ProjectionManager& projectionManager();
  SpaceProjectionManager& spaceProjectionManager();
  OpenGLTextureProxy& openGLTextureProxy();
  SettingsManager& settingsManager();
  FOVComputer& fovComputer();
  MapAppearanceProxy& mapAppearanceProxy();
  // Address of the live float of a map appearance slot (0..394) of the shared map
  // appearance, valid for the whole run; nullptr for a slot out of range.
  static float* mapAppearanceValue(int slot);
  bool isIPad() const { return isIPad_; }

  // YES when the subclass's geometry is ready to draw (YES after construction).
  bool canBeRendered() const { return canBeRendered_; }
  void setCanBeRendered(bool ready) { canBeRendered_ = ready; }

  // --- owner -----------------------------------------------------------------
  OpenGLRendererDelegate* delegate() const { return delegate_; }
  void setDelegate(OpenGLRendererDelegate* delegate) { delegate_ = delegate; }
  // Asks the delegate for a redraw; does nothing without a delegate.
  void needsRendering();

  // --- hooks the owning view calls, in its creation order (empty here) ----------
  virtual void updateAfterEyeViewChange() {}
  virtual void updateAfterFovChange() {}
  virtual void updateAfterColorChange() {}

  // --- eased values: every step and the end ask for a redraw ----------------------
  void animatedValueHasChangedToValue(AnimatedValue* animation, float value) override;
  void valueHasAnimated(AnimatedValue* animation) override;

  // --- helpers for subclasses -------------------------------------------------
  // The property list of the file (XML or binary, dictionary or array root), or
  // nothing (with a log line) when the file is missing or unreadable.
  static std::optional<Value> dictionaryWithContentsOfFile(const std::string& path);
  // For each quad q of n (six vertices of x, y, z: two triangles, 18 floats), the
  // destination vertices are the source vertices plus offsets[q] on all three
  // coordinates. Source and destination hold 18 * n floats and may be the same array.
  static void xyTranslateQuads(const float* source, float* destination, const vecteur3d<float>* offsets, int nbQuads);

  // Puts the GL ES 1.1 state back to what every drawing step expects to find:
  // point smoothing, texturing and point sprites off; the vertex array on; the
  // colour, point-size and texture-coordinate arrays off; texture environment
  // GL_BLEND (a texture gives only the alpha of what is drawn); blending on with
  // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). A step that uses texture coordinates
  // enables their array itself: leaving it on between steps would let the next
  // step read the previous step's (possibly freed) coordinate pointer.
  static void restoreOpenGLFlags();

 protected:
  bool canBeRendered_ = true;
  bool isIPad_ = false;
  // Colour of what a subclass draws untinted (red, green, blue bytes): white.
  unsigned char baseColor_[3] = {255, 255, 255};

 private:
  ProjectionManager* projectionManager_ = nullptr;
  SpaceProjectionManager* spaceProjectionManager_ = nullptr;
  OpenGLTextureProxy* openGLTextureProxy_ = nullptr;
  MapAppearanceProxy* mapAppearanceProxy_ = nullptr;
  FOVComputer* fovComputer_ = nullptr;
  SettingsManager* settingsManager_ = nullptr;
  OpenGLRendererDelegate* delegate_ = nullptr;
};

}  // namespace velmora
