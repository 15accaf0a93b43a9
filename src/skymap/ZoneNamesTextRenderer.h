#pragma once
// Names of stars, deep-sky objects and galaxy clusters written beside them on the sky
// map, from the names blocks of the loaded sky zones. One design, several kinds: each
// kind reads its own zone sub-header, colour, presence slot, name-size slot, limit
// magnitude and field-of-view curve (its Member).
//
// Contents
//   ZoneNamesTextRenderer            the design (drawn in the sky view's flat projection)
//   LoadedZoneNames / loadedZoneNames a relocated names block: count, anchors, flat
//                                    buffer, label records, count table
//   GlobularClusterTextRenderer / GalaxyTextRenderer / NebulaTextRenderer /
//   OpenClusterTextRenderer / OtherDeepSkyTextRenderer / PlanetaryNebulaTextRenderer
//                                    deep-sky names (drawDeepSkyNames)
//   GalaxiesClustersTextRenderer     galaxy-cluster names, all of them (drawGalaxiesClustersNames)
//   StarsTextRenderer                star names, in their own file pair
//
// A label is placed at the flat image of its anchor (J2000 direction carried to the
// date, then projected once per eye-view change), 10 font units below it, starting 10
// units right of it, ending 10 units left of it (flag 2) or centred on it (flag 1), at
// 0.7 of the size when flag 4 is set. Text keeps its size on screen whatever the field.
// Names never cover one another, and two on one line stand a space of the map's font
// apart at least (LabelPlacement::setNameGap): a frame lays them out brightest first (by whole
// magnitudes across the zones and, in the sky view, across the kinds of names, stars
// first within a magnitude, in list order within one zone; in the sky view the stars to
// magnitude 1.5 before any other name, then the tags of the Sun, the Moon and the
// planets, no fainter name nearer one of those stars than its own, then the other names
// to magnitude 2, the rest after the tags of the planets' moons, the meteor showers', the
// constellations' and the towns' names), and a name that would
// cover one placed before goes to the other side of its object, then above the object on
// its own side and on the other, or is left out when all are taken (a centred name has
// no other place).
// In the sky view they keep off the marks drawn over the map as well: the deep-sky
// symbols, the size outlines of what they do not stand in, the ring and arrow of a
// search, the corners of a selection and the rings of the meteor radiants; and a place
// where a name would stand nearly as near another body (a deep-sky symbol, a named star)
// as its own object is not taken either (LabelPlacement::standsBy), but by the stars of
// magnitude 1.5 or brighter when no other place is free: the one where the star is the
// nearest body by the widest lead, a point at least; else, the deep-sky symbols and size
// outlines giving way, one across them where the star is the nearest of the other stars
// and bodies by a point; else a brighter star's name near it moves to another place round
// its own star to make room. Those stars are named in every frame but where every place
// round them is on another star's disc, a mark over the map or a brighter one's name, or
// cut by the view's edge or the sky's; and wherever any part of their wide discs shows
// above the ground as drawn, their centres under it. A deep-sky name whose
// object's size halo is drawn starts clear of the halo's outline, on the side it is
// written on, where the outline would cross it, and crosses it only when none of those
// places will do; every deep-sky name starts clear of its object's symbol, and any name
// clear of the symbols its object lies under and of a search's ring or a selection's
// corners around it. The name of the object such a ring or corners mark is laid out
// before all the others of its kinds, just outside them (across its size outline, which
// they stand for), and is left out only where the view's edge would cut it. Every name
// is whole in the view and the sky or left out: a fragment reads as no name or another
// word. An object under what another view draws over the map (the icon bar) is not seen
// and goes unnamed.
// Glyph indices are those of formats/GlyphTable.h; an index the font does not hold is
// drawn as nothing. Main thread, with the sky view's GL context current.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "skymap/GalaxySizeHaloRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/LabelPlacement.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class CharacterMap;

