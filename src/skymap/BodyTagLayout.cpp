#include "skymap/BodyTagLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "projection/ProjectionManager.h"
#include "skymap/DrawnGround.h"

namespace velmora {

namespace {

// Points between a body's picture drawn as a disc and its tag, where the tag's own place
// comes nearer it.
constexpr float kTagGap = 3;

// A tag's ways of standing by its body: its own place, and its mirror images across the
// vertical and the horizontal through the body, each with its tip at the end nearest the
// body, pointing at it (across the vertical, the text ends at the insertion point in a
// box pointing right; across either, the line slants the other way).
struct TagForm {
  float side, rise;  // +1: as at its own place; -1: mirrored across the body's vertical, horizontal
};
constexpr TagForm kTagForms[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// A place in a form other than the tag's own ranks as if its end stood so many points
// further from the body: a tag slides a few points beside its body before it turns.
constexpr float kTurnRank = 4;
// Points by which a tag's tip stands nearer its body than any other body at least; where
// no free place gives that, the tip still nearer by the least lead rather than no tag.
constexpr float kTipLead = 2, kLeastTipLead = 0.5f;
// A tag outside the ring or corners marking its body points toward their centre: within
// 15 degrees of it (the tangent).
constexpr float kTowardTheRing = 0.268f;
// The steps a tag slides in along its line toward its body (away from it in the last
// round), kTagStep points each.
constexpr int kInward = 6;
constexpr float kTagStep = 2;  // points
// The readings of a place past the free places' (placeClearOfTheMarks): from this one on,
// across the stars' dots or the symbols.
constexpr int kAcrossTheDots = 4;

// Whether a flat point of the view is where the sky is drawn: on the projection's picture
// of the sky and clear of the ground as it is drawn (its band, the black ring over the
// horizon, the landscape), as the other layers' names ask.
bool inTheSky(const LabelPlacement::Box& view, float x, float y) {
  bool valid = false;
  ProjectionManager::sharedManager().altAzFromPixel({view.x1 + x, view.y1 - y}, &valid);
  return valid && !DrawnGround::shared().hides(x, y);
}

// Whether a flat point of a body's picture shows: on the projection's picture of the sky
// and not under the ground as drawn. The names' margin off the ground's edge keeps a tag's
// box clear of it, not the body: one whose point the pixel the edge crosses darkens, just
// above the edge, is seen, as the brightest stars are.
bool shows(const LabelPlacement::Box& view, float x, float y) {
  bool valid = false;
  ProjectionManager::sharedManager().altAzFromPixel({view.x1 + x, view.y1 - y}, &valid);
  return valid && DrawnGround::shared().covers(x, y) != DrawnGround::Cover::Wholly;
}

}  // namespace

BodyTagLayout::BodyTagLayout(BodyLabelSet& set, LabelPlacement& placement, const std::vector<int>& order)
    : set_(set), placement_(placement) {
  for (int body : order)
    for (BodyLabel& l : set_.labels_)
      if (l.bodyIndex == body) labels_.push_back(&l);
  for (BodyLabel& l : set_.labels_)
    if (std::find(order.begin(), order.end(), l.bodyIndex) == order.end()) labels_.push_back(&l);
  done_.resize(labels_.size());
}

void BodyTagLayout::run(const BodyLabelSet::MakeRoom& makeRoom) {
  for (std::size_t i = 0; i < labels_.size(); ++i) tagOne(i);
  if (!set_.movesOffOtherBodies_) return;
  swapWithAnotherTag();
  makeRoomAmongTheBrightest(makeRoom);
  giveUpInAKnot();
}

void BodyTagLayout::setForm(BodyLabel& l, std::size_t f) const {
  set_.setForm(l, kTagForms[f].side, kTagForms[f].rise);
}

// Its own place (out just clear of the body's disc where it would come nearer), when it is
// free of the names placed before and the marks over the map, within the view, and it
// reads as the body's: its end by the body clearly nearer it than any other body (a tag
// nearer a star or a symbol than its planet is read as theirs), and no other body as near
// its tip. Else the nearest such place beside the body (placeClearOfTheMarks); where none
// is free, the tag is left out of the frame (a tag whose tip marks another body would name
// it). With `acrossMarks`, the last resort of a body no place clear of the marks is left
// round (placeAcrossTheMarks).
void BodyTagLayout::tagOne(std::size_t which, bool acrossMarks) {
  if (!startTag(which, acrossMarks)) return;
  Choice choice = ownPlace();
  placeClearOfTheMarks(choice);
  if (acrossMarks) placeAcrossTheMarks(choice);
  settle(which, choice);
}

// The tag at its own form and place, measured: false where it has no place in this frame
// (no body in front, the tag not shown, or the body not seen: past the view's edge, behind
// the ground or under what covers the map, where a tag reaching into the view would be cut
// by the edge, or point at nothing the user sees, its tip at whatever star stands by it).
bool BodyTagLayout::startTag(std::size_t which, bool acrossMarks) {
  BodyLabel* l = labels_[which];
  done_[which] = {};
  l->acrossMarks = false;
  l->label->setLeftOut(false);
  setForm(*l, 0);
  if (!l->hasPlace || !l->onScreenSide || !l->label->isShown()) return false;
  const float across = l->label->footprint(boxes_[0]);
  if (boxes_[0].empty()) return false;
  tag_ = {};
  tag_.l = l, tag_.across = across, tag_.acrossMarks = acrossMarks;
  tag_.bodyX = l->flatPoint.v[0], tag_.bodyY = l->flatPoint.v[1];
  tag_.disc = BodyLabelSet::discOf(*l);
  tag_.inARoom = placement_.roomHolding(tag_.bodyX, tag_.bodyY, tag_.room);
  // A ring or a selection's corners marking the body: the tag stands outside them (and
  // the symbols it lies under).
  tag_.ring =
      placement_.markedAround(tag_.bodyX, tag_.bodyY) ? placement_.reachOfMarksAround(tag_.bodyX, tag_.bodyY) : 0;
  measure(0);
  if (!bodySeen()) {
    l->label->setLeftOut(true);
    return false;
  }
  done_[which].seen = true;
  tag_.skyEdgeNear = skyEdgeWithinReach();
  return true;
}

// Whether the body is seen: any of its disc in the view (a body whose centre is just past
// the edge is seen), and in the sky. The sky lies above the body's centre where the ground
// is level across the view, but toward the centre of the whole sky's disc by its rim: any
// side of the disc may show. A body under what covers the map (the icon bar, the compass),
// all its disc, or behind the picture of the Sun or the Moon, is not: a tag beside the
// cover or the picture would point at what the user does not see, and read as the name of
// whatever stands by it. (The Sun half under the bar shows, and keeps its tag.)
bool BodyTagLayout::bodySeen() const {
  const Box view = placement_.view();
  const float x = tag_.bodyX, y = tag_.bodyY, disc = tag_.disc;
  return x + disc > view.x0 && x - disc < view.x1 && y + disc > view.y0 && y - disc < view.y1 &&
         !placement_.underACover(x, y, disc) && !behindAPicture() && discShows(view, x, y, disc);
}

// Whether any of the picture of the body at (x, y) shows: its point, or of a disc (radius
// `disc`, 0 for a point) its top, sides or bottom, or a point of it half way in or within
// half a point of its rim, every 22.5 degrees round: a hill of the landscape may hide all
// the rest.
bool BodyTagLayout::discShows(const Box& view, float x, float y, float disc) {
  if (shows(view, x, y) || shows(view, x, y + disc)) return true;
  if (!(disc > 0)) return false;
  if (shows(view, x + disc, y) || shows(view, x - disc, y) || shows(view, x, y - disc)) return true;
  constexpr int kRound = 16;
  for (const float out : {disc / 2, disc - 0.5f})
    for (int k = 0; k < kRound; ++k) {
      const float a = float(k) * 2 * float(M_PI) / kRound;
      if (shows(view, x + out * std::cos(a), y + out * std::sin(a))) return true;
    }
  return false;
}

// Whether the body's centre stands within the picture of one of the bodies drawn over the
// others (the Sun's, the Moon's: BodyLabelSet::setDrawnOverTheOthers).
bool BodyTagLayout::behindAPicture() const {
  for (const BodyLabel& o : set_.labels_)
    if (&o != tag_.l && o.hasPlace && o.onScreenSide &&
        std::find(set_.drawnOver_.begin(), set_.drawnOver_.end(), o.bodyIndex) != set_.drawnOver_.end() &&
        std::hypot(o.flatPoint.v[0] - tag_.bodyX, o.flatPoint.v[1] - tag_.bodyY) < o.pictureRadius)
      return true;
  return false;
}

// Whether the sky's edge (the ground, the rim of the whole sky's disc) comes within a
// tag's reach of the body: only then is it looked for along a place's boxes.
bool BodyTagLayout::skyEdgeWithinReach() const {
  const Box view = placement_.view();
  const float reach = std::max(tag_.disc, tag_.ring) + kTagGap + 2 * tag_.across +
                      std::hypot(set_.offset_.v[0], set_.offset_.v[1]) +
                      std::max(boxes_[0].back().x1 - boxes_[0].front().x0, boxes_[0].back().y1 - boxes_[0].front().y0);
  constexpr int kAround = 16;
  bool near = false;
  for (int k = 0; k < kAround && !near; ++k) {
    const float a = float(k) * 2 * float(M_PI) / kAround;
    near = !inTheSky(view, tag_.bodyX + reach * std::cos(a), tag_.bodyY + reach * std::sin(a)) ||
           !inTheSky(view, tag_.bodyX + reach * std::cos(a) / 2, tag_.bodyY + reach * std::sin(a) / 2);
  }
  return near;
}

// The tag in the form it stands in now (form f): its room and its tip.
void BodyTagLayout::measure(std::size_t f) {
  const DynamicText& label = *tag_.l->label;
  if (f > 0) label.footprint(boxes_[f]);
  float x = label.insertionPoint().v[0], y = label.insertionPoint().v[1], ux = 0, uy = 0;
  label.pointedTip(x, y, ux, uy);
  // A tag turned to the body's left ends with its tip: the last of its boxes holds it.
  tips_[f] = {x, y, kTagForms[f].side > 0 || boxes_[f].empty() ? 0 : boxes_[f].size() - 1};
}

// How much further out, along x on its side (+1 right, -1 left), the tag of form f moved
// by (dx, dy) goes for every box of it to stand kTagGap clear of the body's disc, or of the
// ring or corners marking it: as a name beside its star's disc, it follows the rim (beside
// a ring, its tip just outside it, toward the ring's centre). A body seen in the room of
// what covers the map (beside an icon's glow, in the icon bar's room) has its tag beyond
// the room on its side, where the tag's line crosses the room's height: the room between
// them, as the icons stand between a star and its name.
float BodyTagLayout::offTheDisc(std::size_t f, float dx, float dy) const {
  const float side = kTagForms[f].side, rim = std::max(tag_.disc, tag_.ring);
  float move = 0;
  if (rim > 0)
    for (const Box& b : boxes_[f]) {
      const float h = LabelPlacement::halfChord(tag_.bodyY, rim + kTagGap, b.y0 + dy, b.y1 + dy);
      if (h < 0) continue;
      move = side > 0 ? std::max(move, tag_.bodyX + h - (b.x0 + dx)) : std::min(move, tag_.bodyX - h - (b.x1 + dx));
    }
  if (tag_.inARoom)
    for (const Box& b : boxes_[f]) {
      if (b.y1 + dy <= tag_.room.y0 || b.y0 + dy >= tag_.room.y1) continue;
      move = side > 0 ? std::max(move, tag_.room.x1 + kTagGap - (b.x0 + dx))
                      : std::min(move, tag_.room.x0 - kTagGap - (b.x1 + dx));
    }
  return dx + move;
}

// The box of the tag of form f moved by (dx, dy) nearest the body (and which of its boxes
// it is), and how far it stands from it.
LabelPlacement::Box BodyTagLayout::end(std::size_t f, float dx, float dy, float* distance, std::size_t* which) const {
  Box nearest = boxes_[f].front();
  float nearest2 = INFINITY;  // squared
  for (std::size_t i = 0; i < boxes_[f].size(); ++i) {
    const Box m = moved(boxes_[f][i], dx, dy);
    const float ex = std::max({m.x0 - tag_.bodyX, 0.0f, tag_.bodyX - m.x1}),
                ey = std::max({m.y0 - tag_.bodyY, 0.0f, tag_.bodyY - m.y1});
    if (ex * ex + ey * ey < nearest2) {
      nearest2 = ex * ex + ey * ey, nearest = m;
      if (which) *which = i;
    }
  }
  *distance = std::sqrt(nearest2);
  return nearest;
}

// Whether the tag of form f moved by (dx, dy) is free of the names placed before and the
// marks: one look across the box round the whole tag, then one a glyph where that meets
// something.
bool BodyTagLayout::isFree(std::size_t f, float dx, float dy) const {
  Box whole = boxes_[f].front();
  for (const Box& b : boxes_[f])
    whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0), std::max(whole.x1, b.x1), std::max(whole.y1, b.y1)};
  if (placement_.isFree(moved(whole, dx, dy))) return true;
  for (const Box& b : boxes_[f])
    if (!placement_.isFree(moved(b, dx, dy))) return false;
  return true;
}

