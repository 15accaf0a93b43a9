/*
 * Keeps a list of optical elements and works out from their stored numbers which of them give a
 * field of view, how wide it is and which one is in use. Adding, deleting and selecting edit the
 * list or the elements' flags and then call refreshOpticalCharacteristics. That method rebuilds
 * byFov_, train_ and selected_ from the flags, tells the observers and saves, so these three are
 * derived state and are not edited elsewhere. They stay as the last recomputation left them, which
 * is why an element edited in place needs a refresh.
 */
#include "telescope/OpticsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr float kMaximumField = 180;  // degrees

// Rejects infinity as well as NaN, zero and negatives, so the result of a division by zero fails
// this one test.
bool positive(float v) { return std::isfinite(v) && v > 0; }

// The kinds that exist only with a telescope, in the order their "enabled" flag is set.
constexpr int kTelescopeParts[] = {kOpticsElementEyePiece, kOpticsElementBarlow, kOpticsElementFocalReducer,
                                   kOpticsElementCamera};

}  // namespace

// Making the manager loads, recomputes and saves the list, so the creating call also writes to the
// settings.
OpticsManager& OpticsManager::sharedManager() {
  static std::atomic<OpticsManager*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new OpticsManager(SettingsManager::sharedManager()); });
}

OpticsManager::OpticsManager(SettingsManager& settings) : settings_(settings) {
  // Loading a stored list only fills opticElements_. Without the refresh after it, byFov_, train_
  // and selected_ would stay empty until the first change.
  loadConfiguration();
  refreshOpticalCharacteristics();
}

// --- storage ------------------------------------------------------------------------------

void OpticsManager::loadConfiguration() {
  opticElements_.clear();
  Value stored = settings_.objectForKey(kOpticElementsKey);
  if (stored.isNull()) {
    buildDefaultConfiguration();
    return;
  }
  bool wellFormed = stored.isArray();
  for (const Value& v : stored.array()) wellFormed = wellFormed && v.isDictionary();
  if (!wellFormed) {
    logLine("OpticsManager: the stored optics list is not an array of dictionaries; kept under %s, defaults used",
            kOpticElementsSetAsideKey);
    // The copy must be made before the defaults are built: the first element added there already
    // saves over kOpticElementsKey.
    settings_.setObject(kOpticElementsSetAsideKey, stored);
    buildDefaultConfiguration();
    return;
  }
  // The elements keep their stored order here; they are sorted by kind again when the next one is
  // added.
  for (const Value& v : stored.array()) opticElements_.push_back(std::make_shared<OpticElement>(v.dictionary()));
}

void OpticsManager::buildDefaultConfiguration() {
  auto addAndSelect = [this](const OpticElementPtr& e) {
    addOpticElement(e);
    selectOpticElement(e);
  };
  // The order matters. The telescope comes first so that the eyepieces have something to work
  // with, and since selecting one eyepiece deselects the other, the 9 mm one added last ends up in
  // use.
  addAndSelect(newElementOfKind(kOpticsElementTelescope));
  addAndSelect(newElementOfKind(kOpticsElementEyePiece));
  OpticElementPtr short9 = newElementOfKind(kOpticsElementEyePiece);
  short9->setNumber("focal", 9);
  addAndSelect(short9);
  for (int kind : {kOpticsElementBarlow, kOpticsElementFocalReducer, kOpticsElementFinderScope,
                   kOpticsElementBinoculars, kOpticsElementCamera})
    addOpticElement(newElementOfKind(kind));
  for (int reticle : {0, 1}) {
    OpticElementPtr e = newElementOfKind(kOpticsElementReticle);
    e->setInteger("reticleKind", reticle);
    addOpticElement(e);
  }
  for (int flip = 0; flip < 4; ++flip) {
    OpticElementPtr e = newElementOfKind(kOpticsElementImageFlipping);
    e->setInteger("flipKind", flip);
    addOpticElement(e);
    // The flag is set directly because the eyepiece was selected before any flip element existed,
    // so that selection found no flip to mark. No refresh is needed at this point, as a flip
    // changes no field and the later adds save the flag.
    if (flip == 0) e->setFlag("selected", true);
  }
}