struct LoadedZoneNames {
  uint32_t count = 0;                // labels in the block
  const float* anchors = nullptr;    // 3 per label: unit direction, J2000 equatorial
  float* flat = nullptr;             // 3 per label: flat point (points from the centre, y up), depth
  const uint8_t* records = nullptr;  // label records, 4-byte aligned one after the other
  const uint16_t* table = nullptr;   // 16 counts, entry m - 1 for limit m
};
// The names block (at 8) of a relocated stars, deep-sky or galaxy-cluster sub-header;
// count 0 for a null header or one whose arrays are missing.
LoadedZoneNames loadedZoneNames(uint8_t* subHeader);

class ZoneNamesTextRenderer : public OpenGLRenderer {
 public:
  enum class Limit { Displayed, Low, All };
  struct Member {
    const char* name;      // for log lines
    int zoneSlot;          // ZoneDataLayout::Slot of the kind's sub-header
    int font;              // FontType
    int red, green, blue;  // map-appearance colour slots
    int alphaSlot;         // map-appearance alpha of the names
    int presenceSlot;      // the kind's own alpha slot, -1 for none
    int nameScaleSlot;     // live name size factor
    Limit limit;           // which limit magnitude cuts the list
    // Field-of-view factor on the alpha (degrees in, factor out); none when null.
    const GridLineFade::FovCurve* alphaCurve;
  };

  explicit ZoneNamesTextRenderer(const Member& member);
  ~ZoneNamesTextRenderer() override;

  // The names of every loaded zone, then the common GL state; touches no GL state
  // while the names are invisible.
  void drawNames();
  // A frame's names: the labels of the zones (the kind's relocated sub-headers) up to
  // integer limit magnitude, laid out brightest first into the frame's glyph triangles,
  // which drawNames then draws at once.
  void layOutZones(const std::vector<uint8_t*>& subHeaders, int limitMagnitude);
  // Lays one zone's labels up to the limit out after those of the frame so far, around
  // the names already placed.
  void drawZone(uint8_t* subHeader, int limitMagnitude);

  // The frame's layout of the map's names, shared with the other kinds (the sky view runs
  // it before drawing): startLayout takes the kind's zones and limit of the frame into
  // `placement` (false, nothing to lay out, while its names are not shown), then
  // layOutUpTo lays its labels out up to each whole magnitude in turn (the galaxy
  // clusters all of theirs at once). drawNames then draws what was laid out.
  bool startLayout(LabelPlacement& placement);
  void layOutUpTo(int magnitude);
  int layoutLimit() const { return frameLimit_; }
  // The stars to this whole magnitude are the map's most prominent objects: their names
  // look all round them for a place before they are left out.
  static constexpr int kProminentMagnitude = 2;
  // Of those, the stars to this magnitude are named wherever a place round them is free
  // of names and marks and has the star for its nearest body by kPlainLead at least, when
  // none stands clearly nearer it (LabelPlacement::standsBy): the name still reads as
  // the star's. Where none is, the deep-sky symbols and size outlines give way to them
  // (the star the nearest of the other stars and bodies by kPlainLead), then the names of
  // the brighter ones near them move.
  static constexpr float kBrightest = 1.5f;
  static constexpr float kPlainLead = 1;  // point
  // After startLayout: the bodies the names are read against. For the stars, every
  // star drawn as a disc (starDiscRadius at least kLeastStarDisc), named or not; and the
  // points of the objects the kind names at the frame's limit, as bodies of no size,
  // their names written or not.
  void markNamedBodies(LabelPlacement& placement);
  // The radius (points) of the disc a star sprite of `pointSize` shows at least half
  // opaque (its 32 texels are so 12 from the centre).
  static float starDiscRadius(float pointSize) { return pointSize * 12 / 32; }
  static constexpr float kLeastStarDisc = 2.0f;  // points: a smaller disc reads as a point
  // After markNamedBodies, before layOutUpTo: the names of the stars of magnitude
  // kBrightest or brighter up to whole magnitude m, laid out ahead of every other name
  // (layOutUpTo then passes over them); then keepTheBrightestStarsNamesNearest keeps the
  // room round each of those stars nearer it than its own name (LabelPlacement::markRoom),
  // which the names laid out after it keep off: a fainter name there would be read as the
  // star's.
  void layOutTheBrightestUpTo(int m);
  void keepTheBrightestStarsNamesNearest(LabelPlacement& placement) const;
  // After layOutTheBrightestUpTo: room for another name of the first rank (a body's tag),
  // which `place` lays out (true where it stood; `unplace` takes it out again), where the
  // names of the brightest stars within `near` of (x, y) stand in its way. Each in turn is
  // set aside while the other is laid out, then goes to another place round its own star,
  // whole in the view and against no other star's disc; where it finds none, the other is
  // taken out and the star's name goes back. True where both stand.
  bool makeRoomBesideTheBrightest(float x, float y, float near, const std::function<bool()>& place,
                                  const std::function<void()>& unplace);
  // After startLayout, before layOutUpTo: the label of the frame whose object stands
  // nearest (x, y) (flat points), less than `within` from it, or none (zone past the
  // end); layOutFirst lays it out at once, before the brighter ones, and layOutUpTo then
  // passes over it. The name of the object a search or a selection marks goes first so,
  // and is never left out: markFirst, before the brightest are laid out, tells the
  // layout which it is, so that where it is one of the brightest, laid out before the
  // marked ones, it keeps its name as well.
  struct LabelAt {
    std::size_t zone = SIZE_MAX;  // of the frame's zones
    uint32_t index = 0;
    const uint8_t* record = nullptr;
    float distance = INFINITY;  // points
  };
  LabelAt labelNearest(float x, float y, float within) const;
  void layOutFirst(const LabelAt& label);
  void markFirst(const LabelAt& label);
  // The box that label's name takes written at its first place (level with its object, on
  // its own side), none written; empty (x0 > x1) for none. For the checks of a layout.
  LabelPlacement::Box nameBox(const LabelAt& label);