// Whether the tip of the tag of form f moved by (dx, dy) reads as marking the body: no
// other body as near it, by a margin.
bool BodyTagLayout::tipMarks(std::size_t f, float dx, float dy, float lead) const {
  const float x = tips_[f].x + dx, y = tips_[f].y + dy;
  return placement_.tipMarks({x, y, x, y}, tag_.bodyX, tag_.bodyY, tag_.disc, lead);
}
bool BodyTagLayout::tipMarks(std::size_t f, float dx, float dy) const { return tipMarks(f, dx, dy, kTipLead); }

// Whether the tag of form f moved by (dx, dy) is cut by the view's edge, or by the sky's
// (the ground, the rim of the whole sky's disc): a cut tag is not read, and no place
// reaching past either is taken. The sky's edge is looked for only where it comes within a
// tag's reach of the body.
bool BodyTagLayout::pastTheEdge(std::size_t f, float dx, float dy) const {
  const Box view = placement_.view();
  for (const Box& b : boxes_[f]) {
    const Box m = moved(b, dx, dy);
    if (m.x0 < view.x0 || m.x1 > view.x1 || m.y0 < view.y0 || m.y1 > view.y1) return true;
    if (tag_.skyEdgeNear)
      for (const auto& [x, y] :
           {std::pair{m.x0, m.y0}, {m.x1, m.y0}, {m.x0, m.y1}, {m.x1, m.y1}, {(m.x0 + m.x1) / 2, (m.y0 + m.y1) / 2}})
        if (!inTheSky(view, x, y)) return true;
  }
  return false;
}

