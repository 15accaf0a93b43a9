/*
 * Reads and writes the dictionary of one optical element, builds new elements from preset values,
 * and derives labels and icon names from what the dictionary holds. The typed readers answer a
 * missing or unusable entry with a substitute (-1, NaN, a fallback) instead of failing, and the
 * label and icon functions get their values through them. Kind and sub-kind numbers serve directly
 * as table indexes, so the tables must keep the order of those numbers. A kind added to the enum
 * also needs its place in the preset switch, the name table, the labels and the icons.
 */
#include "telescope/OpticElement.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/foundation/Localized.h"

namespace velmora {

// The range is tested while the value is still a double, because converting a double that does not
// fit an int is undefined. Fractions are cut off, so 2.7 reads as 2; a number such as 50 passes
// here and is turned away by the functions that look kinds up.
int OpticElement::kind() const {
  const Value& v = values_.get("kind");
  if (!v.isInteger() && !v.isReal()) return -1;
  double d = v.toDouble();
  if (!std::isfinite(d) || d < -1 || d > 1000) return -1;
  return int(d);
}

// Integers count as well as reals, so a stored 22 and 22.0 read alike. The NaN travels on to
// formatOpticsNumber, which shows it as "?".
float OpticElement::number(std::string_view key) const {
  const Value& v = values_.get(key);
  if (!v.isInteger() && !v.isReal()) return std::numeric_limits<float>::quiet_NaN();
  return float(v.toDouble());
}

void OpticElement::setNumber(std::string_view key, float value) { values_.set(key, Value(value)); }

void OpticElement::setInteger(std::string_view key, long long value) { values_.set(key, Value(value)); }

bool OpticElement::flag(std::string_view key) const { return values_.get(key).toBool(false); }

void OpticElement::setFlag(std::string_view key, bool on) { values_.set(key, Value(on)); }

std::string OpticElement::name() const { return values_.get("name").toString(); }

void OpticElement::setName(const std::string& name) { values_.set("name", Value(name)); }

// The 1e9 limit lies within a 32-bit int, so the final conversion is defined: 3e9 gives the
// fallback, 1.9 gives 1.
int OpticElement::integer(std::string_view key, int fallback) const {
  const Value& v = values_.get(key);
  if (!v.isNumber()) return fallback;
  double d = v.toDouble();
  if (!std::isfinite(d) || std::fabs(d) > 1e9) return fallback;
  return int(d);
}

// Each preset writes the "kind" that kind() reads back, so the literal must equal its case label.
// Omitted keys matter too: eyepieces, cameras, Barlows and focal reducers get no "enabled" key, so
// isEnabled() answers false for them until it is set.
OpticElementPtr newElementOfKind(int kind) {
  using D = Value::Dictionary;
  D d;
  switch (kind) {
    // No "name" is stored: an eyepiece is labelled by its focal length, "22mm" for this preset.
    case kOpticsElementEyePiece:
      d = D{{"id", -1},         {"focal", 22.0},  {"field", 55.0},    {"kind", 0},
            {"editable", true}, {"imageFlip", 0}, {"selected", false}};
      break;
    case kOpticsElementCamera:
      d = D{{"id", -1},  {"name", "my Camera"}, {"ccdWidth", 24.0}, {"ccdHeight", 16.0},
            {"kind", 1}, {"editable", true},    {"imageFlip", 0},   {"selected", false}};
      break;
    case kOpticsElementTelescope:
      d = D{{"id", -1},  {"name", "my Telescope"}, {"focal", 900.0},   {"aperture", 114.0},
            {"kind", 2}, {"enabled", true},        {"editable", true}, {"selected", false}};
      break;
    case kOpticsElementFinderScope:
      d = D{{"id", -1},  {"name", "my Finder"}, {"magnification", 9.0}, {"aperture", 50.0}, {"field", 5.8},
            {"kind", 3}, {"selected", false},   {"editable", true},     {"imageFlip", 0},   {"enabled", true}};
      break;
    case kOpticsElementBinoculars:
      d = D{{"id", -1},  {"name", "my Binocular"}, {"magnification", 10.0}, {"aperture", 50.0}, {"field", 7.0},
            {"kind", 4}, {"selected", false},      {"editable", true},      {"imageFlip", 0},   {"enabled", true}};
      break;
    case kOpticsElementBarlow:
      d = D{{"id", -1}, {"magnification", 2.0}, {"kind", 5}, {"editable", true}, {"selected", false}};
      break;
    case kOpticsElementFocalReducer:
      d = D{{"id", -1}, {"factor", 6.3}, {"kind", 6}, {"editable", true}, {"selected", false}};
      break;
    case kOpticsElementReticle:
      d = D{{"id", -1}, {"reticleKind", 0}, {"kind", 7}, {"selected", false}, {"editable", false}, {"enabled", true}};
      break;
    case kOpticsElementImageFlipping:
      d = D{{"id", -1}, {"flipKind", 0}, {"kind", 8}, {"selected", false}, {"editable", false}, {"enabled", true}};
      break;
    default: return nullptr;
  }
  return std::make_shared<OpticElement>(std::move(d));
}

std::string elementNameForKind(int kind) {
  static const std::array<const char*, 9> names = {"Eye piece",     "Camera",     "Telescope",
                                                   "Finder scope",  "Binoculars", "Barlow",
                                                   "Focal reducer", "Reticle",    "Image Flipping"};
  // Tested before the cast, since a negative kind would become a huge index. The -1 that kind()
  // gives for an unreadable element ends here as an empty name.
  if (kind < 0 || kind >= int(names.size())) return "";
  return localized(names[std::size_t(kind)]);
}

std::string reticleName(int reticleKind) { return localized(reticleKind == 0 ? "Simple Reticle" : "Dual Reticle"); }

std::string imageFlipKindName(int flipKind) {
  switch (flipKind) {
    case 0: return localized("No Inversion");
    case 1: return localized("Vertical");
    case 2: return localized("Horizontal");
    default: return localized("Both directions");
  }
}

// "%g" keeps six significant digits and drops trailing zeros: 22.0f prints "22", and 5.8f, which
// widens to 5.80000019, still prints "5.8".
std::string formatOpticsNumber(float value) {
  if (!std::isfinite(value)) return "?";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", double(value));
  return buffer;
}

namespace {

std::string g(const OpticElement& e, std::string_view key) { return formatOpticsNumber(e.number(key)); }

}  // namespace

// A missing number leaves "?" in its place, so an eyepiece without a focal length is labelled
// "?mm". A new focal reducer gives "f/6.3".
std::string elementLabel(const OpticElement& e) {
  switch (e.kind()) {
    case kOpticsElementEyePiece: return g(e, "focal") + "mm";
    case kOpticsElementCamera:
    case kOpticsElementTelescope:
    case kOpticsElementFinderScope:
    case kOpticsElementBinoculars: return e.name();
    case kOpticsElementBarlow: return g(e, "magnification") + "x";
    case kOpticsElementFocalReducer: return "f/" + g(e, "factor");
    case kOpticsElementReticle: return reticleName(e.integer("reticleKind"));
    case kOpticsElementImageFlipping: return imageFlipKindName(e.integer("flipKind"));
    default: return "";
  }
}

// Kinds with nothing to add, reticles and image flips, fall through to the short label, as does an
// unknown kind, which ends up empty. A new telescope gives "my Telescope", a line break, then
// "900mm / 114mm ".
std::string extendedElementLabel(const OpticElement& e) {
  switch (e.kind()) {
    case kOpticsElementEyePiece: return g(e, "focal") + "mm / " + g(e, "field") + "\u00b0";
    case kOpticsElementCamera: return e.name() + "\n" + g(e, "ccdWidth") + "mm \u00d7 " + g(e, "ccdHeight") + "mm ";
    case kOpticsElementTelescope: return e.name() + "\n" + g(e, "focal") + "mm / " + g(e, "aperture") + "mm ";
    case kOpticsElementFinderScope:
    case kOpticsElementBinoculars:
      return e.name() + "\n" + g(e, "magnification") + "\u00d7 / " + g(e, "aperture") + "mm / " + g(e, "field") +
             "\u00b0 ";
    case kOpticsElementBarlow: return g(e, "magnification") + "\u00d7";
    case kOpticsElementFocalReducer: return "f/" + g(e, "factor");
    default: return elementLabel(e);
  }
}

namespace {

// The base of each kind's icon names; the eyepiece's phone icon is "singleOccularIconIphone.png"
// like every other phone icon.
constexpr std::array<const char*, 7> kIconBases = {"singleOccular", "camera", "telescope",   "finderScope",
                                                   "binoculars",    "barlow", "focalReducer"};
// Spelled out rather than built from kIconBases because the eyepiece's file begins with
// "simpleOccular" here and with "singleOccular" there.
constexpr std::array<const char*, 7> kMiniIcons = {
    "simpleOccularMiniIcon.png", "cameraMiniIcon.png", "telescopeMiniIcon.png",   "finderScopeMiniIcon.png",
    "binocularsMiniIcon.png",    "barlowMiniIcon.png", "focalReducerMiniIcon.png"};
constexpr std::array<const char*, 2> kReticleBases = {"reticle", "doubleReticle"};
// Indexed by the flip number, in the same order as the cases of imageFlipKindName.
constexpr std::array<const char*, 4> kFlipBases = {"noInverse", "inverseV", "inverseH", "inverseHV"};

std::string idiomName(const char* base, bool iPad) {
  return std::string(base) + (iPad ? "IconIpad.png" : "IconIphone.png");
}

}  // namespace

std::optional<std::string> iconNameForKind(int kind, bool iPad) {
  // The table stops at kind 6; reticles and image flips get their icons in elementIconName, from
  // their sub-kind.
  if (kind < 0 || kind >= int(kIconBases.size())) return std::nullopt;
  return idiomName(kIconBases[std::size_t(kind)], iPad);
}

std::optional<std::string> largeIconNameForKind(int kind, bool iPad) {
  if (kind < 0 || kind >= int(kIconBases.size())) return std::nullopt;
  if (!iPad) return iconNameForKind(kind, false);
  return std::string(kIconBases[std::size_t(kind)]) + "BigIconIpad.png";
}

std::optional<std::string> elementIconName(const OpticElement& e, bool iPad) {
  int kind = e.kind();
  if (kind == kOpticsElementReticle) {
    // The fallback is -1 here but 0 in elementLabel: a reticle without "reticleKind" has no icon,
    // yet is labelled "Simple Reticle".
    int r = e.integer("reticleKind", -1);
    if (r < 0 || r >= int(kReticleBases.size())) return std::nullopt;
    return idiomName(kReticleBases[std::size_t(r)], iPad);
  }
  if (kind == kOpticsElementImageFlipping) {
    int f = e.integer("flipKind", -1);
    if (f < 0 || f >= int(kFlipBases.size())) return std::nullopt;
    return idiomName(kFlipBases[std::size_t(f)], iPad);
  }
  return iconNameForKind(kind, iPad);
}

std::optional<std::string> elementMiniIconName(const OpticElement& e) {
  int kind = e.kind();
  if (kind < 0 || kind >= int(kMiniIcons.size())) return std::nullopt;
  return std::string(kMiniIcons[std::size_t(kind)]);
}

// Stricter than imageFlipKindName: a value such as 7 has no icon, though its name reads "Both
// directions".
std::optional<std::string> flipKindMiniIconName(int flipKind) {
  if (flipKind < 0 || flipKind >= int(kFlipBases.size())) return std::nullopt;
  return std::string(kFlipBases[std::size_t(flipKind)]) + "MiniIcon.png";
}

// Built on the first call and kept, so the reference stays valid. The optionals can be
// dereferenced because the loops run over the table sizes. The list holds 7 × 4 kind icons, 2 × 2
// reticle icons and 4 × 3 flip icons, 44 names.
const std::vector<std::string>& allOpticsIconNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (int kind = 0; kind < int(kIconBases.size()); ++kind) {
      for (bool iPad : {false, true}) all.push_back(*iconNameForKind(kind, iPad));
      // Only the tablet's large icon is added, since the phone's large icon is the list icon
      // already added above.
      all.push_back(*largeIconNameForKind(kind, true));
      all.push_back(kMiniIcons[std::size_t(kind)]);
    }
    for (const char* base : kReticleBases)
      for (bool iPad : {false, true}) all.push_back(idiomName(base, iPad));
    for (int flip = 0; flip < int(kFlipBases.size()); ++flip) {
      for (bool iPad : {false, true}) all.push_back(idiomName(kFlipBases[std::size_t(flip)], iPad));
      all.push_back(*flipKindMiniIconName(flip));
    }
    return all;
  }();
  return names;
}

}  // namespace velmora