void OpticsManager::saveConfiguration() {
  Value::Array list;
  list.reserve(opticElements_.size());
  // The whole dictionary is written, including the computed \"fov\" and \"magnification\" and the
  // flags, so the selection survives a restart.
  for (const OpticElementPtr& e : opticElements_) list.emplace_back(e->values());
  settings_.setObject(kOpticElementsKey, Value(std::move(list)));
}

void OpticsManager::sortOpticElements() {
  // A stable sort keeps elements of one kind in the order they were added.
  std::stable_sort(opticElements_.begin(), opticElements_.end(),
                   [](const OpticElementPtr& a, const OpticElementPtr& b) { return a->kind() < b->kind(); });
}

void OpticsManager::dispatchConfigurationUpdateToObserver() {
  // This runs inside refreshOpticalCharacteristics, so an observer that adds, deletes or selects
  // an element starts a nested recomputation.
  observers_.dispatch([](OpticsManagerObserver* o) { o->opticsManagerHasUpdatedConfiguration(); });
}

// --- changes ------------------------------------------------------------------------------

bool OpticsManager::holds(const OpticElementPtr& element) const {
  // Compares pointers, not values: a second element with the same numbers counts as a different
  // one.
  return std::find(opticElements_.begin(), opticElements_.end(), element) != opticElements_.end();
}

std::size_t OpticsManager::countOfKind(int kind) const {
  return std::size_t(std::count_if(opticElements_.begin(), opticElements_.end(),
                                   [kind](const OpticElementPtr& e) { return e->kind() == kind; }));
}

void OpticsManager::addOpticElement(const OpticElementPtr& element) {
  if (!element) return;
  if (holds(element)) {
    debugLine("optics: an element already stored is added again; kept once (%s)",
              describe(Value(element->values())).c_str());
    // The caller may have edited the element before handing it in again, so its values are still
    // recomputed and saved.
    refreshOpticalCharacteristics();
    return;
  }
  // An identity stamp: the seconds since the reference date, wrapped to 32 bits.
  const double t = Clock::current()->now();
  const double k = 4294967295.0;
  // Keeps only the part of t beyond whole multiples of k, so the cast to 32 bits stays in range. A
  // t of 4294967300 gives about 5. Using floor also brings negative times into range: -1 becomes
  // about 4294967294.
  const double wrapped = (t / k - std::floor(t / k)) * k;
  element->setInteger("id", static_cast<long long>(static_cast<std::uint32_t>(wrapped)));
  opticElements_.push_back(element);
  sortOpticElements();
  refreshOpticalCharacteristics();
}

void OpticsManager::deleteOpticElement(const OpticElementPtr& element) {
  if (!element) return;
  const int kind = element->kind();
  debugLine("optics: deleting an element of kind %d", kind);
  // The counts include the element about to go, hence the limits of 2 for its own kind and 1 for
  // the others. With one eyepiece and one camera the sum is 2, so either can be deleted; after
  // that the sum is 1 and the remaining one stays.
  const std::size_t eyepieces = countOfKind(kOpticsElementEyePiece), cameras = countOfKind(kOpticsElementCamera),
                    telescopes = countOfKind(kOpticsElementTelescope), finders = countOfKind(kOpticsElementFinderScope),
                    binoculars = countOfKind(kOpticsElementBinoculars);
  bool allowed = false;
  switch (kind) {
    case kOpticsElementEyePiece:
    case kOpticsElementCamera:
      // Something at the telescope's focus must remain: another of the same kind or one of the other.
      allowed = eyepieces + cameras >= 2;
      break;
    case kOpticsElementTelescope: allowed = binoculars >= 1 || finders >= 1 || telescopes >= 2; break;
    case kOpticsElementFinderScope: allowed = telescopes >= 1 || binoculars >= 1 || finders >= 2; break;
    case kOpticsElementBinoculars: allowed = telescopes >= 1 || finders >= 1 || binoculars >= 2; break;
    case kOpticsElementBarlow:
    case kOpticsElementFocalReducer: allowed = true; break;
    default: break;
  }
  if (allowed) {
    // Nothing is selected in place of a deleted element. If it defined the field, the refresh
    // below leaves selected_ null and missingOpticsText then says what to choose.
    auto at = std::find(opticElements_.begin(), opticElements_.end(), element);
    if (at != opticElements_.end()) opticElements_.erase(at);
  }
  refreshOpticalCharacteristics();
}

