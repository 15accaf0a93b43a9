#pragma once
// One object of a story animation on the sky map (a line, an image or a text), the
// base of AnimatedLine, AnimatedImage and AnimatedText. It is built from one entry
// of an animation descriptor, decides from the animation step when it is visible,
// drives its animated values, and converts sky positions into points of the map's
// drawing frames.
//
// Animation descriptor: a property list whose root is an array of dictionaries, one
// per object in drawing order. Keys common to every entry:
//   "Type"                  "Line", "Image"; anything else (or none): a text
//   "Referential"           "Equatorial" (exactly): positions are ra/de; else alt/az
//   "Order"                 "Front" (exactly): over the map's layers; else under them
//   "StartTime"             seconds from the start of the animation (0 when absent)
//   "Duration"              seconds of one showing (required; at least one 0.05 s step)
//   "NbRepeats"             number of showings; 0 or absent: without end
//   "RemainsAfterDuration"  non-zero: after the last showing the object stays with its final values
// An animated value is a number (set once) or an evolution array (AnimationDynamicFloat);
// absent, it is 0. Angles are degrees; right ascensions are degrees, or hours when
// written as texts with ":".
//
// Contents
//   AnimatedObject::create     the object of an entry by its "Type", or nullptr after one
//                              warning when a required key is missing
//   advanceToStep(step)        visibility and values of the step; YES once finished
//   initVariable(value, field, format)   a number, a parsed text or an evolution for a field
//   pointFromRa / pointFromAlt (degrees)  unit vectors of the equatorial / alt-azimuthal frames
//   transformMatrixFromRa / FromAlt (degrees)   4x4 matrix of the plane tangent to the sky
//   initVertices / draw        the kinds' geometry and drawing (nothing here)
// Main thread only; drawing with the sky view's context current.
#include <memory>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"
#include "stories/AnimationDynamicFloat.h"

namespace velmora {

class AnimatedObject : public OpenGLRenderer {
 public:
  enum Referential : int { kEquatorial = 0, kAltAzimuthal = 1 };
  enum Order : int { kFront = 0, kBack = 1 };

  // The object of one descriptor entry, made with the projection it is drawn in (the
  // shared one when null); nullptr after the warning "Warning no <key> found in
  // animation descriptor" when the entry is not a dictionary or lacks a key its kind needs.
  static std::unique_ptr<AnimatedObject> create(const Value& entry, const std::string& bookFolder,
                                                ProjectionManager* projection = nullptr);

  AnimatedObject(const Value& descriptor, std::string bookFolder);
  ~AnimatedObject() override;

  virtual void initVertices() {}
  virtual void draw() {}
  // Moves the object to the animation step: visible or not, values of the local step.
  // YES when its showings are over and every evolution has reached its end.
  virtual bool advanceToStep(unsigned step);

  // A field driven by a descriptor value: an evolution array drives it step by step
  // (kept in dynamicVariables); a text is parsed in format 1 (right ascension) or 2
  // (declination); anything else is read as a number (0 when absent).
  void initVariable(const Value& value, float* field, int format = AnimationDynamicFloat::kPlainFormat);
  // A "Position": "ra" and "de" (also texts) in the equatorial referential, else "az" and "alt".
  void initPosition(const Value& position, float* ra, float* de, float* az, float* alt);
  // A "Color": "Red", "Green", "Blue", "Alpha".
  void initColor(const Value& color, float* red, float* green, float* blue, float* alpha);

  static vecteur3d<float> pointFromRa(float ra, float de);    // degrees
  static vecteur3d<float> pointFromAlt(float alt, float az);  // degrees
  // Columns c0 (the position), c1, c2 (the tangent plane's axes, turned by `angle`)
  // and c3 = (0, 0, 0, 1): a point of the sky is c0 + y c1 + z c2. Degrees.
  static matrice4d<float> transformMatrixFromRa(float ra, float de, float angle);
  static matrice4d<float> transformMatrixFromAlt(float alt, float az, float angle);

  int referentialMode() const { return referentialMode_; }
  void setReferentialMode(int mode) { referentialMode_ = mode; }
  int order() const { return order_; }
  void setOrder(int order) { order_ = order; }
  int startStep() const { return startStep_; }
  void setStartStep(int step) { startStep_ = step; }
  int duration() const { return duration_; }  // steps of one showing, at least 1
  void setDuration(int steps) { duration_ = steps > 0 ? steps : 1; }
  int nbRepeats() const { return nbRepeats_; }
  bool shouldDraw() const { return shouldDraw_; }
  bool remainsAfterDuration() const { return remainsAfterDuration_; }
  const std::vector<std::unique_ptr<AnimationDynamicFloat>>& dynamicVariables() const { return dynamicVariables_; }
  const std::string& bookFolder() const { return bookFolder_; }

 protected:
  // Logs the missing-key warning; always nullptr-worthy (returns false).
  static bool missing(const char* key);

  int referentialMode_ = kAltAzimuthal;
  int order_ = kBack;
  int startStep_ = 0;
  int duration_ = 1;
  int nbRepeats_ = 0;
  bool shouldDraw_ = false;
  bool remainsAfterDuration_ = false;
  std::vector<std::unique_ptr<AnimationDynamicFloat>> dynamicVariables_;
  std::string bookFolder_;
};

}  // namespace velmora
