#pragma once
// The characteristics section: the object's kind as the online lookup names it, its
// morphological and spectral types, magnitude, up to nine photometric bands drawn as
// flux bars, distance, parallax, proper motion, radial velocity and apparent size.
// Closed, it shows the kind, spectrum, magnitude and distance lines only.
//
//   setObject        magnitude (also the reference of the flux bars), spectrum (hidden
//                    without a spectral code), distance (hidden when 0), dimensions in
//                    arc minutes (hidden without dimAMin)
//   lookup setters   setFluxes (bands U B V R I J H K L fill the first lines, no gaps),
//                    setSpectrumAddition, setKind and setMorphologicalType (the line
//                    only with a text: none before the answer, nor for an empty or
//                    missing one), setProperMotionRa
//                    / De (mas/yr), setRadialVelocity (km/s), setParallax (mas: a positive
//                    finite parallax also gives the distance), setMagnitude (99: none)
//   markAsLoading    placeholders in the lookup's lines until the answer;
//                    abandonLoading hides them when no answer comes
//   objectDistance   the best distance known, light years; -1 when none
//   neededHeight     the lines not hidden that are not extension-only or are extended
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/DetailedViewLine.h"

namespace velmora {

class DetailedViewSectionHeader;

class CharacteristicsDetailedView : public DetailedViewElement {
 public:
  static constexpr std::array<const char*, 9> kBands = {"U", "B", "V", "R", "I", "J", "H", "K", "L"};

  CharacteristicsDetailedView();
  void setObject(const Value& object) override;
  // Band letter -> magnitude (numbers; other entries are left out).
  void setFluxes(const Value& fluxes);
  void setSpectrumAddition(const std::string& spectrum);
  void setKind(const std::string& kind);
  // Nullopt: no text given (the line stays shown, empty); "": hidden.
  void setMorphologicalType(const std::optional<std::string>& type);
  void setProperMotionRa(float milliarcsecondsPerYear);
  void setProperMotionDe(float milliarcsecondsPerYear);
  void setRadialVelocity(float kilometresPerSecond);
  void setParallax(float milliarcseconds);
  void setMagnitude(float magnitude);
  void markAsLoading();
  // A lookup that failed: its lines are hidden, the catalogue's values stay.
  void abandonLoading();
  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  float neededHeight() const override;

  float objectDistance() const { return objectDistance_; }
  float referenceMagnitude() const { return referenceMagnitude_; }

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DetailedViewLine& kindDetailedViewLine() const { return *kind_; }
  DetailedViewLine& morphologicalTypeDetailedViewLine() const { return *morphologicalType_; }
  SpectrumDetailedViewLine& spectrumDetailedViewLine() const { return *spectrum_; }
  MagnitudeDetailedViewLine& magnitudeDetailedViewLine() const { return *magnitude_; }
  FluxDetailedViewLine& flux(std::size_t i) const { return *fluxes_.at(i); }
  DistanceDetailedViewLine& distanceDetailedViewLine() const { return *distance_; }
  DetailedViewLine& parallaxDetailedViewLine() const { return *parallax_; }
  DetailedViewLine& properMotionRaDetailedViewLine() const { return *properMotionRa_; }
  DetailedViewLine& properMotionDecDetailedViewLine() const { return *properMotionDec_; }
  DetailedViewLine& properMotionRadialVelocityDetailedViewLine() const { return *radialVelocity_; }
  DetailedViewLine& dimensionsDetailedViewLine() const { return *dimensions_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DetailedViewLine> kind_, morphologicalType_;
  std::shared_ptr<SpectrumDetailedViewLine> spectrum_;
  std::shared_ptr<MagnitudeDetailedViewLine> magnitude_;
  std::array<std::shared_ptr<FluxDetailedViewLine>, 9> fluxes_;
  std::shared_ptr<DistanceDetailedViewLine> distance_;
  std::shared_ptr<DetailedViewLine> parallax_, properMotionRa_, properMotionDec_, radialVelocity_, dimensions_;
  float objectDistance_ = -1;
  float referenceMagnitude_ = 1;
};

}  // namespace velmora