// Only clears flags. The derived lists still show the old selection until
// refreshOpticalCharacteristics runs, which selectOpticElement does at its end.
void OpticsManager::deselectAllElementsOfKind(int kind) {
  for (const OpticElementPtr& e : opticElements_)
    if (e->kind() == kind) e->setFlag("selected", false);
}

void OpticsManager::selectOpticElement(const OpticElementPtr& element) {
  if (!element) return;
  const int kind = element->kind();
  if (definesField(kind)) {
    for (int k : {kOpticsElementEyePiece, kOpticsElementFinderScope, kOpticsElementBinoculars, kOpticsElementCamera})
      deselectAllElementsOfKind(k);
    element->setFlag("selected", true);
    // Each field-defining element remembers its own flip, so switching between two eyepieces also
    // switches the orientation of the picture.
    const int flip = element->integer("imageFlip");
    deselectAllElementsOfKind(kOpticsElementImageFlipping);
    OpticElementPtr match;
    // The default of -1 keeps a flip element without a \"flipKind\" from passing for kind 0. If
    // nothing matches, no flip is left selected.
    for (const OpticElementPtr& e : opticElements_)
      if (e->kind() == kOpticsElementImageFlipping && e->integer("flipKind", -1) == flip) match = e;
    if (match) match->setFlag("selected", true);
  } else if (kind == kOpticsElementTelescope) {
    if (!element->isSelected()) deselectAllElementsOfKind(kind);
    element->setFlag("selected", true);
  } else if (kind == kOpticsElementBarlow || kind == kOpticsElementFocalReducer || kind == kOpticsElementReticle) {
    // These parts are optional, so choosing the selected one again removes it. A telescope,
    // handled above, stays selected when chosen again.
    if (element->isSelected()) {
      element->setFlag("selected", false);
    } else {
      deselectAllElementsOfKind(kind);
      element->setFlag("selected", true);
    }
  } else if (kind == kOpticsElementImageFlipping) {
    deselectAllElementsOfKind(kind);
    element->setFlag("selected", true);
    // byFov_ dates from the last recomputation, which is good enough because flips do not change
    // fields. An element without a computed field is not in it, and then the flip is stored on no
    // element.
    if (OpticElementPtr fieldElement = selectedElementDefiningFov())
      fieldElement->setInteger("imageFlip", element->integer("flipKind"));
  }
  refreshOpticalCharacteristics();
}

void OpticsManager::stepSelection(int direction) {
  auto at = std::find(byFov_.begin(), byFov_.end(), selected_);
  // With nothing in use there is no place to step from. Leaving here also means that byFov_ has at
  // least one entry when the clamp below uses its size.
  if (!selected_ || at == byFov_.end()) return;
  std::ptrdiff_t i = (at - byFov_.begin()) + direction;
  // With three entries, a step of +1 from index 2 gives 3 and is clamped back to 2. The same
  // element is then selected again, which is harmless because field-defining kinds do not toggle.
  i = std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(byFov_.size()) - 1);
  OpticElementPtr next = byFov_[std::size_t(i)];  // selection rebuilds byFov_
  selectOpticElement(next);
}

void OpticsManager::selectLargerFovElement() { stepSelection(+1); }

void OpticsManager::selectSmallerFovElement() { stepSelection(-1); }

// --- queries ------------------------------------------------------------------------------

OpticElementPtr OpticsManager::selectedElementOfKind(int kind) const {
  // Reads the flags directly, so unlike selectedElementDefiningFov it also finds an element that
  // has no usable field. missingOpticsText depends on that.
  OpticElementPtr found;
  int count = 0;
  for (const OpticElementPtr& e : opticElements_) {
    if (e->kind() == kind && e->isSelected()) {
      found = e;
      ++count;
    }
  }
  if (count > 1) debugLine("optics: %d elements of kind %d are selected; the last is used", count, kind);
  return found;
}

OpticElementPtr OpticsManager::selectedElementDefiningFov() const {
  OpticElementPtr found;
  int count = 0;
  for (const OpticElementPtr& e : byFov_) {
    if (e->isSelected()) {
      found = e;
      ++count;
    }
  }
  if (count > 1) debugLine("optics: %d elements giving the field of view are selected; the last is used", count);
  return found;
}

std::vector<OpticElementPtr> OpticsManager::elementsOfKind(int kind) const {
  std::vector<OpticElementPtr> out;
  for (const OpticElementPtr& e : opticElements_)
    if (e->kind() == kind) out.push_back(e);
  return out;
}

