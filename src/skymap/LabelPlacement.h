#pragma once
// Where one frame's map names already stand, and the marks drawn over the map that they
// keep off, so that a name placed later covers none of them: boxes in the flat projection
// (points from the view's centre, y up), looked up in a grid of cells over the view, so
// that a frame of a thousand names stays cheap.
//
//   reset(halfWidth, halfHeight)   a new frame over a view of that size: no box taken, no mark
//   isFree(box)                    meets no box taken and no mark (boxes that only touch do not meet)
//   isFree(box, x, y)              the same for the name of the object at (x, y): the outlines
//                                  around that point do not count, nor the bare inside of the
//                                  corners of a selection it stands in (not at their heart)
//   meetsAName(box)                meets a box taken, whatever the marks
//   meetsAMarkOverTheMap(box)      meets a mark drawn over the map: a ring, the selection's
//                                  corners, an arrow's stroke (not a body's figure, nor an outline)
//   setNameGap(gap)                names standing on one line (their boxes level in part)
//                                  keep `gap` apart (a space of the map's font), else they
//                                  read as one word ("AcruxHadar"); 0 from reset
//   take(box)                      the box is taken; its index
//   release(index)                 the box taken at that index is free again (an empty box)
//   placeAll(boxes)                takes the boxes of one name when all of them are free
//   wholeInView(boxes)             whether all the boxes of one name stand within the view
//   boxes()                        the boxes taken, in order
//   view()                         the view's own box, as reset
//
//   markDisc(x, y, radius, hold)   a round mark: a symbol, a ring and what it holds
//   markBox(box, hold)             a square mark: the selection's corners and what they hold
//   markCover(cover)               what another view draws over the map (an icon, a panel):
//                                  its drawn shape (a disc for a round one) a mark holding
//                                  nothing that no name crosses, whatever else it may, or its
//                                  room where it draws none of its own; what its drawn shape
//                                  covers whole is hidden
//   markLetter(box)                a cardinal letter: a cover no name crosses, hiding nothing
//   meetsACover(box)               meets one of those, whatever else
//   roomHolding(x, y, room)        whether the point stands in the room of what another view
//                                  draws over the map (markCover), the rooms holding it in `room`
//   underACover(x, y, radius)      whether the point, or the disc of that radius round it,
//                                  stands wholly under the shape another view draws over the
//                                  map (markCover): a body there is not seen, nor named; one
//                                  showing beside it, in its room, is seen, named off the room
//   markLine(x0, y0, x1, y1, w)    a stroke w either side of a segment, its ends square (an
//                                  arrow's shaft); with a last w1, w at the first end narrowing
//                                  or widening to w1 at the last (an arrow's head)
//   markRoom(x, y, radius)         room kept round a point: a disc holding nothing, in the way
//                                  of the names laid out while the rooms are kept
//   keepRooms(on)                  whether the rooms stand in the way (they do from reset)
//   markOutline(points, x, y)      a closed outline (an object's size) around the object at
//                                  (x, y): a name of what stands inside may cross it, no other
//   outlineOf(x, y)                the outline marked around the object at (x, y), or none
//   clearOfMarksAround(x, y, ...)  where the name of the object at (x, y) starts to clear the
//                                  discs and boxes it stands at the heart of (its symbol, its ring)
//   reachOfMarksAround(x, y)       how far from (x, y) those discs and boxes reach
//
//   markBody(x, y, radius)         a body drawn on the map that a name may be read as naming: a
//                                  star's disc (a round mark as well, holding what it covers),
//                                  or a named star too faint for a disc (radius 0)
//   markOpaqueBody(x, y, radius)   a body drawn over what lies behind it (the Sun, the Moon, a
//                                  planet, a planet's moon, as pictured): a round mark too, the
//                                  figure of its own object alone (below)
//   markSymbol(x, y, radius)       a deep-sky symbol: a body and a round mark as a star's
//                                  disc, faint beside the brightest stars (below)
//   standsBy(box, x, y)            whether the box of the name of the object at (x, y) stands
//                                  clearly nearer that object than any other body (below)
//   standsBy(box, x, y, r, m)      the same with a ratio and margin of one's own
//   standsBy(boxes, x, y)          the same for a name of a box a glyph (written aslant)
//   tipMarks(tip, x, y, r, m)      whether a tag's tip marks the body at (x, y), what holds it aside
//   readsAsTheHeart(box, x, y)     whether the box of the name of the object at the heart of a
//                                  ring or corners reads as its own rather than another's inside
//   standsByOneOf(box, objects)    whether the box stands clearly nearer one of the objects
//                                  (a story's text naming the stars of an asterism) than any
//                                  other body (or deep-sky symbol), their points and the
//                                  symbols and discs they stand well inside their figure (not
//                                  a ring around one)
//   bodyHolding(x, y, centre)      the centre of the widest body whose disc holds (x, y): a
//                                  deep-sky symbol a large region's place lies in
//   leadOverOthers(box, x, y, ...) the same, with a looser ratio: by how much it holds
//   isFreeOverSymbols(box)         meets no box taken and no mark but the deep-sky symbols
//                                  and the size outlines
//   isFreeOverSymbols(box, x, y)   the same for the name of the object at (x, y): the corners
//                                  of a selection it stands in (not at their heart) aside
//   leadOverStars(box, x, y, ...)  leadOverOthers, the deep-sky symbols aside
//   discAt(x, y)                   the radius of the widest star's disc drawn at that point
//   leadOverDiscs(box, x, y)       by how much the box is nearer the point (x, y) than the
//                                  centre of any other disc drawn (a star's, a planet's)
//   markedAround(x, y)             whether a ring or a selection's corners mark that object
//   hearts()                       the centres of the rings and corners, and how near them
//                                  the object they mark stands
//
// A disc or box is the mark of what lies within `hold` of its centre: the name of such an
// object is written just clear of it (a symbol holds whatever it covers, a ring only what
// stands at its centre, an opaque body's picture only its own body); any other name keeps
// off it.
//
// A name stands by its own object when its box is at most two thirds as far from the
// object's figure (its point, and the symbols, ring or corners holding it: its own symbol
// and those it lies under) as from any other body's (a symbol's disc, a star's disc or
// point, a planet), and two points nearer at least: a name as near another body as its
// own, or nearer, would be read as that body's, whatever the sorts and colours (a user
// reads a name as the nearest thing drawn). The bodies the object stands well inside
// (within half their radius) are its own figure: no place of the name tells the object
// from them; one at whose rim it stands is another body. An opaque body hides what it
// covers rather than holding it: it is the figure of the object at its centre alone, and
// to the name of any other it is another body, rim and all (a star behind the Moon is not
// named beside the Moon, which every place round it stands nearer).
//
// The deep-sky symbols and the size outlines are faint beside the brightest stars, the
// landmarks a user looks for first: where no place round such a star is free of them, its
// name may cross them (isFreeOverSymbols) and reads as the star's while no other star or
// body stands nearer it (leadOverStars); the deep-sky names laid out after it give way.
//
// The name of an object at the heart of a ring or a selection's corners stands by it, the
// ring or corners its figure; it reads as the object's (readsAsTheHeart) where the object
// itself (its point, its disc) is also nearer by a point than any other body inside them
// that they do not hold as well: beside a ring around several stars, as the star at its
// centre.
//
// A name written along a slanted line is a box per glyph rather than one box around it
// all, which would take the room of its neighbours above and below.
//
// Boxes and marks reaching past the view are kept in its border cells; marks wholly
// beyond them are dropped. Main thread.
#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