  void updateAfterEyeViewChange() override;
  // Flat points of the zones loaded since the last eye-view change.
  void initializeZones();
  // Carries the zone's anchors to the date and projects them into its flat buffer.
  void computeFlatCoordinatesForZone(uint8_t* subHeader);

  // Opacity the names are drawn with now (0..1).
  virtual float drawnAlpha() const;
  // Size of normal labels: the fonts' text scale x the live name-size slot (x the
  // field-of-view text factor of the star names).
  virtual float textScale() const;
  // The width of a space in the names' font at their size now (points).
  float spaceWidth() const;
  // Integer limit magnitude of the kind (the galaxy clusters pass the low one and
  // draw every label whatever it is).
  int limitMagnitude();

  const Member& member() const { return member_; }
  // Labels laid out in the last frame (every zone), for tests and statistics, and those
  // left out because both their places were taken.
  uint32_t labelsDrawn() const { return labelsDrawn_; }
  uint32_t labelsLeftOut() const { return labelsLeftOut_; }
  // The boxes of the names written in the last frame (flat points, y up), in order, and
  // the flat point (x, y) of the object each names.
  const std::vector<LabelPlacement::Box>& labelBoxes() const { return boxes_; }
  const std::vector<std::array<float, 2>>& labelAnchors() const { return anchors_; }
  // The frame's glyph triangles: 18 floats (6 flat vertices) per glyph, labels in order.
  const std::vector<float>& glyphVertices() const { return vertices_; }

 protected:
  const float* red_ = nullptr;
  const float* green_ = nullptr;
  const float* blue_ = nullptr;
  const float* alpha_ = nullptr;
  const float* presence_ = nullptr;
  const float* nameScale_ = nullptr;
  const float* haloAlpha_ = nullptr;         // of every size halo
  const float* symbolSizeForFov_ = nullptr;  // deep-sky symbols' size factor of the field
  const float* alphaForFov_ = nullptr;
  float dynamicTextScale_ = 1;

