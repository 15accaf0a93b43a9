/*
 * Builds, fills and lays out the short page of one object. setObject keeps the object and passes
 * its index to setObjectIndex, which either builds the view, whose loading ends in a fetch, or
 * fetches at once when the view exists. The fetch is the subclass's getObjectParameters;
 * showFetched is its common end and hands the result to the title, description, illustration and
 * identifiers. The sections sit in elements_ and point back to the page as their holder until its
 * destructor clears that pointer.
 */
#include "detailviews/ObjectShortView.h"

#include <cmath>

#include "catalogues/FavoritesCatalog.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {

constexpr double kShortTwoPi = 6.283185307179586;

// Null, text, NaN and infinity all become nullopt, so callers have a single test for a value that
// cannot be shown.
std::optional<double> shortNumber(const Value& v) {
  if (!v.isNumber() || !std::isfinite(v.toDouble())) return std::nullopt;
  return v.toDouble();
}

}  // namespace

// --- title ----------------------------------------------------------------------------------

ShortViewTitle::ShortViewTitle() : DetailedViewElement(true), titleLabel_(std::make_shared<ui::Label>()) {
  titleLabel_->setBackgroundColor(std::nullopt);
  titleLabel_->setTextAlignment(graphics::TextAlignment::Left);
  addSubview(titleLabel_);
}

void ShortViewTitle::setTitle(const std::string& title) {
  titleLabel_->setAttributedText(graphics::AttributedString(title, proxy_.shortMenuTitleFontAttributes()));
}

const std::string& ShortViewTitle::title() const { return titleLabel_->text(); }

void ShortViewTitle::layoutSubviews() {
  const ui::Rect b = bounds();
  titleLabel_->setFrame({margin(), 0, b.size.width - 2 * margin(), b.size.height});
}

// --- description ------------------------------------------------------------------------------

ShortViewDescription::ShortViewDescription() : DetailedViewElement(false) {
  const bool pad = proxy_.isIPad();
  // Generic over the line's class, so each member keeps its concrete type. Tablet legends pass
  // through localized(), phone legends are used as written. The order of the calls below is the
  // order in which the lines are added.
  auto line = [&](auto made, const char* padLegend, const char* phoneLegend) {
    made->setLegend(pad ? localized(padLegend) : std::string(phoneLegend));
    addElement(made);
    return made;
  };
  altitude_ = line(std::make_shared<DegreesDetailedViewLine>(true), "Altitude", "Alt.");
  azimuth_ = line(std::make_shared<DegreesDetailedViewLine>(true), "Azimuth", "Az");
  rightAscension_ = line(std::make_shared<HMSDetailedViewLine>(true), "Right ascension", "R.A.");
  declination_ = line(std::make_shared<DMSDetailedViewLine>(true), "Declination", "De.");
  magnitude_ = line(std::make_shared<MagnitudeDetailedViewLine>(true), "Magnitude", "Mag");
  // These three are made together or not at all: setObject tests rise_ alone before using all of
  // them.
  if (pad) {
    rise_ = line(std::make_shared<DateDetailedViewLine>(true), "Rise time", "");
    transit_ = line(std::make_shared<DateDetailedViewLine>(true), "Transit", "");
    set_ = line(std::make_shared<DateDetailedViewLine>(true), "Set time", "");
  }
  more_ = std::make_shared<ShortViewMoreButton>(true);
  addElement(more_);
}