class LabelPlacement {
 public:
  struct Box {
    float x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  // What another view draws over the map: the room no name crosses, and the shape drawn
  // in it that hides what it covers whole, a box with rounded corners (a disc: a square
  // whose corners' radius is half its side); an empty one (x0 >= x1) hides nothing.
  struct Cover {
    Box room;
    Box drawn;
    float cornerRadius = 0;
    // Whether the disc of `radius` round (x, y) stands wholly under the drawn shape.
    bool hides(float x, float y, float radius) const;
  };
  struct Mark {
    enum class Shape : uint8_t { Disc, Box, Line };
    Shape shape;
    bool opaque;           // disc: an opaque body's, holding what stands at its centre alone
    bool symbol;           // disc: a deep-sky symbol's
    bool room;             // disc: room kept round a point (markRoom)
    float x0, y0, x1, y1;  // disc: centre, radius in x1; box: corners; line: its two ends
    float halfWidth;       // line: half its width at (x0, y0) (0 for a hairline)
    float hold;            // disc, box: how near its centre the objects it marks stand
    int32_t outline;       // line: the outline it is a side of, -1 for none
    float endHalfWidth;    // line: half its width at (x1, y1)
    bool meets(const Box& box) const {
      // Discs and boxes, the most of a frame's marks, are met without a call.
      if (shape == Shape::Disc) {
        const float dx = box.x0 > x0 ? box.x0 - x0 : x0 > box.x1 ? x0 - box.x1 : 0;
        const float dy = box.y0 > y0 ? box.y0 - y0 : y0 > box.y1 ? y0 - box.y1 : 0;
        return dx * dx + dy * dy < x1 * x1;
      }
      if (shape == Shape::Box) return Box{x0, y0, x1, y1}.meets(box);
      // A stroke wholly to one side of the box, square ends and all, misses it.
      const float w = halfWidth > endHalfWidth ? halfWidth : endHalfWidth;
      if ((x0 < x1 ? x0 : x1) - w >= box.x1 || (x0 > x1 ? x0 : x1) + w <= box.x0 || (y0 < y1 ? y0 : y1) - w >= box.y1 ||
          (y0 > y1 ? y0 : y1) + w <= box.y0)
        return false;
      return lineMeets(box);
    }
    bool lineMeets(const Box& box) const;
  };