std::optional<float> OpticsManager::maximumValue(int kind, std::string_view key) {
  struct Bound {
    int kind;
    std::string_view key;
    float maximum;
  };
  // Generous beyond anything sold, short of values that only a typing slip makes.
  static constexpr Bound kBounds[] = {
      {kOpticsElementEyePiece, "focal", 100},           {kOpticsElementEyePiece, "field", 120},
      {kOpticsElementCamera, "ccdWidth", 100},          {kOpticsElementCamera, "ccdHeight", 100},
      {kOpticsElementTelescope, "focal", 50000},        {kOpticsElementTelescope, "aperture", 12000},
      {kOpticsElementFinderScope, "field", 60},         {kOpticsElementFinderScope, "magnification", 100},
      {kOpticsElementFinderScope, "aperture", 300},     {kOpticsElementBinoculars, "field", 60},
      {kOpticsElementBinoculars, "magnification", 100}, {kOpticsElementBinoculars, "aperture", 300},
      {kOpticsElementBarlow, "magnification", 10},      {kOpticsElementFocalReducer, "factor", 50},
  };
  // Both isIncomplete and missingOpticsText take their limits from this table, so an element is
  // judged and explained by the same numbers.
  for (const Bound& b : kBounds)
    if (b.kind == kind && b.key == key) return b.maximum;
  return std::nullopt;
}

bool OpticsManager::isIncomplete(const OpticElement& e) const {
  // A value present and within what the optics can have.
  auto usable = [&](const char* key) {
    // An eyepiece with a focal of 120 fails here, since its limit is 100; a key without a limit
    // only has to be positive.
    const float v = e.number(key);
    std::optional<float> most = maximumValue(e.kind(), key);
    return positive(v) && (!most || v <= *most);
  };
  switch (e.kind()) {
    case kOpticsElementEyePiece: return !usable("focal") || !usable("field");
    case kOpticsElementCamera: {
      // One side may be 0 as long as the diagonal is not: 36 by 0 is complete, 0 by 0 is not. The
      // limits are dereferenced unchecked, so both camera rows must stay in the table of
      // maximumValue.
      float w = e.number("ccdWidth"), h = e.number("ccdHeight");
      return !std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || !positive(std::hypot(w, h)) ||
             w > *maximumValue(kOpticsElementCamera, "ccdWidth") ||
             h > *maximumValue(kOpticsElementCamera, "ccdHeight");
    }
    case kOpticsElementTelescope: return !usable("focal") || !usable("aperture");
    case kOpticsElementFinderScope:
    case kOpticsElementBinoculars: return !usable("field") || !usable("magnification") || !usable("aperture");
    case kOpticsElementBarlow: return !usable("magnification");
    case kOpticsElementFocalReducer: return !usable("factor");
    default: return false;
  }
}

namespace {

// The entries of an element kind, with the legends their editor shows.
struct OpticsEntry {
  const char* key;
  const char* legend;
};

std::vector<OpticsEntry> entriesOfKind(int kind) {
  // The order counts, because missingOpticsText names the first entry that fails. The keys must
  // match those isIncomplete tests, or a faulty value would get only the general message.
  switch (kind) {
    case kOpticsElementEyePiece: return {{"focal", "Focal"}, {"field", "Field"}};
    case kOpticsElementCamera: return {{"ccdWidth", "CCD width (mm)"}, {"ccdHeight", "CCD height (mm)"}};
    case kOpticsElementTelescope: return {{"focal", "Focal"}, {"aperture", "Aperture"}};
    case kOpticsElementFinderScope:
    case kOpticsElementBinoculars:
      return {{"magnification", "Magnification"}, {"aperture", "Aperture"}, {"field", "Field"}};
    case kOpticsElementBarlow: return {{"magnification", "Magnification"}};
    case kOpticsElementFocalReducer: return {{"factor", "Factor (f/..)"}};
    default: return {};
  }
}

std::string namedElement(const OpticElement& e) {
  return elementNameForKind(e.kind()) + " \"" + elementLabel(e) + "\"";
}

}  // namespace

