#pragma once
// A mark on the sky map drawn as a silhouette picture at a flat place (the selection
// target, the finder ring, the finder arrow): the picture tinted with three colour
// slots and an alpha slot of the map appearance, the fade of the boolean settings key
// that switches it, and for the finder marks the observers of the two map-search
// notifications.
//
//   MapMark(owner, setup)   builds the picture (at the flat origin) and the fade
//   Setup                   settings key, alpha slot, colour, picture and its size
//   observeMapSearch        calls back on MAP_SEARCH_REQUESTED (with its userInfo) and
//                           on MAP_SEARCH_REQUEST_STOP
//   setKey                  switches the settings key (its observer then fades the mark)
//   image / fade            the picture and the fade (GridLineFade, no field-of-view factor)
//   angleOf                 a finite angle of a search's userInfo, 0 when missing
//   placeOfMovingObject     where a body, comet or asteroid of a search or a tap is at the
//                           map time (radians of date); none for an object that stays put
//   searchedPlace           the place a search marks: its object's present place when it
//                           moves, else the place it carries; none without one
//
// Main thread. A mark stops observing the notifications, then its key, then stops its
// fade when destroyed.
#include <functional>
#include <memory>
#include <optional>

#include "maths/SkyTypes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace velmora {

class DynamicImageRenderer;
class GridLineFade;
class OpenGLRenderer;

class MapMark {
 public:
  struct Setup {
    const char* key;      // the boolean settings key that switches the mark
    int alphaSlot;        // map appearance alpha slot
    int colour;           // colour slots 238 + colour (red), 146 + colour, 54 + colour
    const char* image;    // the silhouette picture of the bundle
    float width, height;  // points
  };

  MapMark(OpenGLRenderer& owner, const Setup& setup);
  ~MapMark();
  MapMark(const MapMark&) = delete;
  MapMark& operator=(const MapMark&) = delete;

  void observeMapSearch(std::function<void(const Value& userInfo)> requested, std::function<void()> stopped);
  void setKey(bool on);

  DynamicImageRenderer& image() { return *image_; }
  GridLineFade& fade() { return *fade_; }

  // The angle `key` of a search's userInfo (radians): 0 when missing or not finite.
  static float angleOf(const Value& userInfo, const char* key);
  // A dictionary of kind "P" (bodyIndex "index"), "K" or "A" (catalogue "index"): its
  // place at the map time; none for other kinds or a place that cannot be had.
  static std::optional<RaDec> placeOfMovingObject(const Value& object);
  // The place of a search (userInfo {searchedObject, rightAscension, declination}); none
  // when it carries no finite place.
  static std::optional<RaDec> searchedPlace(const Value& userInfo);

 private:
  OpenGLRenderer& owner_;
  const char* key_;
  std::unique_ptr<DynamicImageRenderer> image_;
  std::unique_ptr<GridLineFade> fade_;
  ObserverToken searchToken_;
  ObserverToken stopToken_;
};

}  // namespace velmora