 private:
  // A zone's names block, the next label of it to lay out, and its kind's halos drawn.
  static constexpr uint32_t kNoLabel = UINT32_MAX;
  struct ZoneCursor {
    LoadedZoneNames names;
    const uint8_t* record = nullptr;
    uint32_t index = 0;
    uint32_t laidOutFirst = kNoLabel;    // the label layOutFirst placed
    uint32_t marked = kNoLabel;          // the label markFirst named
    std::vector<uint32_t> laidOutAhead;  // those layOutTheBrightestUpTo placed, in order
    std::vector<FlatHalo> halos;         // by centre x
  };
  ZoneCursor cursorFor(uint8_t* subHeader, int limit);
  // Whether a star of magnitude kBrightest or brighter is drawn at (x, y) (its disc's
  // radius in `disc`).
  bool brightestAt(float x, float y, float& disc) const;
  // Whether (x, y) stands inside the disc of a star laid out before it this frame, named
  // or left out.
  bool onANamedDisc(float x, float y) const;
  // The halos of the zone drawn at the present field, up to the limit.
  std::vector<FlatHalo> drawnHalos(uint8_t* subHeader, int limit);
  void clearFrame();
  // Lays the cursor's labels out up to (not including) label `end`.
  void layOutLabels(ZoneCursor& cursor, uint32_t end);
  // Lays label i of the zone out, whose record is at `record`; the `first` one is left out
  // only where the view's edge would cut it.
  void layOutLabel(const ZoneCursor& cursor, const uint8_t* record, uint32_t i, bool first);
  // A name laid out all round its object (the marked object's, the most prominent
  // stars'): where the object stands, the name's box at its first place, the side it is
  // written on (+1 right, -1 left), how far the marks tying it to its object reach round
  // it (its disc, the symbols it lies under, a ring) and its disc alone, and whether it is
  // one of the brightest stars'.
  struct RoundName {
    float x, y;
    LabelPlacement::Box box;
    int ownSide;
    float reach, ownReach;
    bool brightest;
  };
  // The steps of layOutLabel. Whether the object at flat point p is not seen: past the
  // view's edge, past the rim of the sky's picture or under the ground as drawn; its name
  // is not laid out.
  bool hiddenFromView(const float* p);
  // One label being laid out: its object's flat point, the size it is written at, its
  // record's width and flags, its glyphs (from firstVertex and firstUV on) and their box at
  // its first place; whether it is centred, whether a ring or corners mark its object,
  // the object's own size outline (none), how far its symbol reaches, and the name as laid
  // out all round its object.
  struct LabelInLayout {
    const float* p;
    float s, width;
    uint8_t flags;
    bool first;
    std::size_t firstVertex, firstUV;
    LabelPlacement::Box box;
    int ownSide;
    bool centred, marked;
    const std::vector<float>* halo;
    float symbolClearance;
    RoundName round;
  };
  // The label's glyphs written at its first place and what ties it to its object.
  LabelInLayout writeLabel(const ZoneCursor& cursor, const uint8_t* record, const float* p, bool first);
  // The object's own size outline drawn round p (none marked or unmarked), which the name
  // starts clear of.
  const std::vector<float>* ownHalo(const ZoneCursor& cursor, const float* p, bool marked) const;
  // The shift along x of the label's box written on `side` (+1 right, -1 left), level with
  // its object or raised (`rise`): its usual place moved clear of the marks round the object
  // and, with `clearOfHalo`, of its size outline where the outline would cross it.
  float shiftBeside(const LabelInLayout& label, int side, float rise, bool clearOfHalo) const;
  // Its own places, as (side, rise): beside its object on its own side and the other, then
  // above it, then a little below.
  static std::array<std::pair<int, float>, 6> ownPlaces(const LabelInLayout& label);
  // Whether the label shifted so is whole in the view and the sky.
  bool wholeAt(const LabelInLayout& label, float shift, float lift) const;
  // The first of its own places free of names and marks, standing by its object (across its
  // size outline when none will do otherwise). False for none.
  bool placeBeside(LabelInLayout& label, float& shift, float& lift) const;
  // The marked object's and the most prominent stars' names: a place all round the object,
  // the brightest making room among the brighter ones' names. False for none.
  bool placeAllRound(LabelInLayout& label, float& shift, float& lift);
  // Where nothing else will do: the brightest star's name over narrower dots, the marked
  // object's at the first of its own places whole in the view. False for none.
  bool placeAsALastResort(LabelInLayout& label, float& shift, float& lift);
  // The label written where it was placed, its box taken; or left out, its glyphs unwritten.
  void keepLabel(const LabelInLayout& label, float shift, float lift);
  void leaveLabelOut(const LabelInLayout& label);
  // Its place round the object, as a shift of its box: just outside the marks, half a line
  // and a line further, every 11.25 degrees, nearest its own place first; in pass 0 standing
  // by the object (the brightest star's as loosely as it may, across the deep-sky symbols
  // and outlines at last), in pass 1 any free of names and marks. False for none.
  bool placeRound(const LabelPlacement& placement, const RoundName& name, int pass, float& shift, float& lift) const;
  // One of the brightest stars' names with no place round its star free of the other
  // stars' discs: the nearest place round it crossing only the dots of fainter stars drawn
  // plainly narrower than its own, its point nearest the star nearer the star's centre than
  // any other disc's (the dots overlapping its disc read with it).
  // False for none.
  // With `symbolsToo`, across the deep-sky symbols and size outlines as well; with
  // `overDots`, the dots whose centres it holds written over, read under it.
  bool placeOverNarrowerDots(const LabelPlacement& placement, const RoundName& name, float& shift, float& lift,
                             bool symbolsToo, bool overDots = false) const;
  // One of the brightest stars' names with no place round its star: the name of a brighter
  // one laid out before it, near enough to stand in its way, is set aside while the star
  // takes a place and then goes to another place round its own star; where it finds none
  // it stays where it was, and the next is tried. False when none makes room. Neither name
  // goes where the edge cuts it or against another star's disc (the star's own may, with
  // `againstToo`: better than none).
  bool makeRoomAmongTheBrightest(LabelPlacement& placement, const RoundName& name, float& shift, float& lift,
                                 bool againstToo);
  // Whether the name shifted so stands against another star's disc, that star's centre not
  // plainly further from it than its own star's (LabelPlacement::leadOverDiscs): it reads as
  // that star's.
  static bool readsAsAnothers(const LabelPlacement& placement, const RoundName& name, float shift, float lift);
  // Whether the box, the name of the object at (x, y) standing in the view, is cut: it
  // reaches past the view's edge or beyond the sky within it (pastTheSkysEdge), where only
  // a fragment of it would show. A cut place ranks behind every place whole in the view.
  bool cutByTheEdge(const LabelPlacement::Box& box, float x, float y) const;
  // Whether the box reaches beyond the sky within the view: past the rim of the
  // projection's picture of it (pastTheRim: the whole sky's disc at the widest field, black
  // round it) or, while the ground is drawn, under the ground as drawn (DrawnGround).
  bool pastTheSkysEdge(const LabelPlacement::Box& box) const;
  bool pastTheRim(const LabelPlacement::Box& box) const;
  // Whether the flat point (x, y) shows the sky: within the projection's picture of it,
  // above the ground drawn while that is drawn.
  bool inTheSky(float x, float y) const;
  // Writes the glyphs of the label whose record is at `record` for the object at flat
  // point p, at size s, in its first place; gives their box (empty without a glyph).
  LabelPlacement::Box writeGlyphs(const uint8_t* record, const float* p, float s);
  // The zone's labels the frame lays out (up to its limit), and the record after one.
  uint32_t labelsInFrame(const ZoneCursor& zone) const;
  static const uint8_t* nextRecord(const uint8_t* record);
  bool shown() const;