std::string OpticsManager::missingOpticsText() const {
  if (selected_ && positive(selected_->number("fov"))) return "";
  OpticElementPtr field;
  // Looks through the whole list by kind, since an incomplete element is absent from byFov_ and
  // selected_ is then null. The first kind with a selected element wins.
  for (int kind : {kOpticsElementBinoculars, kOpticsElementFinderScope, kOpticsElementEyePiece, kOpticsElementCamera})
    if (!field) field = selectedElementOfKind(kind);
  if (!field) return localized("No eyepiece, camera, finder or binoculars is selected: choose one in the optics list.");
  OpticElementPtr culprit = field;
  // When an eyepiece or camera has good values of its own, the trouble must lie with the telescope
  // it depends on, so the telescope is examined instead.
  if (!isIncomplete(*field) && (field->kind() == kOpticsElementEyePiece || field->kind() == kOpticsElementCamera)) {
    culprit = selectedElementOfKind(kOpticsElementTelescope);
    if (!culprit) return namedElement(*field) + " " + localized("needs a telescope: select one in the optics list.");
  }
  for (const OpticsEntry& entry : entriesOfKind(culprit->kind())) {
    const float v = culprit->number(entry.key);
    const std::optional<float> most = maximumValue(culprit->kind(), entry.key);
    const std::string what = namedElement(*culprit) + " " + localized("needs an edit in the optics list:") + " " +
                             localized(entry.legend) + " ";
    // A camera may have one side 0 (a line sensor), not a negative or unreadable one.
    const bool missing = culprit->kind() == kOpticsElementCamera ? !(std::isfinite(v) && v >= 0) : !positive(v);
    if (missing) return what + localized("is missing.");
    if (most && v > *most)
      return what + formatOpticsNumber(v) + " " + localized("is more than") + " " + formatOpticsNumber(*most) + ".";
  }
  // Reached when each entry passes alone but the whole still gives nothing, such as a camera with
  // both sides 0.
  return namedElement(*culprit) + " " + localized("gives no field of view: check its values in the optics list.");
}

// --- recomputation ------------------------------------------------------------------------