// The tag's own place, out just clear of the body's disc: chosen where it is free, whole
// in the sky and the view, and reads as the body's (for a set whose tags move off other
// bodies); never for the last resort across the marks, which looks further.
BodyTagLayout::Choice BodyTagLayout::ownPlace() {
  // How far its end stands at its own place is measured beside the body alone: a tag the
  // room of what covers the map pushes further than two lines from its body (a body by the
  // far side of the icon bar's room) reads as no one's, and is left out.
  const bool inARoom = std::exchange(tag_.inARoom, false);
  end(0, offTheDisc(0, 0, 0), 0, &tag_.ownDistance);
  tag_.inARoom = inARoom;
  const float ownX = offTheDisc(0, 0, 0);
  float ownEndDistance = 0;
  const Box ownEnd = end(0, ownX, 0, &ownEndDistance);
  Choice choice;
  choice.placed =
      !tag_.acrossMarks && ownEndDistance <= tag_.ownDistance + 2 * tag_.across && isFree(0, ownX, 0) &&
      !pastTheEdge(0, ownX, 0) &&
      (!set_.movesOffOtherBodies_ || (placement_.standsBy(ownEnd, tag_.bodyX, tag_.bodyY) && tipMarks(0, ownX, 0)));
  choice.atX = ownX;
  choice.kept = choice.placed || tag_.acrossMarks ? 0 : 2 * kAcrossTheDots;
  return choice;
}

