/*
 * Shows an object's position as text lines and offers two ways to go there, turning the map or
 * slewing the mount. The type-specific setters choose which extra frames apply and then pass the
 * object to setObject, which fills the basic lines. The extra lines are filled later by
 * setAdditionalCoordinates, and only then can the header offer its plus button. The go-to row
 * knows nothing of the object: it passes presses to its delegate, the section, which derives one
 * place of date for both the map search and the telescope.
 */
#include "detailviews/CoordinatesDetailedView.h"

#include <cmath>
#include <functional>

#include "catalogues/CatalogPlace.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/LookupNumbers.h"
#include "maths/Angles.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "services/SettingsManager.h"
#include "telescope/OpticsManager.h"

namespace velmora {

namespace {

// Used in place of a picture the bundle lacks, so that the row keeps its room and its touches.
constexpr ui::Size kMissingPictureSize{40, 40};

// Read from the settings at each call, so a caller sees the mode of that moment. Any text other
// than "skyview" counts as the space view.
bool skyViewShows() {
  return SettingsManager::sharedManager().objectForKey(kMapDisplayModeKey).toString() == "skyview";
}

ui::Size pictureSize(const std::shared_ptr<graphics::Image>& image) {
  return image ? image->size() : kMissingPictureSize;
}

// Catalogue dictionaries hold J2000 places; the solar system's bodies, comets, asteroids,
// satellites and lunar features are computed on the equator of date.
bool placeIsOfDate(const Value& object) {
  // searchRadec relies on this: a kind listed here skips the conversion to the equator of date,
  // since converting twice would shift the aim.
  const std::string kind = object["kind"].toString();
  return kind == "P" || kind == "K" || kind == "A" || kind == "Sat" || kind == "MoonEl";
}

}  // namespace

// --- the go-to row ---------------------------------------------------------------------------

DetailedViewGotoButton::DetailedViewGotoButton(bool mini)
    : DetailedViewElement(mini),
      connectionManager_(ConnectionManager::sharedManager()),
      gotoButton_(std::make_shared<ui::Button>()),
      telescopeControlButton_(std::make_shared<ui::Button>()) {
  // The manager keeps a pointer to this row until the destructor withdraws it. Its callbacks later
  // switch the telescope button's alpha.
  connectionManager_.addObserver(this);
  const bool night = proxy_.nightVision(), pad = proxy_.isIPad();
  for (const auto& b : {gotoButton_, telescopeControlButton_}) {
    b->setBackgroundColor(std::nullopt);
    addSubview(b);
  }
  // Both buttons act when the finger lands, not when it lifts.
  gotoButton_->addTarget([this](ui::Control&) { gotoButtonPressed(); }, ui::kTouchDown);
  telescopeControlButton_->addTarget([this](ui::Control&) { telescopeControlButtonPressed(); }, ui::kTouchDown);
  auto gotoImage = menuImage(gotoImageName(skyViewShows(), night, pad));
  auto controlImage = menuImage(controlImageName(night, pad));
  // The sizes must be read before the pictures are moved into the buttons. A moved-from pointer is
  // null, and pictureSize would then answer 40 by 40 for a picture that exists.
  gotoButtonSize_ = pictureSize(gotoImage);
  controlButtonSize_ = pictureSize(controlImage);
  gotoButton_->setImage(std::move(gotoImage));
  telescopeControlButton_->setImage(std::move(controlImage));
  // The observer callbacks report only changes, so the state at creation has to be read here. The
  // dimmed button still takes presses; the section drops them while no mount is connected.
  telescopeControlButton_->setAlpha(connectionManager_.telescopeIsConnected() ? 1 : 0.3);
}

DetailedViewGotoButton::~DetailedViewGotoButton() { connectionManager_.removeObserver(this); }

// For example, the space view at night on an iPad gives "goTo3DButtonNightvisionIpad.png", and the
// sky view by day on an iPhone gives "goToButtonIphone.png".
std::string DetailedViewGotoButton::gotoImageName(bool skyView, bool nightVision, bool pad) {
  return std::string(skyView ? "goToButton" : "goTo3DButton") + (nightVision ? "Nightvision" : "") +
         (pad ? "Ipad.png" : "Iphone.png");
}

std::string DetailedViewGotoButton::controlImageName(bool nightVision, bool pad) {
  return std::string("controlButton") + (nightVision ? "Nightvision" : "") + (pad ? "Ipad.png" : "Iphone.png");
}

// Only hides or shows the button. Layout and neededHeight ignore the flag, so the go-to button
// stays where it is and the row keeps its height.
void DetailedViewGotoButton::setHasTelescopeButton(bool has) {
  hasTelescopeButton_ = has;
  telescopeControlButton_->setHidden(!has);
}

// The delegate is a raw pointer that the row does not own. Without one, a press does nothing.
void DetailedViewGotoButton::gotoButtonPressed() {
  if (delegate_) delegate_->gotoButtonRequestMapSearch(*this);
}

void DetailedViewGotoButton::telescopeControlButtonPressed() {
  if (delegate_) delegate_->gotoButtonRequestTelescopeMove(*this);
}

// Both buttons start at the top of the row, so the taller picture decides. The sizes were stored
// at creation, which lets this work before any layout.
float DetailedViewGotoButton::neededHeight() const {
  return static_cast<float>(std::max(gotoButtonSize_.height, controlButtonSize_.height));
}

// Places the buttons from the right edge. With a width of 320, a margin of 10 and a go-to picture
// 40 wide, the go-to frame runs from 250 to 310, its 20 extra points widening the touch area, and
// the telescope frame from 210 to 250, so the two meet without overlapping.
void DetailedViewGotoButton::layoutSubviews() {
  const double w = bounds().size.width, m = margin();
  const double gw = gotoButtonSize_.width, gh = gotoButtonSize_.height;
  gotoButton_->setFrame({w - gw - 20 - m, 0, gw + 20, gh});
  telescopeControlButton_->setFrame({w - 2 * gw - 20 - m, 0, gw, gh});
}

// --- the section -------------------------------------------------------------------------------

CoordinatesDetailedView::CoordinatesDetailedView()
    : connectionManager_(ConnectionManager::sharedManager()),
      opticsManager_(OpticsManager::sharedManager()),
      header_(std::make_shared<DetailedViewSectionHeader>()) {
  addElement(header_);
  header_->setLegend(localized("Coordinates"));
  header_->setSection(this);

  // Builds one line and returns it with its concrete type, so that the member can still call the
  // angle setters of that type. A null legend or prefix leaves the line's own default. The last
  // argument marks lines that belong to the opened section.
  auto line = [this](auto made, const char* legend, const char* prefix, bool extra) {
    if (legend) made->setLegend(localized(legend));
    if (prefix) made->setValuePrefix(std::string(prefix));
    made->setVisibleOnExtension(extra);
    addElement(made);
    return made;
  };
  altitude_ = line(std::make_shared<DegreesDetailedViewLine>(), "Altitude", nullptr, false);
  azimuth_ = line(std::make_shared<DegreesDetailedViewLine>(), "Azimuth", nullptr, false);
  rightAscension_ = line(std::make_shared<HMSDetailedViewLine>(), "Right ascension", nullptr, false);
  rightAscensionFK5_ = line(std::make_shared<HMSDetailedViewLine>(), nullptr, "FK5", true);
  rightAscensionICRS_ = line(std::make_shared<HMSDetailedViewLine>(), nullptr, "ICRS", true);
  declination_ = line(std::make_shared<DMSDetailedViewLine>(), "Declination", nullptr, false);
  declinationFK5_ = line(std::make_shared<DMSDetailedViewLine>(), nullptr, "FK5", true);
  declinationICRS_ = line(std::make_shared<DMSDetailedViewLine>(), nullptr, "ICRS", true);
  eclipticLatitude_ = line(std::make_shared<DMSDetailedViewLine>(), "Ecliptic latitude", nullptr, true);
  eclipticLongitude_ = line(std::make_shared<DMSDetailedViewLine>(), "Ecliptic longitude", nullptr, true);
  galacticLatitude_ = line(std::make_shared<DMSDetailedViewLine>(), "Galactic latitude", nullptr, true);
  galacticLongitude_ = line(std::make_shared<DMSDetailedViewLine>(), "Galactic longitude", nullptr, true);
  superGalacticLatitude_ = line(std::make_shared<DMSDetailedViewLine>(), "Supergalactic latitude", nullptr, true);
  superGalacticLongitude_ = line(std::make_shared<DMSDetailedViewLine>(), "Supergalactic longitude", nullptr, true);
  gotoActionButton_ = std::make_shared<DetailedViewGotoButton>();
  addElement(gotoActionButton_);
  gotoActionButton_->setHasTelescopeButton(true);
  // The row keeps only a raw pointer to the section, which holds the row in turn.
  gotoActionButton_->setGotoButtonDelegate(this);
  // At this point no frame is chosen and the distance is -1, so the extra lines are hidden, the
  // plus button is absent, and the go-to button is enabled only in the sky view.
  refreshFrames();
  refreshPlusButton();
  refreshGotoButton();
}

// The flags must be set before setObject, which applies them through refreshFrames and
// refreshPlusButton. With every frame off, the section has no plus button, even after a lookup has
// answered.
void CoordinatesDetailedView::setSolarSystemObject(const Value& object) {
  hasGalactic_ = hasSuperGalactic_ = hasEcliptic_ = hasAdditionalEquatorial_ = false;
  setObject(object);
}

void CoordinatesDetailedView::setGalacticObject(const Value& object) {
  hasGalactic_ = hasEcliptic_ = hasAdditionalEquatorial_ = true;
  hasSuperGalactic_ = false;
  setObject(object);
}

// Differs from setGalacticObject in offering the supergalactic frame instead of the galactic one.
void CoordinatesDetailedView::setIntergalacticObject(const Value& object) {
  hasSuperGalactic_ = hasEcliptic_ = hasAdditionalEquatorial_ = true;
  hasGalactic_ = false;
  setObject(object);
}

// Fills the four basic lines from angles in radians. A null object reaches the base class but
// leaves the lines and frames as they are.
void CoordinatesDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  if (object.isNull()) return;
  // A key the dictionary lacks (or holds no number under) leaves its line empty.
  auto show = [&](DetailedViewLine& line, const char* key, const std::function<void(float)>& set) {
    if (const std::optional<double> v = lookupNumber(object[key]))
      set(static_cast<float>(*v));
    else
      line.setValue("");
  };
  show(*altitude_, "altitude", [this](float a) { altitude_->setAngleInRadian(a); });
  // Brings a negative azimuth into the 0 to 360° range by adding one turn: -π/2 becomes 3π/2,
  // shown as 270°.
  show(*azimuth_, "azimuth",
       [this](float a) { azimuth_->setAngleInRadian(a < 0 ? a + static_cast<float>(kTwoPi) : a); });
  show(*declination_, "declination", [this](float d) { declination_->setAngleInRadian(d); });
  show(*rightAscension_, "rightAscension", [this](float r) { rightAscension_->setAngleInRadian(r); });
  refreshFrames();
  refreshPlusButton();
}