  void reset(float halfWidth, float halfHeight);
  bool isFree(const Box& box) const;
  bool isFree(const Box& box, float x, float y) const;
  bool meetsAName(const Box& box) const;
  int debugBlock(const Box& box) const;  // meets a box taken (the marks aside)
  bool meetsAMarkOverTheMap(const Box& box) const;
  void setNameGap(float gap);
  float nameGap() const { return nameGap_; }
  uint32_t take(const Box& box);
  void release(uint32_t index);
  bool placeAll(const std::vector<Box>& boxes);
  bool wholeInView(const std::vector<Box>& boxes) const;
  const std::vector<Box>& boxes() const { return boxes_; }  // in the order taken, empty once released
  Box view() const { return {left_, bottom_, -left_, -bottom_}; }

  void markDisc(float x, float y, float radius, float hold);
  void markBox(const Box& box, float hold);
  void markCover(const Cover& cover);
  void markLetter(const Box& box);
  bool meetsACover(const Box& box) const;
  bool underACover(float x, float y, float radius = 0) const;
  bool roomHolding(float x, float y, Box& room) const;
  void markLine(float x0, float y0, float x1, float y1, float halfWidth);
  void markLine(float x0, float y0, float x1, float y1, float halfWidth, float endHalfWidth);
  void markRoom(float x, float y, float radius);
  void keepRooms(bool on) { roomsKept_ = on; }
  void markOutline(const std::vector<float>& points, float x, float y);  // 2 floats a point, closed
  const std::vector<float>* outlineOf(float x, float y) const;
  // For the name of the object at (x, y) spanning y0..y1 (y0 <= y1) written on side `side`
  // (+1 right, -1 left): the least x its left end may take (side +1), or the greatest x its
  // right end may take (side -1), to clear the discs and boxes that mark that point; x
  // itself when none does.
  float clearOfMarksAround(float x, float y, float y0, float y1, int side) const;
  // How far from (x, y) the discs and boxes that mark that point reach at most (0 for none).
  float reachOfMarksAround(float x, float y) const;
  // Half the length of the chord that the band y0..y1 cuts through a disc of centre height
  // cy and radius r: how far either side of its centre a box across the band must stay;
  // negative when the band misses it.
  static float halfChord(float cy, float r, float y0, float y1);

