#pragma once
// One piece of the observer's optical equipment, as the optics manager keeps and stores it.
//
// Contents
//   OpticsElementKind             what an element is (0 eyepiece ... 8 image flip)
//   OpticElement                  the element's values: a dictionary with string keys in the
//                                 stored form, read as single-precision numbers
//   OpticElementPtr               elements are shared by the manager's lists and compared by
//                                 identity (the pointer), never by their contents
//   newElementOfKind              a fresh element with the values of a new instrument
//   elementNameForKind, reticleName, imageFlipKindName     display names (localised)
//   elementLabel, extendedElementLabel                     the short and the long label
//   icon names                    per kind and idiom; mini icons of the summary
//
// Keys: "id", "kind", "name", "focal" (mm), "field" (degrees: the apparent field of an
// eyepiece, the true field of a finder or binoculars), "aperture" (mm), "magnification",
// "ccdWidth" / "ccdHeight" (mm), "factor" (the reducer's focal ratio), "fov" (true field,
// degrees, computed), "reticleKind" (0 single, 1 double), "flipKind" / "imageFlip" (0 none,
// 1 vertical, 2 horizontal, 3 both), "selected", "enabled", "editable" (booleans).
//
// Stored elements are untrusted: a key that is missing or not a number reads as NaN through
// number(), and the manager treats an element whose values cannot give a field as incomplete.
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

enum OpticsElementKind : int {
  kOpticsElementEyePiece = 0,
  kOpticsElementCamera = 1,
  kOpticsElementTelescope = 2,
  kOpticsElementFinderScope = 3,
  kOpticsElementBinoculars = 4,
  kOpticsElementBarlow = 5,
  kOpticsElementFocalReducer = 6,
  kOpticsElementReticle = 7,
  kOpticsElementImageFlipping = 8,
};

class OpticElement {
 public:
  explicit OpticElement(Value::Dictionary values) : values_(std::move(values)) {}

  const Value::Dictionary& values() const { return values_; }

  // "kind" as an integer; -1 when it is missing or not a number.
  int kind() const;
  // A number key as a single-precision float; NaN when missing or not a number.
  float number(std::string_view key) const;
  // Writes a single-precision number (what the editors and the computation store).
  void setNumber(std::string_view key, float value);
  void setInteger(std::string_view key, long long value);
  // A boolean key; false when missing.
  bool flag(std::string_view key) const;
  void setFlag(std::string_view key, bool on);
  // "name" as text; empty when missing.
  std::string name() const;
  void setName(const std::string& name);
  // An integer key (reticleKind, flipKind, imageFlip), `fallback` when missing or not a number.
  int integer(std::string_view key, int fallback = 0) const;
  bool has(std::string_view key) const { return values_.contains(key); }

  bool isSelected() const { return flag("selected"); }
  bool isEnabled() const { return flag("enabled"); }
  bool isEditable() const { return flag("editable"); }

 private:
  Value::Dictionary values_;
};

using OpticElementPtr = std::shared_ptr<OpticElement>;

// Whether a kind defines the field of the eyepiece view (eyepiece, camera, finder, binoculars).
inline bool definesField(int kind) {
  return kind == kOpticsElementEyePiece || kind == kOpticsElementCamera || kind == kOpticsElementFinderScope ||
         kind == kOpticsElementBinoculars;
}

// A new element of a kind with a new instrument's values ("id" -1, not selected), or null
// for a kind outside 0..8.
OpticElementPtr newElementOfKind(int kind);

// "Eye piece", "Camera", ... localised; "" for a kind outside 0..8.
std::string elementNameForKind(int kind);
// "Simple Reticle" for 0, "Dual Reticle" otherwise.
std::string reticleName(int reticleKind);
// "No Inversion", "Vertical", "Horizontal", "Both directions" (3 and any other value).
std::string imageFlipKindName(int flipKind);
// "%g" of a single-precision number; "?" for one that is missing or not finite.
std::string formatOpticsNumber(float value);
// The short label of the configuration list and the summary ("9mm", "my Finder", "2x").
std::string elementLabel(const OpticElement& element);
// The long label of the list in edition mode ("9mm / 55°", "my Camera\n24mm × 16mm ").
std::string extendedElementLabel(const OpticElement& element);

// Icons (bundle file names); nullopt for kinds and values the icon set lacks.
// The list icon of an element: by kind, reticles and image flips by their sub-kind.
std::optional<std::string> elementIconName(const OpticElement& element, bool iPad);
// The list icon of a kind 0..6.
std::optional<std::string> iconNameForKind(int kind, bool iPad);
// The kind selector's icon of a kind 0..6: big on a tablet, the list icon on a phone.
std::optional<std::string> largeIconNameForKind(int kind, bool iPad);
// The summary's small icon of an element of kind 0..6.
std::optional<std::string> elementMiniIconName(const OpticElement& element);
// The summary's small icon of an image flip 0..3.
std::optional<std::string> flipKindMiniIconName(int flipKind);
// Every icon file name above, for the bundle's checks.
const std::vector<std::string>& allOpticsIconNames();

}  // namespace velmora
