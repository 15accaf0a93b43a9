#pragma once
// The coordinates section: altitude, azimuth, right ascension and declination of the
// object now, and, once opened after an online lookup, its place in the FK5, ICRS,
// ecliptic, galactic and supergalactic frames. At its foot the go-to row: one button
// turns the map to the object, the other slews a connected mount there.
//
// Contents
//   GotoButtonDelegate         the row's two requests
//   DetailedViewGotoButton     the row: go-to button (sky or space view picture), telescope
//                              button at alpha 1 while a mount is connected, else 0.3;
//                              pictures chosen once, at creation
//   CoordinatesDetailedView    the section
//     setSolarSystemObject / setGalacticObject / setIntergalacticObject   frames, then object
//     setObject                altitude, azimuth (0..360°), right ascension, declination;
//                              a key missing or not a number leaves its line empty
//     setAdditionalCoordinates the lookup's ten J2000 values (degrees, numbers or texts); a
//                              value that is not a finite number leaves its line empty
//     markAsLoading            placeholders in the extra lines until the answer;
//                              abandonLoading drops them when no answer comes
//     setGotoButtonEnabled / setDistanceForSpaceMapSearch   the go-to button is enabled when
//                              allowed and (the sky view shows, or the distance is known)
//     searchRadec              where both go-tos aim: the object's place on the equator
//                              of date (catalogue places are J2000, the solar system's of date)
//     searchRequest            the go-to message (also the SearchRequest setting)
//     gotoButtonRequestMapSearch     stores SearchRequest, posts MAP_SEARCH_REQUESTED; nothing
//                              (and a log line) without a finite place
//     gotoButtonRequestTelescopeMove slews a connected mount, named "Undefined", with the
//                              selected optics' magnification (0 without one)
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/DetailedViewLine.h"
#include "maths/SkyTypes.h"
#include "platform/ui/Control.h"
#include "telescope/ConnectionManager.h"

namespace velmora {

class DetailedViewSectionHeader;
class DetailedViewGotoButton;
class OpticsManager;

inline constexpr char kSearchRequest[] = "SearchRequest";
inline constexpr char kMapSearchRequestedNotification[] = "MAP_SEARCH_REQUESTED";
inline constexpr char kMapDisplayModeKey[] = "MapDisplayMode";

class GotoButtonDelegate {
 public:
  virtual ~GotoButtonDelegate() = default;
  virtual void gotoButtonRequestMapSearch(DetailedViewGotoButton& button) = 0;
  virtual void gotoButtonRequestTelescopeMove(DetailedViewGotoButton& button) = 0;
};

class DetailedViewGotoButton : public DetailedViewElement, public ConnectionManagerObserver {
 public:
  explicit DetailedViewGotoButton(bool mini = false);
  ~DetailedViewGotoButton() override;

  static std::string gotoImageName(bool skyView, bool nightVision, bool pad);
  static std::string controlImageName(bool nightVision, bool pad);

  void setHasTelescopeButton(bool has);
  bool hasTelescopeButton() const { return hasTelescopeButton_; }
  void setGotoButtonEnabled(bool enabled) { gotoButton_->setEnabled(enabled); }
  bool gotoButtonEnabled() const { return gotoButton_->isEnabled(); }
  void setGotoButtonDelegate(GotoButtonDelegate* delegate) { delegate_ = delegate; }

  void connectionManagerHasConnected() override { telescopeControlButton_->setAlpha(1); }
  void connectionManagerHasDisconnected() override { telescopeControlButton_->setAlpha(0.3); }

  void gotoButtonPressed();
  void telescopeControlButtonPressed();
  // Touch beginnings on the row stay here: the section would take them as a request to open.
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}

  float neededHeight() const override;
  void layoutSubviews() override;

  const std::shared_ptr<ui::Button>& gotoButton() const { return gotoButton_; }
  const std::shared_ptr<ui::Button>& telescopeControlButton() const { return telescopeControlButton_; }

 private:
  ConnectionManager& connectionManager_;
  std::shared_ptr<ui::Button> gotoButton_;
  std::shared_ptr<ui::Button> telescopeControlButton_;
  ui::Size gotoButtonSize_;
  ui::Size controlButtonSize_;
  bool hasTelescopeButton_ = false;
  GotoButtonDelegate* delegate_ = nullptr;
};

class CoordinatesDetailedView : public DetailedViewElement, public GotoButtonDelegate {
 public:
  CoordinatesDetailedView();

