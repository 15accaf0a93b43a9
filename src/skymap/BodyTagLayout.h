#pragma once
// One frame's layout of the tags of a BodyLabelSet (the Sun's, the Moon's and the
// planets' names; the planets' moons'), as named steps over one shared state.
//
// Contents
//   BodyTagLayout(set, placement, order)   the set's tags, the bodies of `order` first
//   run(makeRoom)                          lays every tag of the frame out, in the steps below
//
// Steps, in the order a frame takes them
//   tagOne                    one tag's place: its forms measured (startTag, measure), its own
//                             place (ownPlace), else a place clear of the marks beside the
//                             body (placeClearOfTheMarks: the places gathered round by round,
//                             the best free one, else one over narrower dots), else with
//                             `acrossMarks` the last resort across them (placeAcrossTheMarks);
//                             then the boxes taken (settle)
//   swapWithAnotherTag        a body left untagged: the tag in its way moves to another place
//   makeRoomAmongTheBrightest the first rank's names in the way move round their objects
//   giveUpInAKnot             in a knot of planets, the nearer tag gives up its place, else
//                             every tag in the way (layOutAgainAfter)
//
// Main thread, within the sky view's layout of names (LabelPlacement).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "skymap/LabelPlacement.h"
#include "skymap/SolarSystemTextRenderer.h"

namespace velmora {

class BodyTagLayout {
 public:
  // The tags of `set`, the bodies of `order` first (the rest in the set's order), laid out
  // in `placement`.
  BodyTagLayout(BodyLabelSet& set, LabelPlacement& placement, const std::vector<int>& order);
  // Every tag of the frame laid out: each at its place in order, then, for a body seen and
  // left untagged, the later steps (where the set moves its tags off other bodies).
  void run(const BodyLabelSet::MakeRoom& makeRoom);

 private:
  using Box = LabelPlacement::Box;
  using Boxes = std::vector<Box>;
  static constexpr std::size_t kForms = 4;  // the tag's own form and its three mirror images

  // A tag's tip in one form: its flat point, and which of the tag's boxes holds it.
  struct Tip {
    float x, y;
    std::size_t box;
  };
  // A place tried: the form, the move from that form's place, and its rank (lower first).
  struct Place {
    int form;
    float dx, dy, rank;
  };
  // Where a tag stands once placed: its form, how far it moved, the boxes it took; and
  // whether its body is seen.
  struct Placed {
    bool placed = false, seen = false;
    std::size_t form = 0;
    float atX = 0, atY = 0;
    std::vector<uint32_t> taken;
  };
  // The tag being laid out: its label, its body's flat point and disc, the reach of the
  // ring or corners marking it (0 for none), the height of the tag's line, whether the
  // sky's edge comes within its reach, how far its end stands from the body at its own
  // place beside the body alone (off no room), and whether it is the last resort across
  // the marks; the room of what covers the map the body stands in, seen beside what is
  // drawn there, if it does.
  struct Tag {
    BodyLabel* l = nullptr;
    float bodyX = 0, bodyY = 0, disc = 0, ring = 0, across = 0;
    bool skyEdgeNear = false, acrossMarks = false;
    float ownDistance = 0;
    bool inARoom = false;
    Box room{};
  };
  // The place chosen so far for the tag: whether one is, its form and move, and the
  // reading it is kept at (0 best; placeClearOfTheMarks).
  struct Choice {
    bool placed = false;
    std::size_t form = 0;
    float atX = 0, atY = 0;
    int kept = 0;
  };

  // --- one tag ---------------------------------------------------------------
  void tagOne(std::size_t which, bool acrossMarks = false);
  bool startTag(std::size_t which, bool acrossMarks);
  bool bodySeen() const;
  bool behindAPicture() const;
  static bool discShows(const Box& view, float x, float y, float disc);
  bool skyEdgeWithinReach() const;
  void measure(std::size_t f);
  float offTheDisc(std::size_t f, float dx, float dy) const;
  Box end(std::size_t f, float dx, float dy, float* distance, std::size_t* which = nullptr) const;
  bool isFree(std::size_t f, float dx, float dy) const;
  bool tipMarks(std::size_t f, float dx, float dy, float lead) const;
  bool tipMarks(std::size_t f, float dx, float dy) const;
  bool pastTheEdge(std::size_t f, float dx, float dy) const;
  Choice ownPlace();
  void gather(int round);
  void placeClearOfTheMarks(Choice& choice);
  void chooseAFreePlace(Choice& choice) const;
  void placeOverNarrowerDots(Choice& choice) const;
  void placeAcrossTheMarks(Choice& choice);
  void settle(std::size_t which, const Choice& choice);

  // --- the tags of the frame -------------------------------------------------
  void swapWithAnotherTag();
  void makeRoomAmongTheBrightest(const BodyLabelSet::MakeRoom& makeRoom);
  void makeRoomFor(std::size_t i, bool acrossMarks, const BodyLabelSet::MakeRoom& makeRoom);
  void giveUpInAKnot();
  bool layOutAgainAfter(std::size_t i, const std::vector<std::size_t>& others);
  float reachOfPlaces(std::size_t i) const;
  void putBack(std::size_t which, const Placed& was);
  void release(std::size_t which);
  void leaveUntagged(std::size_t which);
  void setForm(BodyLabel& l, std::size_t f) const;
  static Box moved(const Box& b, float dx, float dy) { return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}; }

  BodyLabelSet& set_;
  LabelPlacement& placement_;
  std::vector<BodyLabel*> labels_;  // in the order they are laid out
  std::vector<Placed> done_;        // where each stands, by the index in labels_
  // The tag's room in each of its forms, the tip of each, and the places tried.
  std::array<Boxes, kForms> boxes_;
  std::array<Tip, kForms> tips_{};
  std::vector<Place> places_;
  Tag tag_;
};

}  // namespace velmora
