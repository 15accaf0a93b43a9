/*
 * Runs a paragraph's action on the sky map and reports its progress to the delegate. play()
 * filters the action type, locateAction() filters the object type, and target() combines type,
 * index and written coordinates into a searched object with its place. With a target, the map
 * search is posted first, the start is reported next, and the registration with the book reader
 * comes last; the end is then reported by stop() or one of the OK methods. Without one, start and
 * finish are reported within the same call.
 */
#include "stories/ActionMedia.h"

#include <cmath>
#include <limits>

#include "catalogues/CatalogPlace.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace velmora {

namespace {

double radians(float degrees) { return double(degrees) * M_PI / 180.0; }

// A catalogue index from the dictionary: out-of-range values become one no catalogue has.
int indexOf(const Value& value) {
  const double v = value.toDouble(-1);
  // Written as !(v >= 0) so that a not-a-number value is refused too. The upper bound is tested
  // before the cast because converting a double outside the range of int is undefined. 3.7 gives
  // 3; -2 and 3e9 both give -1.
  if (!(v >= 0) || v > double(std::numeric_limits<int>::max())) return -1;
  return int(v);
}

}  // namespace

// The start time is tested before construction, since a constructor cannot answer nullptr. The
// constructor is private, so std::make_unique could not reach it.
std::unique_ptr<ActionMedia> ActionMedia::create(const Value& dictionary, const std::string& bookFolder) {
  if (!hasStartTime(dictionary)) return nullptr;
  return std::unique_ptr<ActionMedia>(new ActionMedia(dictionary, bookFolder));
}

ActionMedia::ActionMedia(const Value& dictionary, const std::string& bookFolder)
    : Media(dictionary, bookFolder),
      actionType_(dictionary["actionType"].string()),
      objectType_(dictionary["objectType"].string()),
      objectIndex_(indexOf(dictionary["objectIndex"])),
      ra_(float(dictionary["ra"].toDouble(0))),
      de_(float(dictionary["de"].toDouble(0))) {
  if (dictionary["actionMessage"].isString()) actionMessage_ = dictionary["actionMessage"].string();
  // A coordinate that is infinite or not a number becomes 0, so that asWritten in target() cannot
  // send it to the map.
  if (!std::isfinite(ra_)) ra_ = 0;
  if (!std::isfinite(de_)) de_ = 0;
}

std::string ActionMedia::description() const { return delegateDescription() + " ACM(" + identity() + ")"; }

// Every message to the delegate passes through here, and an item without a delegate stays silent.
// The delegate may destroy the item during the call, so a caller that goes on afterwards must
// check lifeToken() first.
void ActionMedia::report(void (MediaControllerDelegate::*what)(MediaController&)) {
  if (delegate()) (delegate()->*what)(*this);
}

void ActionMedia::play() {
  if (actionType_ == "locate") {
    locateAction();
    return;
  }
  logLine("Warning unknown action type %s", actionType_.c_str());
  report(&MediaControllerDelegate::cannotPlay);
}