  void setSolarSystemObject(const Value& object);
  void setGalacticObject(const Value& object);
  void setIntergalacticObject(const Value& object);
  void setHasGalacticCoordinates(bool on) { hasGalactic_ = on; }
  void setHasSuperGalacticCoordinates(bool on) { hasSuperGalactic_ = on; }
  void setHasEclipticCoordinates(bool on) { hasEcliptic_ = on; }
  void setHasAdditionalEquatorialCoordinates(bool on) { hasAdditionalEquatorial_ = on; }
  bool hasGalacticCoordinates() const { return hasGalactic_; }
  bool hasSuperGalacticCoordinates() const { return hasSuperGalactic_; }
  bool hasEclipticCoordinates() const { return hasEcliptic_; }
  bool hasAdditionalEquatorialCoordinates() const { return hasAdditionalEquatorial_; }

  void setObject(const Value& object) override;
  void setAdditionalCoordinates(const Value& coordinates);
  bool additionalCoordinatesHaveBeenReceived() const { return additionalCoordinatesHaveBeenReceived_; }
  void markAsLoading();
  // A lookup that failed: the extra lines lose their placeholders and the section closes.
  void abandonLoading();
  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  void setGotoButtonEnabled(bool enabled);
  void setDistanceForSpaceMapSearch(float lightYears);
  float distanceForSpaceMapSearch() const { return distanceForSpaceMapSearch_; }

  // Radians on the true equator and equinox of the map time; nullopt without a finite place.
  std::optional<RaDec> searchRadec() const;
  // {searchedObject, rightAscension, declination, distance}; null without a finite place.
  Value searchRequest() const;
  void gotoButtonRequestMapSearch(DetailedViewGotoButton& button) override;
  void gotoButtonRequestTelescopeMove(DetailedViewGotoButton& button) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  const std::shared_ptr<DetailedViewGotoButton>& gotoActionButton() const { return gotoActionButton_; }
  DegreesDetailedViewLine& altitudeLine() const { return *altitude_; }
  DegreesDetailedViewLine& azimuthLine() const { return *azimuth_; }
  HMSDetailedViewLine& rightAscensionLine() const { return *rightAscension_; }
  DMSDetailedViewLine& declinationLine() const { return *declination_; }
  HMSDetailedViewLine& rightAscensionLineFK5() const { return *rightAscensionFK5_; }
  HMSDetailedViewLine& rightAscensionLineICRS() const { return *rightAscensionICRS_; }
  DMSDetailedViewLine& declinationLineFK5() const { return *declinationFK5_; }
  DMSDetailedViewLine& declinationLineICRS() const { return *declinationICRS_; }
  DMSDetailedViewLine& eclipticLatitude() const { return *eclipticLatitude_; }
  DMSDetailedViewLine& eclipticLongitude() const { return *eclipticLongitude_; }
  DMSDetailedViewLine& galacticLatitude() const { return *galacticLatitude_; }
  DMSDetailedViewLine& galacticLongitude() const { return *galacticLongitude_; }
  DMSDetailedViewLine& superGalacticLatitude() const { return *superGalacticLatitude_; }
  DMSDetailedViewLine& superGalacticLongitude() const { return *superGalacticLongitude_; }

 private:
  void refreshFrames();
  void refreshPlusButton();
  void refreshGotoButton();

  ConnectionManager& connectionManager_;
  OpticsManager& opticsManager_;
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DegreesDetailedViewLine> altitude_, azimuth_;
  std::shared_ptr<HMSDetailedViewLine> rightAscension_, rightAscensionFK5_, rightAscensionICRS_;
  std::shared_ptr<DMSDetailedViewLine> declination_, declinationFK5_, declinationICRS_;
  std::shared_ptr<DMSDetailedViewLine> eclipticLatitude_, eclipticLongitude_;
  std::shared_ptr<DMSDetailedViewLine> galacticLatitude_, galacticLongitude_;
  std::shared_ptr<DMSDetailedViewLine> superGalacticLatitude_, superGalacticLongitude_;
  std::shared_ptr<DetailedViewGotoButton> gotoActionButton_;
  bool hasGalactic_ = false, hasSuperGalactic_ = false, hasEcliptic_ = false, hasAdditionalEquatorial_ = false;
  bool additionalCoordinatesHaveBeenReceived_ = false;
  float distanceForSpaceMapSearch_ = -1;
  bool gotoButtonEnabled_ = true;
};

}  // namespace velmora