// The places of one round beside the body, in every form, added to places_: the tag in its
// own form or in a mirror image of it across the body's vertical or horizontal, moved up or
// down a couple of points at a time (and along the disc's rim), its tip still its end
// nearest the body and pointing at it, its end no nearer the body than at its own place nor
// two lines further; ranked by how far its end stands from the body, how far it moved and
// whether it turned. Round 1 slides in along the tag's line toward the body too, above or
// below it (a crowded planet's tip nearer it than the stars round it); round 2 out along
// its line, away from the names crowding it. A tag across the marks slides in as far as
// its body's rim: its tip by its body is what tells it from the stars it crosses.
void BodyTagLayout::gather(int round) {
  BodyLabel* l = tag_.l;
  const int inward = tag_.acrossMarks ? 3 * kInward : kInward;
  for (std::size_t f = 0; f < kForms; ++f) {
    if (f > 0 || round > 0) {
      setForm(*l, f);
      measure(f);
    }
    if (boxes_[f].empty()) continue;
    float y0 = INFINITY, y1 = -INFINITY;
    for (const Box& b : boxes_[f]) y0 = std::min(y0, b.y0), y1 = std::max(y1, b.y1);
    const int steps = int(std::ceil(((y1 - y0) + std::max(tag_.across, kTagStep)) / kTagStep));
    float ux = 0, uy = 0, unused = 0;
    l->label->pointedTip(unused, unused, ux, uy);
    for (int k = -steps; k <= steps; ++k)
      for (int j = round == 2 ? -kInward : round; j <= (round == 2 ? -1 : round * inward); ++j) {
        const float dy = float(k) * kTagStep, beside = offTheDisc(f, 0, dy);
        const float dx = j ? offTheDisc(f, -kTagForms[f].side * float(j) * kTagStep, dy) : beside;
        if (j > 0 && (std::abs(dx - beside) < 0.5f ||
                      std::abs(dx - offTheDisc(f, -kTagForms[f].side * float(j - 1) * kTagStep, dy)) < 0.5f))
          continue;
        float d = 0;
        std::size_t nearest = 0;
        end(f, dx, dy, &d, &nearest);
        if ((!j && d < tag_.ownDistance - 1) || d > tag_.ownDistance + 2 * tag_.across || nearest != tips_[f].box)
          continue;
        // Its tip points at the body: within 45 degrees of its centre, or along a line
        // through its disc.
        const float vx = tag_.bodyX - (tips_[f].x + dx), vy = tag_.bodyY - (tips_[f].y + dy);
        const float ahead = ux * vx + uy * vy, aside = std::abs(ux * vy - uy * vx);
        if (!(ahead > 0) || (aside > ahead && aside > tag_.disc)) continue;
        // Outside a ring or corners, toward their centre: they read as the body's figure there.
        if (tag_.ring > 0 && aside > ahead * kTowardTheRing) continue;
        if (pastTheEdge(f, dx, dy)) continue;
        places_.push_back({int(f), dx, dy, d + std::abs(dy) / 2 + std::abs(dx - beside) / 2 + (f > 0 ? kTurnRank : 0)});
      }
  }
}