void ShortViewDescription::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  // A missing number blanks the line, so the previous object's angle does not stay. With wrap, one
  // turn is added to a negative angle: an azimuth of -1.57 becomes about 4.71, or 270 degrees.
  const auto radians = [&](auto& line, const char* key, bool wrap) {
    std::optional<double> v = shortNumber(object[key]);
    if (!v) return line.setValue(std::string());
    if (wrap && *v < 0) *v += kShortTwoPi;
    line.setAngleInRadian(static_cast<float>(*v));
  };
  radians(*altitude_, "altitude", false);
  radians(*azimuth_, "azimuth", true);
  radians(*rightAscension_, "rightAscension", false);
  radians(*declination_, "declination", false);
  const std::optional<double> magnitude = shortNumber(object["magnitude"]);
  if (magnitude)
    magnitude_->setMagnitude(static_cast<float>(*magnitude));
  else
    magnitude_->setValue(std::string());
  // No row without a value: a constellation has no magnitude, nor has a meteor shower.
  magnitude_->setHidden(object["kind"].toString() == "C" || !magnitude);
  // On a phone the work ends here, and no rise or set times are computed.
  if (!rise_) return;

  // body_ and equator_ are read during this call, so they must be set before the object is passed
  // in. A body takes precedence over the coordinates. With no body and a coordinate missing, times
  // stays null and the three lines are hidden below.
  const std::optional<double> ra = shortNumber(object["rightAscension"]), de = shortNumber(object["declination"]);
  Value times;
  if (body_)
    // Only the times are shown here: not the night's hourly places the graph draws.
    times = RiseSetComputer::sharedComputer().computeHorizonCrossingTimesOfBody(SolarSystemComputer::mapDate(), *body_,
                                                                                /*withNightSamples=*/false);
  else if (ra && de)
    times = SolarSystemCatalog::sharedCatalog().computeRiseAndSetTimesForRightAscension(
        static_cast<float>(*ra), static_cast<float>(*de), false, equator_);
  const auto show = [&](DateDetailedViewLine& line, const char* key) {
    const Value& date = times[key];
    if (date.isDate() || date.isNumber()) {
      line.setDate(date.dateValue(date.toDouble()));
      line.setAlpha(1);
      // Shown again explicitly, as an earlier object may have left the line hidden.
      line.setHidden(false);
    } else {
      line.setHidden(true);
    }
  };
  // The flags are tested before the single times. When neither flag is set, show still hides just
  // the line whose own time is missing.
  if (times.isNull() || times["neverVisible"].toBool()) {
    for (const auto& line : {rise_, transit_, set_}) line->setHidden(true);
  } else if (times["alwaysVisible"].toBool()) {
    rise_->setHidden(true);
    set_->setHidden(true);
    show(*transit_, "transitTime");
  } else {
    show(*rise_, "riseTime");
    show(*transit_, "transitTime");
    show(*set_, "setTime");
  }
}

// --- the page -------------------------------------------------------------------------------------

ObjectShortView::ObjectShortView(std::string className) : CatalogsMenuContent(std::move(className)) {
  setHasBackButton(true);
  isLeftAligned_ = false;
  setIsObjectDetailedView(true);
}

ObjectShortView::~ObjectShortView() {
  if (illustration_) illustration_->cancelPendingInternetAccesses();
  // A section may outlive the page (a picture still rendering holds it): it must not
  // call back into the page.
  for (const auto& element : elements_)
    if (element) element->setDetailedViewElementHolder(nullptr);
}

void ObjectShortView::cancelPendingInternetAccesses() {
  if (illustration_) illustration_->cancelPendingInternetAccesses();
}

void ObjectShortView::setObject(const Value& object) {
  // Kept before the index is set: if that builds the view, refreshInterface can already give the
  // touched object to the illustration, ahead of the fetched one. Without a numeric index the page
  // stays on the index it had.
  object_ = object;
  const Value& index = object[indexKey()];
  if (!index.isNumber()) {
    logLine("%s", ("ObjectShortView: the touched object has no index under '" + std::string(indexKey()) + "'").c_str());
    return;
  }
  setObjectIndex(static_cast<std::uint32_t>(index.toInteger()));
}

void ObjectShortView::setObjectIndex(std::uint32_t index) {
  if (index == objectIndex_ && isViewLoaded()) return;
  // Stored before view() is called, because loadView reads it and does the fetch itself. The
  // return after view() avoids fetching a second time.
  objectIndex_ = index;
  if (!isViewLoaded()) {
    view();  // builds the page, which fetches
    return;
  }
  getObjectParameters(index);
}

void ObjectShortView::addElement(const std::shared_ptr<DetailedViewElement>& element) {
  // Lets loadView pass the illustration on unchecked, which is null for a kind without one.
  if (!element) return;
  view()->addSubview(element);
  elements_.push_back(element);
  element->setDetailedViewElementHolder(this);
}

void ObjectShortView::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setAutoresizesSubviews(true);
  root->setBackgroundColor(proxy_.backgroundColor2());
  // Must precede the first addElement, which calls view() and would otherwise ask for the page to
  // be built again.
  setView(root);
  title_ = std::make_shared<ShortViewTitle>();
  addElement(title_);
  description_ = std::make_shared<ShortViewDescription>();
  addElement(description_);
  if (proxy_.isIPad()) {
    identifiers_ = std::make_shared<IdentifiersDetailedView>();
    identifiers_->detailedViewSectionHeader()->setHidden(true);
    addElement(identifiers_);
  }
  illustration_ = illustrationView();
  addElement(illustration_);
  refreshInterface();
  // Last, since the fetch fills sections that must exist by then. Without an index the page stays
  // unfilled until setObjectIndex is called.
  if (objectIndex_ != kNoObjectIndex) getObjectParameters(objectIndex_);
}

