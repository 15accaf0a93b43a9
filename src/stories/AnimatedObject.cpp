/*
 * Builds a story object from one descriptor entry, then turns the animation's step into visibility
 * and field values. create checks the required keys before constructing a kind, and the base
 * constructor reads the referential and timing that later calls depend on. The init functions set
 * a field once or register an evolution that points to it, and advanceToStep then rewrites the
 * registered fields. The point and matrix functions turn degrees into directions on the unit
 * sphere.
 */
#include "stories/AnimatedObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/foundation/Log.h"
#include "stories/AnimatedImage.h"
#include "stories/AnimatedLine.h"
#include "stories/AnimatedText.h"

namespace velmora {

namespace {

// Degrees to radiansAsFloat in double precision, kept as a float.
float radiansAsFloat(float degrees) { return float(double(degrees) * M_PI / 180.0); }

// Steps of a length of time (seconds), by the integer part of the division in double precision.
double stepsOf(const Value& seconds) { return seconds.toDouble(0) / AnimationDynamicFloat::kStepDuration; }

matrice4d<float> fromColumns(const float c0[3], const float c1[3], const float c2[3]) {
  return {{c0[0], c0[1], c0[2], 0, c1[0], c1[1], c1[2], 0, c2[0], c2[1], c2[2], 0, 0, 0, 0, 1}};
}

}  // namespace

std::unique_ptr<AnimatedObject> AnimatedObject::create(const Value& entry, const std::string& bookFolder,
                                                       ProjectionManager* projection) {
  if (!entry.isDictionary()) {
    missing("dictionary");
    return nullptr;
  }
  // The constructor cannot refuse an entry and would make an absent duration a single step, so it
  // is rejected here.
  if (!entry["Duration"].isNumber()) {
    missing("Duration");
    return nullptr;
  }
  const std::string& type = entry["Type"].string();
  std::unique_ptr<AnimatedObject> object;
  if (type == "Line") {
    if (!AnimatedLine::hasRequiredKeys(entry)) return nullptr;
    object = std::make_unique<AnimatedLine>(entry, bookFolder, projection);
  } else if (type == "Image") {
    if (!AnimatedImage::hasRequiredKeys(entry)) return nullptr;
    object = std::make_unique<AnimatedImage>(entry, bookFolder, projection);
  } else {
    // The match is exact: a type spelt "line" comes here and is judged by the keys of a text.
    if (!AnimatedText::hasRequiredKeys(entry)) return nullptr;
    object = std::make_unique<AnimatedText>(entry, bookFolder, projection);
  }
  return object;
}

bool AnimatedObject::missing(const char* key) {
  logLine("Warning no %s found in animation descriptor", key);
  return false;
}

AnimatedObject::AnimatedObject(const Value& d, std::string bookFolder) : bookFolder_(std::move(bookFolder)) {
  referentialMode_ = d["Referential"].string() == "Equatorial" ? kEquatorial : kAltAzimuthal;
  order_ = d["Order"].string() == "Front" ? kFront : kBack;
  const double start = stepsOf(d["StartTime"]);
  // Bounded before the cast, since converting an out-of-range double to int is undefined. A
  // negative start is kept: -1 s gives -20, so step 0 is already 20 steps in.
  startStep_ = std::isfinite(start) ? int(std::clamp(start, -1e9, 1e9)) : 0;
  // A showing lasts at least one step (a shorter one would divide by zero steps).
  const double steps = stepsOf(d["Duration"]);
  duration_ = std::isfinite(steps) && steps >= 1 ? int(std::min(steps, 1e9)) : 1;
  nbRepeats_ = int(std::clamp<std::int64_t>(d["NbRepeats"].toInteger(0), INT32_MIN, INT32_MAX));
  remainsAfterDuration_ = d["RemainsAfterDuration"].toInteger(0) != 0;
}

AnimatedObject::~AnimatedObject() = default;

// An evolution keeps the raw pointer, so the field must stay at its address while this object
// advances. An evolving field is not written here and holds its initial value until a step at or
// after the start.
void AnimatedObject::initVariable(const Value& value, float* field, int format) {
  if (value.isArray()) {
    auto variable = std::make_unique<AnimationDynamicFloat>();
    variable->setEvolution(value, format);
    variable->setValuePtr(field);
    dynamicVariables_.push_back(std::move(variable));
  } else if (value.isString() && format != AnimationDynamicFloat::kPlainFormat) {
    *field = AnimationDynamicFloat::valueInFormat(value, format);
  } else {
    *field = float(value.toDouble(0));
  }
}

void AnimatedObject::initPosition(const Value& position, float* ra, float* de, float* az, float* alt) {
  if (referentialMode_ == kEquatorial) {
    initVariable(position["ra"], ra, AnimationDynamicFloat::kRightAscensionFormat);
    initVariable(position["de"], de, AnimationDynamicFloat::kDeclinationFormat);
  } else {
    initVariable(position["az"], az);
    initVariable(position["alt"], alt);
  }
}

void AnimatedObject::initColor(const Value& color, float* red, float* green, float* blue, float* alpha) {
  initVariable(color["Red"], red);
  initVariable(color["Green"], green);
  initVariable(color["Blue"], blue);
  initVariable(color["Alpha"], alpha);
}

bool AnimatedObject::advanceToStep(unsigned step) {
  // Compared in 64 bits: against the unsigned step, a negative int start would convert to a huge
  // value and hide the object.
  if (std::int64_t(step) < startStep_) {
    shouldDraw_ = false;
    return false;
  }
  // With start 20, duration 40 and 2 repeats, step 70 gives showing 1 and local step 10; step 100
  // gives showing 2, which is over.
  const std::int64_t since = std::int64_t(step) - startStep_;
  const std::int64_t showing = since / duration_;
  const bool over = nbRepeats_ != 0 && showing >= nbRepeats_;
  unsigned local;
  if (over) {
    // The final values stay, or the object goes (its values back at their start).
    shouldDraw_ = remainsAfterDuration_;
    // A showing's local steps stop at duration_ - 1, so duration_ itself takes an evolution as
    // long as the showing past its last step.
    local = remainsAfterDuration_ ? unsigned(duration_) : 0u;
  } else {
    shouldDraw_ = true;
    local = unsigned(since % duration_);
  }
  bool ended = true;
  // The call stands before && so that each variable is written even after an earlier one answered
  // false.
  for (auto& variable : dynamicVariables_) ended = variable->setValueForStep(local) && ended;
  return ended && over;
}

vecteur3d<float> AnimatedObject::pointFromRa(float ra, float de) {
  const float r = radiansAsFloat(ra), d = radiansAsFloat(de);
  return {{std::cos(d) * std::cos(r), std::cos(d) * std::sin(r), std::sin(d)}};
}

vecteur3d<float> AnimatedObject::pointFromAlt(float alt, float az) {
  const float h = radiansAsFloat(alt), a = radiansAsFloat(az);
  // With y negated, azimuth turns opposite to right ascension: az 90 at alt 0 gives (0, -1, 0), ra
  // 90 at de 0 gives (0, 1, 0).
  return {{std::cos(h) * std::cos(a), -std::cos(h) * std::sin(a), std::sin(h)}};
}

// At angle 0, c1 points to growing right ascension and c2 to growing declination; at 90, c1 points
// to falling declination and c2 to growing right ascension.
matrice4d<float> AnimatedObject::transformMatrixFromRa(float ra, float de, float angle) {
  const float r = radiansAsFloat(ra), d = radiansAsFloat(de), a = radiansAsFloat(angle);
  const float cr = std::cos(r), sr = std::sin(r), cd = std::cos(d), sd = std::sin(d), ca = std::cos(a),
              sa = std::sin(a);
  const float c0[3] = {cd * cr, cd * sr, sd};
  const float c1[3] = {-sr * ca + cr * sd * sa, cr * ca + sr * sd * sa, -cd * sa};
  const float c2[3] = {-cr * sd * ca - sr * sa, -sr * sd * ca + cr * sa, cd * ca};
  return fromColumns(c0, c1, c2);
}

matrice4d<float> AnimatedObject::transformMatrixFromAlt(float alt, float az, float angle) {
  // With the quarter turn taken off, angle 90 points c1 to falling azimuth and c2 to growing
  // altitude; angle 0 points c1 to falling altitude and c2 to falling azimuth.
  const float h = radiansAsFloat(alt), a = radiansAsFloat(az), g = radiansAsFloat(angle - 90.0f);
  const float ch = std::cos(h), sh = std::sin(h), ca = std::cos(a), sa = std::sin(a), cg = std::cos(g),
              sg = std::sin(g);
  const float c0[3] = {ch * ca, -ch * sa, sh};
  const float c1[3] = {sa * cg - ca * sh * sg, ca * cg + sa * sh * sg, ch * sg};
  const float c2[3] = {-ca * sh * cg - sa * sg, sa * sh * cg - ca * sg, ch * cg};
  return fromColumns(c0, c1, c2);
}

}  // namespace velmora