void OpticsManager::refreshOpticalCharacteristics() {
  // Starts from an empty list, so an element that lost its field since the last run drops out. The
  // elements' own values are then recomputed before anything is sorted or chosen from them.
  byFov_.clear();
  const OpticElementPtr telescope = selectedElementOfKind(kOpticsElementTelescope);
  // Depends only on a telescope being selected, not on its values being usable.
  for (int kind : kTelescopeParts)
    for (const OpticElementPtr& e : opticElements_)
      if (e->kind() == kind) e->setFlag("enabled", telescope != nullptr);

  if (telescope) {
    // An incomplete Barlow or reducer is ignored rather than allowed to spoil the result. Since a
    // complete reducer has a factor above 0, a ratio of -1 can only mean that there is none.
    float barlow = 1;
    if (OpticElementPtr b = selectedElementOfKind(kOpticsElementBarlow); b && !isIncomplete(*b))
      barlow = b->number("magnification");
    float ratio = -1;
    if (OpticElementPtr r = selectedElementOfKind(kOpticsElementFocalReducer); r && !isIncomplete(*r))
      ratio = r->number("factor");
    const float aperture = telescope->number("aperture"), focal = telescope->number("focal");
    // A reducer of factor 6.3 on an aperture of 200 gives 1260, whatever the telescope's own focal
    // length. The check below therefore tests only the resulting length for being positive, but
    // holds both stored values to their upper limits.
    const float effective = ratio == -1 ? focal : ratio * aperture;
    // A stored value beyond what a telescope can have (a slip of the keyboard) is no
    // telescope to compute with.
    const bool telescopeUsable = positive(effective) &&
                                 !(telescope->number("focal") > *maximumValue(kOpticsElementTelescope, "focal")) &&
                                 !(telescope->number("aperture") > *maximumValue(kOpticsElementTelescope, "aperture"));

    for (const OpticElementPtr& e : opticElements_) {
      if (e->kind() != kOpticsElementEyePiece) continue;
      const float f = e->number("focal"), field = e->number("field");
      // With an effective length of 1000, a Barlow of 2 and a focal of 25, m is 1000 / 12.5 = 80,
      // and an apparent field of 50 shows 0.625 degrees. A focal of 0 makes m infinite; the test
      // below discards it.
      const float m = effective / (f / barlow);
      // The quotient has to be the first argument: std::min returns its first argument when that
      // is NaN, so positive(fov) can still reject it. The other way round a NaN would turn into
      // 180.
      const float fov = std::min(field / m, kMaximumField);
      if (telescopeUsable && !isIncomplete(*e) && positive(m) && positive(fov)) {
        e->setNumber("fov", fov);
        e->setNumber("magnification", m);
        byFov_.push_back(e);
      } else {
        // Zeros replace the results of an earlier run, which would otherwise be shown and saved as
        // if still valid.
        e->setNumber("fov", 0);
        e->setNumber("magnification", 0);
      }
    }
    for (const OpticElementPtr& e : opticElements_) {
      if (e->kind() != kOpticsElementCamera) continue;
      const float fc = barlow * effective;
      const float w = e->number("ccdWidth"), h = e->number("ccdHeight");
      const float d = std::sqrt(w * w + h * h);
      // With fc = 2000 and a sensor of 36 by 24, d is about 43.27 and f about 1.24 degrees.
      const float f = (d / fc) * 180.0f / std::numbers::pi_v<float>;
      // fc cancels out, leaving 55 / f, about 44.4 for that sensor. The value comes from f before
      // it is clamped.
      const float m = fc / (fc * f / 55.0f);
      if (telescopeUsable && !isIncomplete(*e) && positive(fc) && positive(f) && positive(m)) {
        e->setNumber("magnification", m);
        e->setNumber("fov", std::min(f, kMaximumField));
        byFov_.push_back(e);
      } else {
        e->setNumber("magnification", 0);
        e->setNumber("fov", 0);
      }
    }
  }
  // These need no telescope, so they are handled outside the branch above and can define the field
  // on their own. Their field is taken as entered, but a missing aperture or magnification still
  // makes it 0.
  for (int kind : {kOpticsElementFinderScope, kOpticsElementBinoculars}) {
    for (const OpticElementPtr& e : opticElements_) {
      if (e->kind() != kind) continue;
      const float field = e->number("field");
      if (!isIncomplete(*e)) {
        e->setNumber("fov", std::min(field, kMaximumField));
        byFov_.push_back(e);
      } else {
        e->setNumber("fov", 0);
        // The entered magnification is the user's; one that no optics can have is not.
        const float m = e->number("magnification");
        if (!std::isfinite(m) || m < 0) e->setNumber("magnification", 0);
      }
    }
  }
  // Only finite fields get into byFov_, which the comparison needs, as a NaN would break the
  // ordering. Equal fields keep the order in which they were pushed: eyepieces, cameras, finders,
  // binoculars.
  std::stable_sort(byFov_.begin(), byFov_.end(), [](const OpticElementPtr& a, const OpticElementPtr& b) {
    return a->number("fov") < b->number("fov");
  });

  train_.clear();
  // The order of these tests matters: choosing binoculars or a finder leaves the telescope
  // selected, so testing the telescope first would put it in the train while it is not in use.
  if (OpticElementPtr b = selectedElementOfKind(kOpticsElementBinoculars)) {
    train_.push_back(b);
  } else if (OpticElementPtr f = selectedElementOfKind(kOpticsElementFinderScope)) {
    train_.push_back(f);
  } else if (telescope) {
    train_.push_back(telescope);
    // Selected parts join the train even when incomplete, so it can hold elements that the
    // computation above ignored.
    for (int kind : {kOpticsElementBarlow, kOpticsElementFocalReducer, kOpticsElementEyePiece, kOpticsElementCamera})
      if (OpticElementPtr e = selectedElementOfKind(kind)) train_.push_back(e);
  }

  selected_.reset();
  // byFov_ is in ascending order and later matches overwrite earlier ones, so the widest field
  // wins if several are selected. This must come after the sort.
  for (const OpticElementPtr& e : byFov_)
    if (e->isEnabled() && e->isSelected()) selected_ = e;

  // Runs after all three derived members are rebuilt, so observers never read a half-finished
  // state from this pass.
  dispatchConfigurationUpdateToObserver();
  saveConfiguration();
}

Value OpticsManager::Eyepiece::selectedOpticsElement() const {
  // The values are those of the last recomputation. A reader has to allow for null, which is what
  // it gets while no enabled, selected element has a field.
  const OpticElementPtr& e = manager_.selectedOpticsElement();
  return e ? Value(e->values()) : Value();
}

}  // namespace velmora