// Applies the frame flags to the extra lines. The setHas... setters only store a flag, so a change
// made through them shows at the next setObject.
void CoordinatesDetailedView::refreshFrames() {
  for (const auto& l : {rightAscensionFK5_, rightAscensionICRS_}) l->setHidden(!hasAdditionalEquatorial_);
  for (const auto& l : {declinationFK5_, declinationICRS_}) l->setHidden(!hasAdditionalEquatorial_);
  for (const auto& l : {eclipticLatitude_, eclipticLongitude_}) l->setHidden(!hasEcliptic_);
  for (const auto& l : {galacticLatitude_, galacticLongitude_}) l->setHidden(!hasGalactic_);
  for (const auto& l : {superGalacticLatitude_, superGalacticLongitude_}) l->setHidden(!hasSuperGalactic_);
}

// Opening the section is worthwhile only when some frame applies and the lookup has answered, so
// both are required.
void CoordinatesDetailedView::refreshPlusButton() {
  const bool anyFrame = hasGalactic_ || hasSuperGalactic_ || hasEcliptic_ || hasAdditionalEquatorial_;
  header_->setHeaderHasPlusButton(anyFrame && additionalCoordinatesHaveBeenReceived_);
}

void CoordinatesDetailedView::setAdditionalCoordinates(const Value& d) {
  // A value the answer does not hold as a number leaves its line empty: 0° would read as a
  // place the lookup never gave.
  auto hms = [&](HMSDetailedViewLine& line, const char* key) {
    if (auto v = lookupNumber(d[key]))
      line.setAngleInDegree(static_cast<float>(*v));
    else
      line.setValue("");
  };
  auto dms = [&](DMSDetailedViewLine& line, const char* key) {
    if (auto v = lookupNumber(d[key]))
      line.setAngleInDegree(static_cast<float>(*v));
    else
      line.setValue("");
  };
  hms(*rightAscensionFK5_, "raJ2000FK5");
  hms(*rightAscensionICRS_, "raJ2000ICRS");
  dms(*declinationFK5_, "deJ2000FK5");
  dms(*declinationICRS_, "deJ2000ICRS");
  // The answer names each pair "ra" and "de" whatever the frame. For the ecliptic, galactic and
  // supergalactic frames, "ra" therefore goes to the longitude line and "de" to the latitude line.
  dms(*eclipticLongitude_, "raJ2000ECL");
  dms(*eclipticLatitude_, "deJ2000ECL");
  dms(*galacticLongitude_, "raJ2000GAL");
  dms(*galacticLatitude_, "deJ2000GAL");
  dms(*superGalacticLongitude_, "raJ2000SGAL");
  dms(*superGalacticLatitude_, "deJ2000SGAL");
  // Set once an answer has been applied, even if some of its values were missing, so the section
  // can then be opened.
  additionalCoordinatesHaveBeenReceived_ = true;
  refreshPlusButton();
}