// A place clear of the marks beside the body, where its own place is not: round by round
// (beside it, slid in along its line, slid out), the best free place of the round
// (chooseAFreePlace), else one over narrower dots (placeOverNarrowerDots). The best place is
// kept across the rounds: a round finding only a place that reads less well, or one across
// the stars' dots, goes on to the next, whose places may read better. The planets' moons,
// which keep their places while those are free, look in the first round alone.
void BodyTagLayout::placeClearOfTheMarks(Choice& choice) {
  for (int round = 0; choice.kept > 0 && round < (set_.movesOffOtherBodies_ ? 3 : 1); ++round) {
    places_.clear();
    gather(round);
    std::stable_sort(places_.begin(), places_.end(), [](const Place& a, const Place& b) { return a.rank < b.rank; });
    chooseAFreePlace(choice);
    placeOverNarrowerDots(choice);
  }
}

// The first free place read as the body's as a name is, else the first whose end is at
// least no nearer another body, else the first whose tip is, else the first whose tip is
// by the least lead (a planet's mark between stars): one walk down the ranks, each place
// asked only what could still better the one kept. The reading of the place kept: 0 as a
// name, 1 no nearer another, 2, 3 its tip; from kAcrossTheDots on, across the stars' dots
// or the symbols.
void BodyTagLayout::chooseAFreePlace(Choice& choice) const {
  const bool moves = set_.movesOffOtherBodies_;
  for (const Place& p : places_) {
    const auto f = std::size_t(p.form);
    if (!isFree(f, p.dx, p.dy)) continue;
    int reading = 0;
    if (moves && !tipMarks(f, p.dx, p.dy)) {
      if (choice.kept <= 3 || !tipMarks(f, p.dx, p.dy, kLeastTipLead)) continue;
      reading = 3;
    } else if (moves) {
      float d = 0;
      const Box e = end(f, p.dx, p.dy, &d);
      reading = placement_.standsBy(e, tag_.bodyX, tag_.bodyY)                            ? 0
                : choice.kept > 1 && placement_.standsBy(e, tag_.bodyX, tag_.bodyY, 1, 0) ? 1
                                                                                          : 2;
    }
    if (reading < choice.kept)
      choice.kept = reading, choice.form = f, choice.atX = p.dx, choice.atY = p.dy, choice.placed = true;
    if (choice.kept == 0) break;
  }
}