  static constexpr float kSamePoint = 0.5f;  // points: a body this near the object is the object
  struct Body {
    float x, y, radius;
    bool opaque;          // it hides what it covers: the figure of what stands at its centre alone
    bool symbol;          // a deep-sky symbol
    bool bright = false;  // a star bright enough to catch the eye first (markBody)
  };
  struct Heart {
    float x, y, hold;
  };
  // A star of magnitude kEyeCatching or brighter is `bright`: a tag's tip is read against
  // it and its body alone (tipMarks).
  void markBody(float x, float y, float radius, bool bright = false);
  static constexpr float kEyeCatching = 3.5f;  // magnitude
  void markOpaqueBody(float x, float y, float radius);
  void markSymbol(float x, float y, float radius);
  // With a ratio and margin of one's own: the nearest other body's rim no nearer the box
  // than `ratio` times the object's figure and `margin` (leadOverOthers >= 0, found
  // without measuring by how much).
  bool standsBy(const Box& box, float x, float y, float ratio = 1.5f, float margin = 2) const;
  bool standsBy(const std::vector<Box>& boxes, float x, float y, float ratio = 1.5f, float margin = 2) const;
  // Whether the tip of a tag of the body at (x, y), drawn as a disc of `radius`, is nearer
  // the body's figure than any other body's rim by `margin`: as standsBy with a ratio of
  // 1, but a disc or symbol that holds the body's centre, under its picture, and a body
  // whose centre its picture covers are read with it (a tip marks the body and what
  // lies on it or under it alike). A bright star (markBody) is read against the body
  // alone, its disc or the ring marking it: beside a star that catches the eye, the faint
  // symbol the body lies in does not tie a tip to the body.
  bool tipMarks(const Box& tip, float x, float y, float radius, float margin) const;
  bool standsByOneOf(const Box& box, const std::vector<std::array<float, 2>>& objects, float ratio = 1.5f,
                     float margin = 2, bool symbolsOnly = false) const;
  // For the object at (x, y): whether, at the heart of a ring or corners, it is nearer the
  // box than every other body inside them by a point (true for an object at the heart of
  // none; below).
  bool readsAsTheHeart(const Box& box, float x, float y) const;
  bool bodyHolding(float x, float y, std::array<float, 2>& centre) const;  // false for none
  // How much further the nearest other body stands from the box than `ratio` times the
  // object's figure and `margin`: 0 or more where the box is that much nearer the object
  // (standsBy asks 1.5 and 2 points); a looser reading for a name that must be written.
  float leadOverOthers(const Box& box, float x, float y, float ratio, float margin) const;
  // The same against the stars, the named points and the bodies of the solar system alone.
  float leadOverStars(const Box& box, float x, float y, float ratio, float margin) const;
  // The same for a name crossing the dots of stars drawn plainly narrower than its star's
  // figure of radius `figure`: those its box reaches half a point into, nearer the box's
  // point nearest (x, y) than (x, y) is not, and the points they hold, aside (a dot it only
  // grazes stands beside it); and those overlapping the star's disc, bumps on its rim.
  // With `underTheName`, the dots whose centres the box holds are aside too: written over.
  float leadOverStarsAcrossDots(const Box& box, float x, float y, float figure, float margin,
                                bool underTheName = false) const;
  // The radius of the widest disc (not a symbol, not an opaque body) whose centre stands
  // within kSamePoint of (x, y); 0 for none.
  float discAt(float x, float y) const;
  // How much further the centre of the nearest other disc (a star's or an opaque body's, not
  // a symbol or a point) stands from the box than the point (x, y) does. A name level with
  // another star at a name's gap from its disc reads as that star's, whatever the bigger
  // disc or the deep-sky symbol its own stands in: the brightest stars' names ask it of
  // their places. A pair drawn as one disc (either's centre inside the other's) is one.
  // With `dotsOnItsRim`, the dots of stars plainly narrower than its disc that overlap it
  // are read with it.
  // With `name`, the dots plainly narrower than its disc whose centres that box (the name
  // written over them) holds are aside as well.
  float leadOverDiscs(const Box& box, float x, float y, bool dotsOnItsRim = false, const Box* name = nullptr) const;
  // Whether the box meets no box taken and no mark but the deep-sky symbols and the size
  // outlines (a ring, the selection's corners, an arrow, a star's disc, an opaque body's
  // picture are in its way).
  bool isFreeOverSymbols(const Box& box, float x = kNoPoint, float y = kNoPoint) const;
  // Whether the box meets no box taken and no mark but the discs of stars drawn plainly
  // narrower than a figure of `radius`, by kPlainlyNarrower at least: a planet's tag or a
  // bright star's name, where nothing else is free, over the dots of fainter stars.
  // With `symbolsToo`, over the deep-sky symbols and the size outlines as well (a planet
  // passing over a cluster among faint stars).
  bool isFreeOverStarsPlainlyNarrowerThan(const Box& box, float radius, bool symbolsToo = false) const;
  // Points by which a star's disc is narrower than a figure at least to be crossed as a dot
  // by the figure's name: a star's sprite reaches a little past the disc marked for it, and
  // one as wide as the figure, or nearly, reads as a body beside it.
  static constexpr float kPlainlyNarrower = 0.5f;
  bool markedAround(float x, float y) const;
  std::vector<Heart> hearts() const;