std::optional<ActionMedia::Target> ActionMedia::target() const {
  Target t;
  const bool known = objectIndex_ >= 0;
  // Takes the place from the catalogue object itself; ra_ and de_ play no part. With ofDate false
  // the place is carried from J2000 to the date, and with true it is kept, since converting it
  // again would shift it twice.
  auto catalogued = [&](Value object, bool ofDate) -> std::optional<Target> {
    double ra, de;
    if (!objectPlace(object, ra, de)) return std::nullopt;
    if (!ofDate) {
      const RaDec date = CatalogPlace::shared().toDate(ra, de);
      ra = date.ra;
      de = date.de;
    }
    return Target{std::move(object), ra, de};
  };
  // Uses the catalogue just to learn whether the object exists: anything but a dictionary gives no
  // target. The place comes from the item's own degrees.
  auto asWritten = [&](Value object) -> std::optional<Target> {
    if (!object.isDictionary()) return std::nullopt;
    return Target{std::move(object), radians(ra_), radians(de_)};
  };
  // An index of -1 wraps to 4294967295 here, which is why each catalogue lookup below is guarded
  // by known.
  const auto index = uint32_t(objectIndex_);
  if (objectType_ == "constellation")
    return known ? catalogued(ConstellationsCatalog::sharedCatalog().constellationForIndex(index), false)
                 : std::nullopt;
  if (objectType_ == "planet")
    return known ? catalogued(SolarSystemCatalog::sharedCatalog().planetForIndex(index), true) : std::nullopt;
  if (objectType_ == "meteor")
    return known ? catalogued(MeteorsCatalog::sharedCatalog().meteorForIndex(index), false) : std::nullopt;
  if (objectType_ == "star") return known ? asWritten(StarsCatalog::sharedCatalog().starForIndex(index)) : std::nullopt;
  if (objectType_ == "deepsky")
    return known ? asWritten(DeepSkyCatalog::sharedCatalog().deepSkyForIndex(index)) : std::nullopt;
  // Needs no index; the empty dictionary is there to pass the isDictionary test in asWritten.
  if (objectType_ == "coordinates") return asWritten(Value(Value::Dictionary{}));
  return std::nullopt;
}

void ActionMedia::locateAction() {
  static const char* const kTypes[] = {"constellation", "star", "planet", "deepsky", "meteor", "coordinates"};
  bool knownType = false;
  for (const char* type : kTypes) knownType = knownType || objectType_ == type;
  if (!knownType) {
    // Nothing to locate: the item stays untriggered.
    logLine("Warning unknown object type %s in %s", objectType_.c_str(), description().c_str());
    return;
  }
  std::optional<Target> t = target();
  // Set before the delegate hears anything, so isPlaying() already answers true inside
  // didStartPlaying.
  actionTriggered_ = true;
  if (!t) {
    // The story names an object this catalogue does not have: the map stays, and the
    // action ends so that the paragraph goes on.
    logLine("Warning no %s of index %d for %s: action skipped", objectType_.c_str(), objectIndex_,
            description().c_str());
    // Taken before the report because the delegate may destroy the item in didStartPlaying; once
    // the token has expired, no member may be touched.
    std::weak_ptr<char> alive = lifeToken();
    report(&MediaControllerDelegate::didStartPlaying);
    if (alive.expired()) return;
    report(&MediaControllerDelegate::didFinishedPlaying);
    return;
  }
  Value::Dictionary search;
  search.set("searchedObject", std::move(t->searchedObject));
  search.set("rightAscension", t->rightAscension);
  search.set("declination", t->declination);
  search.set("distance", 0.0);
  NotificationCenter::defaultCenter().post(MAP_SEARCH_REQUESTED, nullptr, Value(std::move(search)));

  std::weak_ptr<char> alive = lifeToken();
  report(&MediaControllerDelegate::didStartPlaying);
  if (alive.expired()) return;
  Value::Dictionary info;
  info.set("requiresUserAction", true);
  if (actionMessage_) info.set("actionMessage", *actionMessage_);
  // The item passes itself as the notification's object, so the reader knows whom to tell about
  // the OK.
  NotificationCenter::defaultCenter().post(REGISTER_ACTION_TO_BOOKREADER, this, Value(std::move(info)));
}

void ActionMedia::stop() { report(&MediaControllerDelegate::didFinishedPlaying); }
void ActionMedia::pause() { report(&MediaControllerDelegate::didPausePlaying); }
void ActionMedia::unpause() { report(&MediaControllerDelegate::didUnpausePlaying); }
void ActionMedia::userPressedTargetOkButton(const void*) { report(&MediaControllerDelegate::didFinishedPlaying); }
void ActionMedia::simulatePressedTargetOkButton(const void*) { report(&MediaControllerDelegate::didFinishedPlaying); }

}  // namespace velmora