// Where no place is free, a planet drawn wider than the stars crowding it is tagged across
// the dots of the narrower ones rather than left untagged: the first place free of all else
// whose tip marks it; else, a landmark as the brightest stars are, across the deep-sky
// symbols and outlines, faint beside it (a planet passing over a cluster).
void BodyTagLayout::placeOverNarrowerDots(Choice& choice) const {
  const float picture = tag_.l->pictureRadius;
  int fallback = kAcrossTheDots;
  for (const auto& [lead, overSymbols] :
       {std::pair{kTipLead, false}, {kLeastTipLead, false}, {kTipLead, true}, {kLeastTipLead, true}}) {
    if (fallback++ >= choice.kept || !set_.movesOffOtherBodies_ || !(picture > 0)) break;
    for (const Place& p : places_) {
      const auto f = std::size_t(p.form);
      bool free = true;
      for (const Box& b : boxes_[f])
        free = free && placement_.isFreeOverStarsPlainlyNarrowerThan(moved(b, p.dx, p.dy), picture, overSymbols);
      if (!free || !tipMarks(f, p.dx, p.dy, lead)) continue;
      choice.form = f, choice.atX = p.dx, choice.atY = p.dy, choice.placed = true, choice.kept = fallback - 1;
      break;
    }
  }
}

// The last resort of a body no place clear of the marks is left round: the least bad place
// off the names before it and what covers the map, whole in the view and in the sky,
// whatever else it crosses: first a place whose tip marks the body, then one whose tip is
// nearer it by the least lead, then any, its tip nearest the body; of each, one over the
// fainter stars' dots and the symbols alone first; then the nearest.
void BodyTagLayout::placeAcrossTheMarks(Choice& choice) {
  places_.clear();
  for (int round = 0; round < 3; ++round) gather(round);
  std::stable_sort(places_.begin(), places_.end(), [](const Place& a, const Place& b) { return a.rank < b.rank; });
  int least = 6;
  float tipOff = INFINITY;
  for (const Place& p : places_) {
    const auto f = std::size_t(p.form);
    bool clear = true, overDots = true;
    for (const Box& b : boxes_[f]) {
      const Box m = moved(b, p.dx, p.dy);
      clear = clear && !placement_.meetsAName(m) && !placement_.meetsACover(m);
      overDots = overDots && placement_.isFreeOverStarsPlainlyNarrowerThan(m, tag_.l->pictureRadius, true);
    }
    if (!clear) continue;
    const int reading = tipMarks(f, p.dx, p.dy) ? 0 : tipMarks(f, p.dx, p.dy, kLeastTipLead) ? 1 : 2;
    const int bad = 2 * reading + !overDots;
    const float off = reading < 2 ? 0 : std::hypot(tips_[f].x + p.dx - tag_.bodyX, tips_[f].y + p.dy - tag_.bodyY);
    if (bad < least || (bad == least && off < tipOff))
      least = bad, tipOff = off, choice.form = f, choice.atX = p.dx, choice.atY = p.dy, choice.placed = true;
    if (least == 0) break;
  }
}

