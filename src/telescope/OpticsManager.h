#pragma once
// The observer's optics: telescopes, eyepieces, Barlow lenses, focal reducers, cameras,
// finders and binoculars, with the reticle and image-flip choices of the eyepiece view.
// One list of elements, stored in the settings, turned by the selection rules into one
// optical train whose magnifications and true fields the manager computes.
//
// Contents
//   OpticsManagerObserver          told after every recomputation, before the list is saved
//   OpticsManager::sharedManager   the one manager over the shared settings (created on first use)
//   OpticsManager(settings)        a manager over any settings store (tests)
//   lists                          opticElements (kind order: the configuration list's rows),
//                                  opticElementsByFov (the elements that can define the field,
//                                  ascending by field), selectedOpticsElements (the train),
//                                  selectedOpticsElement (the element defining the field, or null)
//   addOpticElement / deleteOpticElement / selectOpticElement     change, recompute, tell, save
//   selectLargerFovElement / selectSmallerFovElement              step along the fields, staying
//                                                                 at the ends
//   refreshOpticalCharacteristics  recompute after an element was edited in place
//   selectedElementOfKind, selectedElementDefiningFov, elementsOfKind, deselectAllElementsOfKind
//   isIncomplete                   an element whose stored values cannot give a field
//   missingOpticsText              while the selection gives no field: what is missing, in words
//   maximumValue                   the largest value an entry of a kind can take
//   eyepieceOptics                 what the sky projection's eyepiece view reads
//
// Computation (single precision): with the selected telescope of focal F and aperture A, a
// selected Barlow of factor B (else 1) and a selected reducer of focal ratio R (then the
// effective focal length is R x A, else F), an eyepiece of focal f and apparent field a
// magnifies Fe / (f / B) and shows a / M degrees; a camera of diagonal d shows
// d / (B Fe) x 180 / pi degrees (small-angle rule) and counts the magnification 55 / field
// (the same field through a 55-degree eyepiece). Fields are clamped to 180 degrees. Without
// a telescope, eyepieces, cameras, Barlows and reducers are disabled and keep their last
// values. An element whose values are missing, zero or not numbers gets magnification and
// field 0, never NaN or infinity, and cannot define the field; a finder's or binoculars'
// entered magnification is kept unless it is negative, NaN or infinite (then 0). A value
// stored out of range (an older or damaged settings file) is kept as it is: the element
// is incomplete, the configuration list marks it and missingOpticsText names it and the
// value to edit.
//
// Storage: the settings key "opticElements" holds the list (dictionaries in list order),
// rewritten at the end of every recomputation. A stored value that is not an array of
// dictionaries is set aside under "opticElementsSetAside" with a log line, and the
// default configuration is built.
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "projection/EyepieceOptics.h"
#include "services/ObserverList.h"
#include "telescope/OpticElement.h"

namespace velmora {

class SettingsManager;

inline constexpr char kOpticElementsKey[] = "opticElements";
inline constexpr char kOpticElementsSetAsideKey[] = "opticElementsSetAside";

class OpticsManagerObserver {
 public:
  virtual void opticsManagerHasUpdatedConfiguration() = 0;

 protected:
  ~OpticsManagerObserver() = default;
};

class OpticsManager {
 public:
  static OpticsManager& sharedManager();

  // Loads the stored list (or builds the default configuration) and recomputes once.
  explicit OpticsManager(SettingsManager& settings);
  OpticsManager(const OpticsManager&) = delete;
  OpticsManager& operator=(const OpticsManager&) = delete;

  // --- lists (read-only; the same element objects in each) -----------------------------
  const std::vector<OpticElementPtr>& opticElements() const { return opticElements_; }
  const std::vector<OpticElementPtr>& opticElementsByFov() const { return byFov_; }
  const std::vector<OpticElementPtr>& selectedOpticsElements() const { return train_; }
  // The enabled, selected element of opticElementsByFov with the largest field, or null.
  const OpticElementPtr& selectedOpticsElement() const { return selected_; }

  // --- changes (each ends with a recomputation, also when nothing changed) ---------------
  // Stamps "id", appends and sorts by kind; an element already held is only recomputed.
  void addOpticElement(const OpticElementPtr& element);
  // Removes the element when its kind's rule allows (the list must keep something that
  // defines a field): an eyepiece while another eyepiece or a camera remains, a camera alike;
  // a telescope while a finder, binoculars or another telescope remains; a finder while a
  // telescope, binoculars or another finder remains, binoculars alike; Barlows and reducers
  // always; reticles and image flips never.
  void deleteOpticElement(const OpticElementPtr& element);
  // Field-defining kinds exclude each other and bring back their own image flip; a telescope
  // becomes the selected one; Barlows, reducers and reticles toggle; an image flip becomes the
  // flip of the element defining the field.
  void selectOpticElement(const OpticElementPtr& element);
  void selectLargerFovElement();
  void selectSmallerFovElement();
  void refreshOpticalCharacteristics();

  // --- queries ---------------------------------------------------------------------------
  // The selected element of a kind (the last one, with a log line, when several are), or null.
  OpticElementPtr selectedElementOfKind(int kind) const;
  // The selected element of opticElementsByFov (enabled or not), or null.
  OpticElementPtr selectedElementDefiningFov() const;
  std::vector<OpticElementPtr> elementsOfKind(int kind) const;
  void deselectAllElementsOfKind(int kind);
  // Whether the element's values cannot give a field (missing, zero, negative or not numbers);
  // such an element has magnification and field 0 and is left out of opticElementsByFov.
  bool isIncomplete(const OpticElement& element) const;
  // The largest value an entered number of an element kind can have (the optics that
  // exist), or nothing for a key without one. A stored value above it counts as
  // missing: the element is incomplete and draws nothing.
  static std::optional<float> maximumValue(int kind, std::string_view key);
  // "" while the selected element gives a field; else why not, naming the element and
  // what to do: nothing selected that defines a field, an eyepiece or camera without a
  // telescope, or the element (or its telescope) and the value that needs an edit.
  std::string missingOpticsText() const;

  void addObserver(OpticsManagerObserver* observer) { observers_.addObserver(observer); }
  void removeObserver(OpticsManagerObserver* observer) { observers_.removeObserver(observer); }

  // The eyepiece view's reading of this manager: a copy of the selected element's values
  // ("fov", "imageFlip", "magnification" ...) or null, and the pinch's stepping.
  EyepieceOptics& eyepieceOptics() { return eyepiece_; }

 private:
  class Eyepiece : public EyepieceOptics {
   public:
    explicit Eyepiece(OpticsManager& manager) : manager_(manager) {}
    Value selectedOpticsElement() const override;
    void selectLargerFovElement() override { manager_.selectLargerFovElement(); }
    void selectSmallerFovElement() override { manager_.selectSmallerFovElement(); }

   private:
    OpticsManager& manager_;
  };

  void loadConfiguration();
  void buildDefaultConfiguration();
  void saveConfiguration();
  void sortOpticElements();
  void dispatchConfigurationUpdateToObserver();
  void stepSelection(int direction);
  bool holds(const OpticElementPtr& element) const;
  std::size_t countOfKind(int kind) const;

  SettingsManager& settings_;
  std::vector<OpticElementPtr> opticElements_, byFov_, train_;
  OpticElementPtr selected_;
  ObserverList<OpticsManagerObserver> observers_;
  Eyepiece eyepiece_{*this};
};

}  // namespace velmora