// Right ascensions get a placeholder in hours, all other extra lines one in degrees. The received
// flag and the plus button are left alone.
void CoordinatesDetailedView::markAsLoading() {
  const std::string hours = " __h __' __\"", degrees = " __\u00b0 __' __\"";
  for (const auto& l : {rightAscensionFK5_, rightAscensionICRS_}) l->setValue(hours);
  for (const auto& l : {declinationFK5_, declinationICRS_, eclipticLatitude_, eclipticLongitude_, galacticLatitude_,
                        galacticLongitude_, superGalacticLatitude_, superGalacticLongitude_})
    l->setValue(degrees);
}

void CoordinatesDetailedView::abandonLoading() {
  for (const auto& l : {rightAscensionFK5_, rightAscensionICRS_}) l->setValue("");
  for (const auto& l : {declinationFK5_, declinationICRS_, eclipticLatitude_, eclipticLongitude_, galacticLatitude_,
                        galacticLongitude_, superGalacticLatitude_, superGalacticLongitude_})
    l->setValue("");
  // Cleared before refreshPlusButton, which reads it, so that the plus button goes away.
  additionalCoordinatesHaveBeenReceived_ = false;
  refreshPlusButton();
  if (extented()) setExtented(false);
}

// Every opening or closing passes through here, which keeps the header's open mark in step with
// the section.
void CoordinatesDetailedView::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  header_->setHeaderIsOpen(extented);
}