// The tag turned to the form chosen and moved to its place, its boxes taken; left out of
// the frame where none was chosen.
void BodyTagLayout::settle(std::size_t which, const Choice& choice) {
  BodyLabel* l = tag_.l;
  Placed& result = done_[which];
  setForm(*l, choice.placed ? choice.form : 0);
  if (choice.placed) {
    for (const Box& b : boxes_[choice.form]) result.taken.push_back(placement_.take(moved(b, choice.atX, choice.atY)));
    vecteur3d<float> at = l->label->insertionPoint();
    at.v[0] += choice.atX, at.v[1] += choice.atY;
    l->label->setInsertionPoint(at);
  }
  l->label->setLeftOut(!choice.placed);
  l->acrossMarks = choice.placed && tag_.acrossMarks;
  result.placed = choice.placed, result.form = choice.form, result.atX = choice.atX, result.atY = choice.atY;
}

// The tag at index `which` back where it stood (`was`), its boxes taken again.
void BodyTagLayout::putBack(std::size_t which, const Placed& was) {
  BodyLabel* l = labels_[which];
  setForm(*l, was.form);
  l->label->footprint(boxes_[was.form]);
  done_[which] = was;
  done_[which].taken.clear();
  for (const Box& b : boxes_[was.form]) done_[which].taken.push_back(placement_.take(moved(b, was.atX, was.atY)));
  vecteur3d<float> at = l->label->insertionPoint();
  at.v[0] += was.atX, at.v[1] += was.atY;
  l->label->setInsertionPoint(at);
  l->label->setLeftOut(false);
}

// The boxes the tag at index `which` took, free again.
void BodyTagLayout::release(std::size_t which) {
  for (uint32_t index : done_[which].taken) placement_.release(index);
}

// The tag at index `which`, its body seen, left out of the frame at its own form.
void BodyTagLayout::leaveUntagged(std::size_t which) {
  BodyLabel& l = *labels_[which];
  done_[which] = Placed{};
  done_[which].seen = true;
  setForm(l, 0);
  l.acrossMarks = false;
  l.label->setLeftOut(true);
}

// A body seen but left untagged, every place reading as its own taken by the tag of a body
// laid out before it: that tag moves to another of its places, where one is free once this
// one stands, rather than leave the body untagged (crowded planets near the Sun). Else both
// stand as they were.
void BodyTagLayout::swapWithAnotherTag() {
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    if (done_[i].placed || !done_[i].seen) continue;
    for (std::size_t o = 0; o < labels_.size() && !done_[i].placed; ++o) {
      if (o == i || !done_[o].placed) continue;
      const Placed was = done_[o];
      for (uint32_t index : was.taken) placement_.release(index);
      tagOne(i);
      if (!done_[i].placed) {
        putBack(o, was);
        continue;
      }
      tagOne(o);
      if (done_[o].placed) break;
      release(i);
      putBack(o, was);
      leaveUntagged(i);
    }
  }
}

// Still untagged: the names of the first rank in the way move round their own objects;
// where none makes room for a place clear of the marks, the tag stands across them, off the
// names and what covers the map (room made among the first rank's names for that too): a
// body seen without its name is taken for none, or for a star.
void BodyTagLayout::makeRoomAmongTheBrightest(const BodyLabelSet::MakeRoom& makeRoom) {
  for (bool acrossMarks : {false, true})
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      if (done_[i].placed || !done_[i].seen) continue;
      if (acrossMarks) tagOne(i, true);
      if (!done_[i].placed && makeRoom) makeRoomFor(i, acrossMarks, makeRoom);
    }
}