 private:
  static constexpr float kCell = 48;                 // points
  static constexpr uint32_t kMarkBit = 0x80000000u;  // a cell's entry names a mark, not a box
  static constexpr float kNoPoint = 3.0e38f;         // a name of nothing marked: every outline counts
  int column(float x) const;
  int row(float y) const;
  // Whether hit(entry) holds for an entry (a box's index, or kMarkBit and a mark's) of a
  // cell that `box` reaches into; the cells' walk of every test of a box against the others.
  template <class Hit>
  bool anyInCells(const Box& box, Hit&& hit) const {
    if (cells_.empty()) return false;
    for (int r = row(box.y0); r <= row(box.y1); ++r)
      for (int c = column(box.x0); c <= column(box.x1); ++c)
        for (uint32_t i : cells_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)])
          if (hit(i)) return true;
    return false;
  }
  void file(uint32_t entry, float x0, float y0, float x1, float y1);
  bool inView(float x0, float y0, float x1, float y1) const;
  void addLine(float x0, float y0, float x1, float y1, float halfWidth, float endHalfWidth, int32_t outline);
  void addBody(float x, float y, float radius, bool opaque, bool symbol, bool bright = false);
  bool inside(int32_t outline, float x, float y) const;
  float ownDistance(const Box& box, float x, float y) const { return ownDistance(box, x, y, true); }
  // The rim of the nearest body other than the object at (x, y), of those whose centre is
  // within `look` of the box (`look` when none), the deep-sky symbols too or not; the first
  // rim nearer than `enough` ends it.
  float nearestOtherRim(const Box& box, float x, float y, float look, float enough, bool symbols = true) const;
  // The same for the bodies `isOwn(body)` does not count as the named object's figure.
  template <class IsOwn>
  float nearestOtherRimOf(const Box& box, const IsOwn& isOwn, float look, float enough) const;
  // From the object's figure; without `rings`, the rings and corners around it aside.
  float ownDistance(const Box& box, float x, float y, bool rings) const;
  float lead(const Box& box, float x, float y, float ratio, float margin, bool symbols) const;

  // Whether a name's box taken and another box meet, or stand on one line nearer than the
  // names' gap.
  bool nameMeets(const Box& taken, const Box& box) const {
    return taken.x0 < box.x1 + nameGap_ && box.x0 < taken.x1 + nameGap_ && taken.y0 < box.y1 && box.y0 < taken.y1;
  }
  // Whether a mark stands in the way now: a room while the rooms are kept, any other.
  bool inTheWay(const Mark& m) const { return roomsKept_ || !m.room; }

  float left_ = 0, bottom_ = 0;
  bool roomsKept_ = true;
  float nameGap_ = 0;  // points between two names on one line
  int columns_ = 1, rows_ = 1;
  std::vector<Box> boxes_;
  std::vector<Box> covers_;        // few: the icon bar, a panel, the cardinal letters
  std::vector<Cover> overTheMap_;  // those other views draw over the map, hiding what is under them
  std::vector<Box> rooms_;         // the rooms of all that other views draw over the map
  std::vector<Mark> marks_;
  std::vector<uint32_t> rings_;               // the marks holding one object at their heart: rings, corners
  std::vector<std::vector<float>> outlines_;  // their points, 2 floats each
  std::vector<std::array<float, 2>> outlineCentres_;
  std::vector<std::vector<uint32_t>> outlineCells_;  // per cell, the outlines whose centre is in it
  std::vector<std::vector<uint32_t>> cells_;         // per cell, the boxes and marks reaching into it
  std::vector<Body> bodies_;
  float bodyReach_ = 0;                           // the largest radius of a body in the cells
  std::vector<std::vector<uint32_t>> bodyCells_;  // per cell, the bodies whose centre is in it
  // The bodies wider than a cell (the Moon, the Sun at a narrow field), few: looked at
  // by every name rather than widening the cells each looks through.
  std::vector<uint32_t> wideBodies_;
};

}  // namespace velmora