// Touches on the go-to row do not arrive here, because the row swallows them.
void CoordinatesDetailedView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  sectionAsksForExtension(*this, *header_);
}

void CoordinatesDetailedView::setGotoButtonEnabled(bool enabled) {
  gotoButtonEnabled_ = enabled;
  refreshGotoButton();
}

void CoordinatesDetailedView::setDistanceForSpaceMapSearch(float lightYears) {
  distanceForSpaceMapSearch_ = lightYears;
  refreshGotoButton();
}

// Must be called after either input changes. In the space view a distance of -1, meaning unknown,
// disables the button; in the sky view the distance does not matter. A section told to disallow
// go-to stays disabled in both.
void CoordinatesDetailedView::refreshGotoButton() {
  gotoActionButton_->setGotoButtonEnabled(gotoButtonEnabled_ && (skyViewShows() || distanceForSpaceMapSearch_ != -1));
}

std::optional<RaDec> CoordinatesDetailedView::searchRadec() const {
  double ra = 0, de = 0;
  if (!objectPlace(object(), ra, de)) return std::nullopt;
  if (placeIsOfDate(object())) return RaDec{static_cast<float>(ra), static_cast<float>(de)};
  const RaDec date = CatalogPlace::shared().toDate(ra, de);
  // The conversion can yield a value that is not finite, and this place may be sent to a mount, so
  // it is refused here for both go-tos.
  if (!std::isfinite(date.ra) || !std::isfinite(date.de)) return std::nullopt;
  return date;
}

Value CoordinatesDetailedView::searchRequest() const {
  const std::optional<RaDec> place = searchRadec();
  if (!place) return Value();
  Value::Dictionary request;
  request.set("searchedObject", object());
  request.set("rightAscension", place->ra);
  request.set("declination", place->de);
  // In the sky view this may still be -1, the mark for an unknown distance.
  request.set("distance", distanceForSpaceMapSearch_);
  return Value(std::move(request));
}

void CoordinatesDetailedView::gotoButtonRequestMapSearch(DetailedViewGotoButton&) {
  Value request = searchRequest();
  if (request.isNull()) {
    logLine("CoordinatesDetailedView: no map search for an object without a finite place");
    return;
  }
  // Stored before the notification is posted, so an observer that reads the setting finds this
  // request. The post comes last because it moves the request away.
  SettingsManager::sharedManager().setObject(kSearchRequest, request);
  NotificationCenter::defaultCenter().post(kMapSearchRequestedNotification, nullptr, std::move(request));
}

// A press without a connected mount ends silently; an object without a place leaves a log line.
void CoordinatesDetailedView::gotoButtonRequestTelescopeMove(DetailedViewGotoButton&) {
  if (!connectionManager_.telescopeIsConnected()) return;
  const std::optional<RaDec> place = searchRadec();
  if (!place) {
    logLine("CoordinatesDetailedView: no telescope slew for an object without a finite place");
    return;
  }
  // Zero stands for no known magnification, whether no optics are selected or their value is not
  // finite.
  float magnification = 0;
  if (const OpticElementPtr& element = opticsManager_.selectedOpticsElement()) {
    magnification = element->number("magnification");
    if (!std::isfinite(magnification)) magnification = 0;
  }
  connectionManager_.gotoRightAscension(place->ra, place->de, "Undefined", magnification);
}

}  // namespace velmora