// How far from its body any place of the tag at index i reaches: its own place's reach and
// three times the tag's length. 0 for a tag with no room.
float BodyTagLayout::reachOfPlaces(std::size_t i) const {
  std::vector<Box> own;
  labels_[i]->label->footprint(own);
  if (own.empty()) return 0;
  return std::hypot(set_.offset_.v[0], set_.offset_.v[1]) +
         3 * std::max(own.back().x1 - own.front().x0, own.back().y1 - own.front().y0);
}

// Asks `makeRoom` to set aside the first rank's names as far as any of the tag's places
// reaches from its body while the tag at index i is laid out; untagged where none does.
void BodyTagLayout::makeRoomFor(std::size_t i, bool acrossMarks, const BodyLabelSet::MakeRoom& makeRoom) {
  BodyLabel& l = *labels_[i];
  const float near = reachOfPlaces(i);
  if (!(near > 0)) return;
  auto place = [&] {
    tagOne(i, acrossMarks);
    return done_[i].placed;
  };
  auto unplace = [&] {
    release(i);
    leaveUntagged(i);
  };
  if (!makeRoom(l.flatPoint.v[0], l.flatPoint.v[1], near, place, unplace)) unplace();
}

// In a knot of bodies whose discs all but touch (planets in conjunction at the widest
// field), the others' tags can take every place beside one of them, across the marks too:
// the tag of a body beside it, the nearer first, gives up its place where this one then
// finds a place and that one another, across the marks. Where no one tag's place will do
// (the Sun, Mercury and Mars by the view's edge above the icon bar, each one's places
// beside the others'), the tags of every body near enough to stand in its way give up
// theirs together, and are laid out again after it, the nearer first.
void BodyTagLayout::giveUpInAKnot() {
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    if (done_[i].placed || !done_[i].seen) continue;
    std::vector<std::size_t> beside;
    for (std::size_t o = 0; o < labels_.size(); ++o)
      if (o != i && done_[o].placed) beside.push_back(o);
    const float x = labels_[i]->flatPoint.v[0], y = labels_[i]->flatPoint.v[1];
    auto apart = [&](std::size_t o) {
      return std::hypot(labels_[o]->flatPoint.v[0] - x, labels_[o]->flatPoint.v[1] - y);
    };
    std::stable_sort(beside.begin(), beside.end(), [&](std::size_t a, std::size_t b) { return apart(a) < apart(b); });
    for (std::size_t o : beside)
      if (layOutAgainAfter(i, {o})) break;
    if (done_[i].placed) continue;
    // Two tags' places reach as far as each other's bodies from either side.
    const float reach = 2 * reachOfPlaces(i);
    std::vector<std::size_t> knot;
    for (std::size_t o : beside)
      if (apart(o) < reach) knot.push_back(o);
    if (knot.size() > 1) layOutAgainAfter(i, knot);
  }
}

// The tags at the indices `others` give up their places, the untagged one at index i is
// laid out, then each of them again in turn, across the marks if need be. True where every
// one finds a place; else all stand as they were, the one at i untagged.
bool BodyTagLayout::layOutAgainAfter(std::size_t i, const std::vector<std::size_t>& others) {
  std::vector<Placed> was;
  std::vector<bool> wasAcross;
  for (std::size_t o : others) {
    was.push_back(done_[o]);
    wasAcross.push_back(labels_[o]->acrossMarks);
    release(o);
    labels_[o]->label->setLeftOut(true);
  }
  tagOne(i, true);
  std::size_t laid = 0;
  if (done_[i].placed)
    for (; laid < others.size(); ++laid) {
      tagOne(others[laid], true);
      if (!done_[others[laid]].placed) break;
    }
  if (done_[i].placed && laid == others.size()) return true;
  for (std::size_t k = 0; k < laid; ++k) release(others[k]);
  if (done_[i].placed) release(i);
  for (std::size_t k = 0; k < others.size(); ++k) {
    putBack(others[k], was[k]);
    labels_[others[k]]->acrossMarks = wasAcross[k];
  }
  leaveUntagged(i);
  return false;
}

}  // namespace velmora
