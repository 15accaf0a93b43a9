#pragma once
// The deep-sky objects of the loaded sky zones as small map symbols, one shape and
// colour per kind. The six kinds share one design (NebulaRenderer) and differ only
// by their Member parameters: symbol bitmap, settings key, map-appearance slots,
// zone entry and limit magnitude.
//
// Contents
//   NebulaRenderer              the design, and the nebulae
//   GlobularClusterRenderer     globular clusters; also owns the fades of the
//                               deep-sky names (slot 10) and size outlines (slot 24)
//   GalaxyRenderer / OpenClusterRenderer / OtherDeepSkyRenderer / PlanetaryNebulaRenderer
//   symbolAlpha                 the 16 x 16 alpha bitmap of each kind's symbol
//   loadedDeepSkyPoints         a relocated deep-sky sub-header's count, table, directions
//   markSymbols                 the symbols of the frame as bodies the map's names keep off
//
// Zone directions are J2000; the sky frame is the true equator of date, so the
// J2000-to-date rotation is multiplied onto the equatorial model-view while the zones
// are drawn. Main thread, with the sky view's GL context current.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class AnimatedValue;
class LabelPlacement;

enum class DeepSkySymbol { GlobularCluster, Galaxy, Nebula, OpenCluster, OtherDeepSky, PlanetaryNebula };

struct LoadedDeepSkyPoints {
  uint32_t count = 0;                 // n
  const uint16_t* table = nullptr;    // 16 counts, entry m - 1 for limit m
  const float* directions = nullptr;  // 3n unit vectors, J2000 equatorial
};
// The objects of a relocated deep-sky sub-header; count 0 for a null header or one
// whose arrays are missing.
LoadedDeepSkyPoints loadedDeepSkyPoints(uint8_t* deepSkyHeader);

class NebulaRenderer : public OpenGLRenderer {
 public:
  struct Member {
    DeepSkySymbol symbol;
    const char* key;  // boolean settings key switching the kind
    int alphaSlot;    // map-appearance alpha slot
    int colour;       // colour index c: red 238 + c, green 146 + c, blue 54 + c
    int zoneSlot;     // ZoneDataLayout::Slot of the kind's sub-header
    bool lowLimit;    // draws to the projection's low limit magnitude
  };
  static const Member kNebula;

  NebulaRenderer() : NebulaRenderer(kNebula) {}
  explicit NebulaRenderer(const Member& member);
  ~NebulaRenderer() override;

  // The symbols of every loaded zone; touches no GL state while the kind is invisible.
  void drawDeepsky();
  // One zone's objects (the kind's relocated sub-header) up to integer limit magnitude.
  void drawZone(uint8_t* deepSkyHeader, int limitMagnitude);

  void itemPresenceHasChanged();
  void fadeIn();
  void fadeOut();

  // Opacity the symbols are drawn with now (0..1).
  virtual float drawnAlpha() const;
  // Point size, pixels: 32 times the field-of-view factor (16 at 180 deg, 32 from 80 deg in).
  float pointSize() const;
  // Integer limit magnitude of this kind at the present field of view.
  int limitMagnitude();

  // The symbols this frame draws, each a body as wide as its shape, marked in `placement`
  // so that no name is written over another object's symbol nor stands nearer it than its
  // own object; nothing while the kind is invisible.
  void markSymbols(LabelPlacement& placement);
  // Radius of the disc a symbol covers (points): the shapes reach 6.5 texels of 16, the
  // galaxy's ellipse a little further along its long axis.
  float symbolReach() const { return pointSize() * shapeReach_ / 16; }
  void updateAfterEyeViewChange() override;

  const Member& member() const { return member_; }
  unsigned int textureName() const { return textureName_; }
  AnimatedValue& itemPresence() { return *itemPresence_; }

  // Alpha (0..255) of texel (x, y), 0..15 each, of the symbol of a kind.
  static uint8_t symbolAlpha(DeepSkySymbol symbol, int x, int y);

 protected:
  // A presence linked to `slot` starting at the slot's theme alpha when `key` is on, else 0.
  std::unique_ptr<AnimatedValue> makePresence(const char* key, int slot);
  static void fade(AnimatedValue& presence, float to);

 private:
  const Member member_;
  unsigned int textureName_ = 0;
  const void* context_ = nullptr;
  const float* red_ = nullptr;
  const float* green_ = nullptr;
  const float* blue_ = nullptr;
  const float* alpha_ = nullptr;
  const float* sizeForFov_ = nullptr;
  float shapeReach_ = 6.5f;  // texels from the centre of the picture its shape is half opaque to, at least
  std::unique_ptr<AnimatedValue> itemPresence_;
  ObserverToken keyToken_;
  // Flat points (3 per object, every object of the zone) of the zones met since the last
  // eye-view change, by zone.
  struct FlatZone {
    const uint8_t* blob;
    std::vector<float> flat;
  };
  std::vector<FlatZone> flatZones_;
  std::vector<float> dateDirections_;  // work buffer of one zone's directions carried to the date
};

class GlobularClusterRenderer : public NebulaRenderer {
 public:
  static const Member kMember;
  GlobularClusterRenderer();
  ~GlobularClusterRenderer() override;

  float drawnAlpha() const override;
  void itemNamePresenceHasChanged();
  void itemSizePresenceHasChanged();
  void fadeNameIn();
  void fadeNameOut();
  void fadeSizeIn();
  void fadeSizeOut();
  AnimatedValue& itemNamePresence() { return *itemNamePresence_; }
  AnimatedValue& itemSizePresence() { return *itemSizePresence_; }

 private:
  std::unique_ptr<AnimatedValue> itemNamePresence_;
  std::unique_ptr<AnimatedValue> itemSizePresence_;
  ObserverToken nameToken_;
  ObserverToken sizeToken_;
};

class GalaxyRenderer : public NebulaRenderer {
 public:
  static const Member kMember;
  GalaxyRenderer() : NebulaRenderer(kMember) {}
};

class OpenClusterRenderer : public NebulaRenderer {
 public:
  static const Member kMember;
  OpenClusterRenderer() : NebulaRenderer(kMember) {}
};

class OtherDeepSkyRenderer : public NebulaRenderer {
 public:
  static const Member kMember;
  OtherDeepSkyRenderer() : NebulaRenderer(kMember) {}
};

class PlanetaryNebulaRenderer : public NebulaRenderer {
 public:
  static const Member kMember;
  PlanetaryNebulaRenderer() : NebulaRenderer(kMember) {}
};

}  // namespace velmora