void ObjectShortView::setTitle(const std::string& title) {
  if (catalogsMenuContentManager()) catalogsMenuContentManager()->setTitle(title, "");
  CatalogsMenuContent::setTitle(title);
  // The title can be set before the view is loaded, when this section does not exist yet.
  if (title_) title_->setTitle(title);
}

void ObjectShortView::refreshInterface() {
  if (!object_.isNull() && illustration_) illustration_->setObject(object_);
  layoutSubviews();
}

void ObjectShortView::showFetched(const Value& object, const std::string& title,
                                  const std::vector<std::string>& identifiers, const Value& recentEntry) {
  noteFetch();
  object_ = object;
  if (object.isNull()) logLine("%s", ("ObjectShortView: no object at index " + std::to_string(objectIndex_)).c_str());
  setTitle(title);
  // A null object is passed on here too, to blank the lines, whereas the illustration is only
  // given a real one.
  if (description_) description_->setObject(object);
  if (illustration_ && !object.isNull()) illustration_->setObject(object);
  if (identifiers_) {
    identifiers_->clearIdentifiers();
    identifiers_->addIdentifiers(identifiers);
    identifiers_->layoutSubviews();
  }
  // An object the catalogue could not give would leave a nameless entry that opens nothing.
  if (!object.isNull() && !recentEntry.isNull()) FavoritesCatalog::sharedCatalog().addObjectToRecent(recentEntry);
  refreshInterface();
}

void ObjectShortView::layoutSubviews() {
  // Layout can be asked for before the sections are made. Testing description_ covers title_ as
  // well, which loadView creates first.
  if (!isViewLoaded() || !description_) return;
  const ui::Rect b = view()->bounds();
  const double W = b.size.width, H = b.size.height;
  const graphics::Size S = proxy_.shortIllustrationSize();
  const double m = proxy_.menuItemsMargin(), L = proxy_.minimalViewSizeLandscape(),
               P = proxy_.minimalViewSizePortrait();
  // Undoes the hiding of an earlier pass: a title hidden on a tablet in portrait has to return in
  // landscape.
  for (const auto& element : elements_) element->setHidden(false);
  if (ui::isLandscape(ui::Screen::main().orientation())) {
    // Landscape stacks the sections downwards, with y as the next free position. With an
    // illustration 200 high and a margin of 10, the title is at 210, the identifiers at 250 and
    // the description at 390, or at 250 when there are no identifiers.
    double y = 0;
    if (illustration_) {
      illustration_->setFrame({0, 0, S.width, S.height});
      illustration_->layoutSubviews();
      y = S.height + m;
    }
    title_->setFrame({0, y, L, 40});
    y += 40;
    // A kind without identifiers (a meteor shower) keeps no blank band for them.
    if (identifiers_ && identifiers_->labels().empty()) {
      identifiers_->setHidden(true);
    } else if (identifiers_) {
      identifiers_->setFrame({m, y, L - 2 * m, 130});
      identifiers_->layoutSubviews();
      y += 140;
    }
    description_->setFrame({0, y, L, H - L - m});
  } else {
    if (illustration_) {
      illustration_->setFrame({W - S.width, 0, S.width, S.height});
      illustration_->layoutSubviews();
    }
    // In portrait a tablet shows no title on the page, while a phone has it in the 20 points just
    // above the page's top edge.
    if (proxy_.isIPad())
      title_->setHidden(true);
    else
      title_->setFrame({0, -20, L, 20});
    // Two steps: the first frame gives the description its width, then it is laid out, and only
    // after that is neededHeight read for the final frame.
    description_->setFrame({0, m, S.width, 0});
    description_->layoutSubviews();
    description_->setFrame({0, m, S.width, description_->neededHeight()});
    if (identifiers_) {
      // The middle of three columns. With W = 1000, S.width = 300 and m = 10 it starts at 320 and
      // is 370 wide, ending at 690, one margin before the illustration at 700.
      identifiers_->setFrame({S.width + 2 * m, 0, W - 2 * S.width - 3 * m, P});
      identifiers_->layoutSubviews();
    }
  }
  title_->layoutSubviews();
  description_->layoutSubviews();
}

void ObjectShortView::detailedViewElementRequestsExtension(DetailedViewElement&) {
  if (catalogsMenuContentManager()) catalogsMenuContentManager()->requestsMaximalLayout();
}

}  // namespace velmora