  const Member member_;
  std::shared_ptr<const CharacterMap> characterMap_;
  // Zones whose flat points are current (since the last eye-view change).
  std::vector<uint8_t*> computedZones_;
  std::vector<float> dateAnchors_;            // work buffer of one zone's carried anchors
  std::vector<float> discFlat_;               // work buffer of one zone's star discs' flat points
  std::vector<float> discRadii_;              // and their radii
  std::vector<bool> discBrightest_;           // and whether of magnitude kBrightest or brighter
  std::vector<bool> discEyeCatching_;         // and LabelPlacement::kEyeCatching or brighter
  std::vector<float> vertices_, textureUVs_;  // one frame's glyphs
  uint32_t labelsDrawn_ = 0, labelsLeftOut_ = 0;
  LabelPlacement ownPlacement_;  // the names of this kind alone, outside the sky view's layout
  LabelPlacement* placement_ = &ownPlacement_;
  std::vector<LabelPlacement::Box> boxes_;     // of this kind's names placed in this frame
  std::vector<std::array<float, 2>> anchors_;  // their objects' flat points
  std::vector<ZoneCursor> frameZones_;
  int frameLimit_ = 0;
  bool laidOut_ = false;        // the frame's layout ran since the last draw
  bool prominent_ = false;      // the labels being laid out are of the most prominent objects
  bool skyEdgeInView_ = false;  // the sky ends within the view this frame (startLayout)
  float skyRim_ = INFINITY;     // the radius of the rim of the sky's picture this frame (startLayout)
  // The flat points and disc radii of the stars of magnitude kBrightest or brighter drawn
  // this frame (markNamedBodies): their names are written wherever the star reads as theirs.
  std::vector<std::array<float, 3>> brightest_;
  float largestDisc_ = 0;  // the radius of the widest star's disc drawn this frame (markNamedBodies)
  std::vector<std::array<float, 2>> leftOut_;  // the points of the stars whose names were left out this frame
  // Their names laid out this frame: where each stands (the box taken in the placement, the
  // label's index in boxes_, its glyphs' vertices, its shift from its first place), so that
  // a fainter one of them can make room.
  struct NamedBrightest {
    RoundName name;
    uint32_t taken;
    std::size_t label;
    std::size_t firstVertex, endVertex;
    float shift, lift;
  };
  // Moves the brightest star's name, set aside, to a place round its star whole in the
  // view and (unless `againstToo`) against no other star's disc, and takes it; false where
  // none is free, the name still set aside.
  bool moveRoundItsStar(NamedBrightest& other, bool againstToo);
  std::vector<NamedBrightest> brightestNamed_;
};

class GlobularClusterTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  GlobularClusterTextRenderer() : ZoneNamesTextRenderer(kMember) {}
  void drawDeepSkyNames() { drawNames(); }
};

class GalaxyTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  GalaxyTextRenderer() : ZoneNamesTextRenderer(kMember) {}
  void drawDeepSkyNames() { drawNames(); }
};

class NebulaTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  NebulaTextRenderer() : ZoneNamesTextRenderer(kMember) {}
  void drawDeepSkyNames() { drawNames(); }
};

class OpenClusterTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  OpenClusterTextRenderer() : ZoneNamesTextRenderer(kMember) {}
  void drawDeepSkyNames() { drawNames(); }
};

class OtherDeepSkyTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  OtherDeepSkyTextRenderer() : ZoneNamesTextRenderer(kMember) {}
  void drawDeepSkyNames() { drawNames(); }
};

class PlanetaryNebulaTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  PlanetaryNebulaTextRenderer() : ZoneNamesTextRenderer(kMember) {}
  void drawDeepSkyNames() { drawNames(); }
};

class GalaxiesClustersTextRenderer : public ZoneNamesTextRenderer {
 public:
  static const Member kMember;
  GalaxiesClustersTextRenderer() : ZoneNamesTextRenderer(kMember) {}
  void drawGalaxiesClustersNames() { drawNames(); }
};

}  // namespace velmora
