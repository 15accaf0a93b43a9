#include "skymap/SolarSystemTextRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Localized.h"
#include "projection/ProjectionManager.h"
#include "skymap/DrawnGround.h"
#include "skymap/FontsManager.h"
#include "skymap/LabelPlacement.h"

namespace velmora {

namespace {

constexpr int kTextPlanetsAlphaSlot = 18;
constexpr int kPlanetNameSizeSlot = 389;
constexpr float kPlanetLabelAngle = 30;  // degrees
const vecteur3d<float> kPlanetLabelOffset{{20, 11, 0}};
// Points between a body's picture drawn as a disc and its tag, where the tag's own place
// comes nearer it.
constexpr float kTagGap = 3;

// The body's picture as the names are read against it: a disc, or a point (0) when it
// is too small to read as one.
float discOf(const BodyLabel& l) { return l.pictureRadius >= BodyLabelSet::kLeastDisc ? l.pictureRadius : 0; }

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

// Colours c of the map appearance: red 238 + c, green 146 + c, blue 54 + c.
constexpr BodyLabelRow kPlanetLabels[] = {
    {0, "Sun", 324, 232, 140},   {3, "Mercury", 313, 221, 129}, {4, "Venus", 256, 164, 72},
    {5, "Mars", 284, 192, 100},  {6, "Jupiter", 250, 158, 66},  {7, "Saturn", 292, 200, 108},
    {8, "Uranus", 249, 157, 65}, {9, "Neptune", 299, 207, 115}, {2, "Moon", 326, 234, 142},
};

}  // namespace

BodyLabelSet::BodyLabelSet(const BodyLabelRow* rows, int count, int alphaSlot, int sizeSlot, float angleDegrees) {
  labels_.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    BodyLabel& l = labels_[size_t(i)];
    l.bodyIndex = rows[i].bodyIndex;
    l.label = std::make_unique<DynamicText>(localized(rows[i].name), kFontAndaleMono, DynamicText::kLeft,
                                            DynamicText::kPointLeftBox);
    l.label->setColorR(OpenGLRenderer::mapAppearanceValue(rows[i].red));
    l.label->setColorG(OpenGLRenderer::mapAppearanceValue(rows[i].green));
    l.label->setColorB(OpenGLRenderer::mapAppearanceValue(rows[i].blue));
    l.label->setColorA(OpenGLRenderer::mapAppearanceValue(alphaSlot));
    if (sizeSlot >= 0) l.label->setDynamicSize(OpenGLRenderer::mapAppearanceValue(sizeSlot));
    l.label->setAngle(angleDegrees);
  }
  angle_ = angleDegrees;
}

void BodyLabelSet::setForm(BodyLabel& l, float side, float rise) const {
  DynamicText& t = *l.label;
  t.setAngle(angle_ * side * rise);
  t.setJustificationAndBox(side > 0 ? DynamicText::kLeft : DynamicText::kRight,
                           side > 0 ? DynamicText::kPointLeftBox : DynamicText::kPointRightBox);
  t.setInsertionPoint({{l.flatPoint.v[0] + side * offset_.v[0], l.flatPoint.v[1] + rise * offset_.v[1],
                        l.flatPoint.v[2] + offset_.v[2]}});
}

void BodyLabelSet::updatePositions(const SolarSystemComputer& computer) {
  for (BodyLabel& l : labels_) {
    const double* ra = computer.raOfBody(l.bodyIndex);
    const double* de = computer.deOfBody(l.bodyIndex);
    l.hasPlace = ra && de && std::isfinite(*ra) && std::isfinite(*de);
    if (!l.hasPlace) continue;
    const double a = *ra, d = *de;
    l.equatorialVec = {{float(std::cos(d) * std::cos(a)), float(std::cos(d) * std::sin(a)), float(std::sin(d))}};
  }
}

void BodyLabelSet::updateScreenPoints(OpenGLRenderer& owner, const vecteur3d<float>& offset) {
  ProjectionManager& projection = owner.projectionManager();
  offset_ = offset;
  for (BodyLabel& l : labels_) {
    vecteur3d<float> flat{{0, 0, 0}};
    projection.setFlatEquatorialCoordinates(l.equatorialVec.v, flat.v, 1);
    // Depth below 0: behind the observer, where the projection is not the sky in view.
    l.onScreenSide = std::isfinite(flat.v[0]) && std::isfinite(flat.v[1]) && flat.v[2] > 0;
    l.flatPoint = flat;
    l.flatInsertionPoint = {{flat.v[0] + offset.v[0], flat.v[1] + offset.v[1], flat.v[2] + offset.v[2]}};
    setForm(l, kTagForms[0].side, kTagForms[0].rise);
  }
}

void BodyLabelSet::setAlphaForFov(float alpha) {
  for (BodyLabel& l : labels_) l.label->setAlphaForFov(alpha);
}

void BodyLabelSet::draw() {
  for (BodyLabel& l : labels_)
    if (l.hasPlace && l.onScreenSide) l.label->drawText();
}

namespace {

// Whether a flat point of the view is where the sky is drawn: on the projection's picture
// of the sky and clear of the ground as it is drawn (its band, the black ring over the
// horizon, the landscape), as the other layers' names ask.
bool inTheSky(const LabelPlacement::Box& view, float x, float y) {
  bool valid = false;
  ProjectionManager::sharedManager().altAzFromPixel({view.x1 + x, view.y1 - y}, &valid);
  return valid && !DrawnGround::shared().hides(x, y);
}

}  // namespace

void BodyLabelSet::layOut(LabelPlacement& placement, const std::vector<int>& order, const MakeRoom& makeRoom) {
  std::vector<BodyLabel*> labels;
  for (int body : order)
    for (BodyLabel& l : labels_)
      if (l.bodyIndex == body) labels.push_back(&l);
  for (BodyLabel& l : labels_)
    if (std::find(order.begin(), order.end(), l.bodyIndex) == order.end()) labels.push_back(&l);
  using Boxes = std::vector<LabelPlacement::Box>;
  // The tag's room in each of its forms, the tip of each (flat point, and the box of the
  // room it is in), and the places tried.
  std::array<Boxes, std::size(kTagForms)> boxes;
  struct Tip {
    float x, y;
    std::size_t box;
  };
  std::array<Tip, std::size(kTagForms)> tips{};
  struct Place {
    int form;
    float dx, dy, rank;
  };
  std::vector<Place> places;
  // Where each tag stands once placed: its form, how far it moved, the boxes it took; and
  // whether its body is seen.
  struct Placed {
    bool placed = false, seen = false;
    std::size_t form = 0;
    float atX = 0, atY = 0;
    std::vector<uint32_t> taken;
  };
  std::vector<Placed> done(labels.size());
  // With `acrossMarks`, the last resort of a body no place clear of the marks is left
  // round: the least bad place clear of the names laid out before and of what covers the
  // map, whole in the view and in the sky.
  auto tagOne = [&](std::size_t which, bool acrossMarks = false) {
    BodyLabel* l = labels[which];
    Placed& result = done[which];
    result = {};
    l->acrossMarks = false;
    l->label->setLeftOut(false);
    setForm(*l, kTagForms[0].side, kTagForms[0].rise);
    if (!l->hasPlace || !l->onScreenSide || !l->label->isShown()) return;
    const float across = l->label->footprint(boxes[0]);
    if (boxes[0].empty()) return;
    const float bodyX = l->flatPoint.v[0], bodyY = l->flatPoint.v[1];
    const float disc = discOf(*l);
    // A ring or a selection's corners marking the body: the tag stands outside them (and
    // the symbols it lies under).
    const float ring = placement.markedAround(bodyX, bodyY) ? placement.reachOfMarksAround(bodyX, bodyY) : 0;
    // The tag in the form it stands in now: its room and its tip.
    auto measure = [&](std::size_t f) {
      if (f > 0) l->label->footprint(boxes[f]);
      float x = l->label->insertionPoint().v[0], y = l->label->insertionPoint().v[1], ux = 0, uy = 0;
      l->label->pointedTip(x, y, ux, uy);
      // A tag turned to the body's left ends with its tip: the last of its boxes holds it.
      tips[f] = {x, y, kTagForms[f].side > 0 || boxes[f].empty() ? 0 : boxes[f].size() - 1};
    };
    measure(0);
    // How much further out, along x on its side (+1 right, -1 left), the tag of form f moved
    // by (dx, dy) goes for every box of it to stand kTagGap clear of the body's disc, or of
    // the ring or corners marking it: as a name beside its star's disc, it follows the rim
    // (beside a ring, its tip just outside it, toward the ring's centre).
    auto offTheDisc = [&](std::size_t f, float dx, float dy) {
      const float side = kTagForms[f].side, rim = std::max(disc, ring);
      float move = 0;
      if (rim > 0)
        for (const LabelPlacement::Box& b : boxes[f]) {
          const float h = LabelPlacement::halfChord(bodyY, rim + kTagGap, b.y0 + dy, b.y1 + dy);
          if (h < 0) continue;
          move = side > 0 ? std::max(move, bodyX + h - (b.x0 + dx)) : std::min(move, bodyX - h - (b.x1 + dx));
        }
      return dx + move;
    };
    // The box of the tag of form f moved by (dx, dy) nearest the body (and which of its
    // boxes it is), and how far it stands from it.
    auto end = [&](std::size_t f, float dx, float dy, float* distance, std::size_t* which = nullptr) {
      LabelPlacement::Box nearest = boxes[f].front();
      float nearest2 = INFINITY;  // squared
      for (std::size_t i = 0; i < boxes[f].size(); ++i) {
        const LabelPlacement::Box& b = boxes[f][i];
        const LabelPlacement::Box m{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
        const float ex = std::max({m.x0 - bodyX, 0.0f, bodyX - m.x1}),
                    ey = std::max({m.y0 - bodyY, 0.0f, bodyY - m.y1});
        if (ex * ex + ey * ey < nearest2) {
          nearest2 = ex * ex + ey * ey, nearest = m;
          if (which) *which = i;
        }
      }
      *distance = std::sqrt(nearest2);
      return nearest;
    };
    auto isFree = [&](std::size_t f, float dx, float dy) {
      // One look across the box round the whole tag, then one a glyph where that meets something.
      LabelPlacement::Box whole = boxes[f].front();
      for (const LabelPlacement::Box& b : boxes[f])
        whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0), std::max(whole.x1, b.x1),
                 std::max(whole.y1, b.y1)};
      if (placement.isFree({whole.x0 + dx, whole.y0 + dy, whole.x1 + dx, whole.y1 + dy})) return true;
      for (const LabelPlacement::Box& b : boxes[f])
        if (!placement.isFree({b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy})) return false;
      return true;
    };
    // Whether the tip of the tag of form f moved by (dx, dy) reads as marking the body: no
    // other body as near it, by a margin.
    auto tipMarks = [&](std::size_t f, float dx, float dy, float lead = kTipLead) {
      const float x = tips[f].x + dx, y = tips[f].y + dy;
      return placement.tipMarks({x, y, x, y}, bodyX, bodyY, disc, lead);
    };
    // A tag cut by the view's edge, or by the sky's (the ground, the rim of the whole sky's
    // disc), is not read: where the body is seen (any of its disc in view: a body whose
    // centre is just past the edge is seen; in the sky), no place reaching past either is
    // taken. The sky's edge is looked for only where it comes within a tag's reach of the
    // body.
    const LabelPlacement::Box view = placement.view();
    // The sky lies above the body's centre where the ground is level across the view, but
    // toward the centre of the whole sky's disc by its rim: any side of the disc may show.
    const bool bodyInView = bodyX + disc > view.x0 && bodyX - disc < view.x1 && bodyY + disc > view.y0 &&
                            bodyY - disc < view.y1 &&
                            (inTheSky(view, bodyX, bodyY) || inTheSky(view, bodyX, bodyY + disc) ||
                             (disc > 0 && (inTheSky(view, bodyX + disc, bodyY) || inTheSky(view, bodyX - disc, bodyY) ||
                                           inTheSky(view, bodyX, bodyY - disc))));
    // A body past the view's edge (or behind the ground) has no tag: reaching into the
    // view, it would be cut by the edge, its tip at whatever star stands by it.
    if (!bodyInView) {
      l->label->setLeftOut(true);
      return;
    }
    bool skyEdgeNear = false;
    {
      const float reach = std::max(disc, ring) + kTagGap + 2 * across + std::hypot(offset_.v[0], offset_.v[1]) +
                          std::max(boxes[0].back().x1 - boxes[0].front().x0, boxes[0].back().y1 - boxes[0].front().y0);
      constexpr int kAround = 16;
      for (int k = 0; k < kAround && !skyEdgeNear; ++k) {
        const float a = float(k) * 2 * float(M_PI) / kAround;
        skyEdgeNear = !inTheSky(view, bodyX + reach * std::cos(a), bodyY + reach * std::sin(a)) ||
                      !inTheSky(view, bodyX + reach * std::cos(a) / 2, bodyY + reach * std::sin(a) / 2);
      }
    }
    auto pastTheEdge = [&](std::size_t f, float dx, float dy) {
      for (const LabelPlacement::Box& b : boxes[f]) {
        const LabelPlacement::Box m{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
        if (m.x0 < view.x0 || m.x1 > view.x1 || m.y0 < view.y0 || m.y1 > view.y1) return true;
        if (skyEdgeNear)
          for (const auto& [x, y] : {std::pair{m.x0, m.y0},
                                     {m.x1, m.y0},
                                     {m.x0, m.y1},
                                     {m.x1, m.y1},
                                     {(m.x0 + m.x1) / 2, (m.y0 + m.y1) / 2}})
            if (!inTheSky(view, x, y)) return true;
      }
      return false;
    };
    // Its own place (out just clear of the body's disc where it would come nearer), when
    // it is free of the names placed before and the marks over the map, within the view,
    // and it reads as the body's: its end by the body clearly nearer it than any other body (a tag nearer a
    // star or a symbol than its planet is read as theirs), and no other body as near its
    // tip. Else the nearest such place beside the body: the tag in its own form or in a
    // mirror image of it across the body's vertical or horizontal, moved up or down a
    // couple of points at a time (and along the disc's rim), its tip still its end nearest
    // the body and pointing at it, its end no nearer the body than at its own place nor
    // two lines further; ranked by how far its end stands from the body, how far it moved
    // and whether it turned. Where another body stands so near that none reads as the
    // body's, the nearest free place whose end is at least no nearer another body, else
    // the nearest free place whose tip is, else the nearest whose tip is nearer the body
    // than any other by less (a planet's mark between stars); where none is free, the tag
    // is left out of the frame (a tag whose tip marks another body would name it).
    const float ownX = offTheDisc(0, 0, 0);
    float ownDistance = 0;
    const LabelPlacement::Box ownEnd = end(0, ownX, 0, &ownDistance);
    bool placed = !acrossMarks && isFree(0, ownX, 0) && !pastTheEdge(0, ownX, 0) &&
                  (!movesOffOtherBodies_ || (placement.standsBy(ownEnd, bodyX, bodyY) && tipMarks(0, ownX, 0)));
    std::size_t form = 0;
    float atX = ownX, atY = 0;
    // Where no place beside the body reads as its own, a planet's tag slides in along its
    // line toward the body too, above or below it (a crowded planet's tip nearer it than
    // the stars round it); where none still does, out along its line, away from the names
    // crowding it (its end two lines further at most).
    // The best place is kept across the rounds: a round finding only a place that reads
    // less well, or one across the stars' dots, goes on to the next, whose places may read
    // better.
    constexpr int kInward = 6;         // steps
    constexpr int kAcrossTheDots = 4;  // the readings past the free places': one a fallback below
    int kept = placed || acrossMarks ? 0 : 2 * kAcrossTheDots;
    // The places of one round beside the body, in every form, added to `places`. A tag
    // across the marks slides in as far as its body's rim: its tip by its body is what
    // tells it from the stars it crosses.
    constexpr float kStep = 2;  // points
    const int inward = acrossMarks ? 3 * kInward : kInward;
    auto gather = [&](int round) {
      for (std::size_t f = 0; f < std::size(kTagForms); ++f) {
        if (f > 0 || round > 0) {
          setForm(*l, kTagForms[f].side, kTagForms[f].rise);
          measure(f);
        }
        if (boxes[f].empty()) continue;
        float y0 = INFINITY, y1 = -INFINITY;
        for (const LabelPlacement::Box& b : boxes[f]) y0 = std::min(y0, b.y0), y1 = std::max(y1, b.y1);
        const int steps = int(std::ceil(((y1 - y0) + std::max(across, kStep)) / kStep));
        float ux = 0, uy = 0, unused = 0;
        l->label->pointedTip(unused, unused, ux, uy);
        for (int k = -steps; k <= steps; ++k)
          for (int j = round == 2 ? -kInward : round; j <= (round == 2 ? -1 : round * inward); ++j) {
            const float dy = float(k) * kStep, beside = offTheDisc(f, 0, dy);
            const float dx = j ? offTheDisc(f, -kTagForms[f].side * float(j) * kStep, dy) : beside;
            if (j > 0 && (std::abs(dx - beside) < 0.5f ||
                          std::abs(dx - offTheDisc(f, -kTagForms[f].side * float(j - 1) * kStep, dy)) < 0.5f))
              continue;
            float d = 0;
            std::size_t nearest = 0;
            end(f, dx, dy, &d, &nearest);
            if ((!j && d < ownDistance - 1) || d > ownDistance + 2 * across || nearest != tips[f].box) continue;
            // Its tip points at the body: within 45 degrees of its centre, or along a line
            // through its disc.
            const float vx = bodyX - (tips[f].x + dx), vy = bodyY - (tips[f].y + dy);
            const float ahead = ux * vx + uy * vy, aside = std::abs(ux * vy - uy * vx);
            if (!(ahead > 0) || (aside > ahead && aside > disc)) continue;
            // Outside a ring or corners, toward their centre: they read as the body's figure there.
            if (ring > 0 && aside > ahead * kTowardTheRing) continue;
            if (pastTheEdge(f, dx, dy)) continue;
            places.push_back(
                {int(f), dx, dy, d + std::abs(dy) / 2 + std::abs(dx - beside) / 2 + (f > 0 ? kTurnRank : 0)});
          }
      }
    };
    for (int round = 0; kept > 0 && round < (movesOffOtherBodies_ ? 3 : 1); ++round) {
      places.clear();
      gather(round);
      std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.rank < b.rank; });
      // The first free place read as the body's as a name is, else the first whose end is at
      // least no nearer another body, else the first whose tip is, else the first whose tip
      // is by the least lead: one walk down the ranks, each place asked only what could
      // still better the one kept.
      // The reading of the place kept: 0 as a name, 1 no nearer another, 2, 3 its tip; from
      // kAcrossTheDots on, across the stars' dots or the symbols.
      for (const Place& p : places) {
        const auto f = std::size_t(p.form);
        if (!isFree(f, p.dx, p.dy)) continue;
        int reading = 0;
        if (movesOffOtherBodies_ && !tipMarks(f, p.dx, p.dy)) {
          if (kept <= 3 || !tipMarks(f, p.dx, p.dy, kLeastTipLead)) continue;
          reading = 3;
        } else if (movesOffOtherBodies_) {
          float d = 0;
          const LabelPlacement::Box e = end(f, p.dx, p.dy, &d);
          reading = placement.standsBy(e, bodyX, bodyY)                     ? 0
                    : kept > 1 && placement.standsBy(e, bodyX, bodyY, 1, 0) ? 1
                                                                            : 2;
        }
        if (reading < kept) kept = reading, form = f, atX = p.dx, atY = p.dy, placed = true;
        if (kept == 0) break;
      }
      // Where no place is free, a planet drawn wider than the stars crowding it is tagged
      // across the dots of the narrower ones rather than left untagged: the first place
      // free of all else whose tip marks it; else, a landmark as the brightest stars are,
      // across the deep-sky symbols and outlines, faint beside it (a planet passing over a
      // cluster).
      int fallback = kAcrossTheDots;
      for (const auto& [lead, overSymbols] :
           {std::pair{kTipLead, false}, {kLeastTipLead, false}, {kTipLead, true}, {kLeastTipLead, true}}) {
        if (fallback++ >= kept || !movesOffOtherBodies_ || !(l->pictureRadius > 0)) break;
        for (const Place& p : places) {
          const auto f = std::size_t(p.form);
          bool free = true;
          for (const LabelPlacement::Box& b : boxes[f]) {
            const LabelPlacement::Box m{b.x0 + p.dx, b.y0 + p.dy, b.x1 + p.dx, b.y1 + p.dy};
            free = free && placement.isFreeOverStarsPlainlyNarrowerThan(m, l->pictureRadius, overSymbols);
          }
          if (!free || !tipMarks(f, p.dx, p.dy, lead)) continue;
          form = f, atX = p.dx, atY = p.dy, placed = true, kept = fallback - 1;
          break;
        }
      }
    }
    if (acrossMarks) {
      // Off the names before it and what covers the map, whatever else it crosses: first a
      // place whose tip marks the body, then one whose tip is nearer it by the least lead,
      // then any, its tip nearest the body; of each, one over the fainter stars' dots and
      // the symbols alone first; then the nearest.
      places.clear();
      for (int round = 0; round < 3; ++round) gather(round);
      std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.rank < b.rank; });
      int least = 6;
      float tipOff = INFINITY;
      for (const Place& p : places) {
        const auto f = std::size_t(p.form);
        bool clear = true, overDots = true;
        for (const LabelPlacement::Box& b : boxes[f]) {
          const LabelPlacement::Box m{b.x0 + p.dx, b.y0 + p.dy, b.x1 + p.dx, b.y1 + p.dy};
          clear = clear && !placement.meetsAName(m) && !placement.meetsACover(m);
          overDots = overDots && placement.isFreeOverStarsPlainlyNarrowerThan(m, l->pictureRadius, true);
        }
        if (!clear) continue;
        const int reading = tipMarks(f, p.dx, p.dy) ? 0 : tipMarks(f, p.dx, p.dy, kLeastTipLead) ? 1 : 2;
        const int bad = 2 * reading + !overDots;
        const float off = reading < 2 ? 0 : std::hypot(tips[f].x + p.dx - bodyX, tips[f].y + p.dy - bodyY);
        if (bad < least || (bad == least && off < tipOff))
          least = bad, tipOff = off, form = f, atX = p.dx, atY = p.dy, placed = true;
        if (least == 0) break;
      }
    }
    setForm(*l, kTagForms[placed ? form : 0].side, kTagForms[placed ? form : 0].rise);
    if (placed) {
      for (const LabelPlacement::Box& b : boxes[form])
        result.taken.push_back(placement.take({b.x0 + atX, b.y0 + atY, b.x1 + atX, b.y1 + atY}));
      vecteur3d<float> at = l->label->insertionPoint();
      at.v[0] += atX, at.v[1] += atY;
      l->label->setInsertionPoint(at);
    }
    l->label->setLeftOut(!placed);
    l->acrossMarks = placed && acrossMarks;
    result.placed = placed, result.seen = bodyInView, result.form = form, result.atX = atX, result.atY = atY;
  };
  for (std::size_t i = 0; i < labels.size(); ++i) tagOne(i);
  if (!movesOffOtherBodies_) return;
  // A body seen but left untagged, every place reading as its own taken by the tag of a
  // body laid out before it: that tag moves to another of its places, where one is free
  // once this one stands, rather than leave the body untagged (crowded planets near the
  // Sun). Else both stand as they were.
  auto putBack = [&](std::size_t which, const Placed& was) {
    BodyLabel* l = labels[which];
    setForm(*l, kTagForms[was.form].side, kTagForms[was.form].rise);
    l->label->footprint(boxes[was.form]);
    done[which] = was;
    done[which].taken.clear();
    for (const LabelPlacement::Box& b : boxes[was.form])
      done[which].taken.push_back(placement.take({b.x0 + was.atX, b.y0 + was.atY, b.x1 + was.atX, b.y1 + was.atY}));
    vecteur3d<float> at = l->label->insertionPoint();
    at.v[0] += was.atX, at.v[1] += was.atY;
    l->label->setInsertionPoint(at);
    l->label->setLeftOut(false);
  };
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (done[i].placed || !done[i].seen) continue;
    for (std::size_t o = 0; o < labels.size() && !done[i].placed; ++o) {
      if (o == i || !done[o].placed) continue;
      const Placed was = done[o];
      for (uint32_t index : was.taken) placement.release(index);
      tagOne(i);
      if (!done[i].placed) {
        putBack(o, was);
        continue;
      }
      tagOne(o);
      if (done[o].placed) break;
      for (uint32_t index : done[i].taken) placement.release(index);
      putBack(o, was);
      const Placed left{};
      done[i] = left;
      done[i].seen = true;
      setForm(*labels[i], kTagForms[0].side, kTagForms[0].rise);
      labels[i]->label->setLeftOut(true);
    }
  }
  // Still untagged: the names of the first rank in the way move round their own objects;
  // where none makes room for a place clear of the marks, the tag stands across them, off
  // the names and what covers the map (room made among the first rank's names for that
  // too): a body seen without its name is taken for none, or for a star.
  auto makeRoomFor = [&](std::size_t i, bool acrossMarks) {
    BodyLabel& l = *labels[i];
    std::vector<LabelPlacement::Box> own;
    l.label->footprint(own);
    if (own.empty()) return;
    // As far as any of its places reaches from the body.
    const float near = std::hypot(offset_.v[0], offset_.v[1]) +
                       3 * std::max(own.back().x1 - own.front().x0, own.back().y1 - own.front().y0);
    auto place = [&] {
      tagOne(i, acrossMarks);
      return done[i].placed;
    };
    auto unplace = [&] {
      for (uint32_t index : done[i].taken) placement.release(index);
      done[i] = Placed{};
      done[i].seen = true;
      setForm(l, kTagForms[0].side, kTagForms[0].rise);
      l.acrossMarks = false;
      l.label->setLeftOut(true);
    };
    if (!makeRoom(l.flatPoint.v[0], l.flatPoint.v[1], near, place, unplace)) unplace();
  };
  for (bool acrossMarks : {false, true})
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (done[i].placed || !done[i].seen) continue;
      if (acrossMarks) tagOne(i, true);
      if (!done[i].placed && makeRoom) makeRoomFor(i, acrossMarks);
    }
  // In a knot of bodies whose discs all but touch (planets in conjunction at the widest
  // field), the others' tags can take every place beside one of them, across the marks
  // too: the tag of a body beside it, the nearer first, gives up its place where this one
  // then finds a place and that one another, across the marks.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (done[i].placed || !done[i].seen) continue;
    std::vector<std::size_t> beside;
    for (std::size_t o = 0; o < labels.size(); ++o)
      if (o != i && done[o].placed) beside.push_back(o);
    const float x = labels[i]->flatPoint.v[0], y = labels[i]->flatPoint.v[1];
    std::stable_sort(beside.begin(), beside.end(), [&](std::size_t a, std::size_t b) {
      return std::hypot(labels[a]->flatPoint.v[0] - x, labels[a]->flatPoint.v[1] - y) <
             std::hypot(labels[b]->flatPoint.v[0] - x, labels[b]->flatPoint.v[1] - y);
    });
    for (std::size_t o : beside) {
      if (done[i].placed) break;
      const Placed was = done[o];
      const bool wasAcross = labels[o]->acrossMarks;
      for (uint32_t index : was.taken) placement.release(index);
      labels[o]->label->setLeftOut(true);
      tagOne(i, true);
      if (done[i].placed) {
        tagOne(o, true);
        if (done[o].placed) break;
        for (uint32_t index : done[i].taken) placement.release(index);
      }
      putBack(o, was);
      labels[o]->acrossMarks = wasAcross;
      done[i] = Placed{};
      done[i].seen = true;
      setForm(*labels[i], kTagForms[0].side, kTagForms[0].rise);
      labels[i]->acrossMarks = false;
      labels[i]->label->setLeftOut(true);
    }
  }
}

void BodyLabelSet::markBodies(LabelPlacement& placement) const {
  // A moon whose picture is too small to be seen is no body a name could be read as
  // naming: lost in its planet's point, it would take the planet's tag from it.
  for (const BodyLabel& l : labels_)
    if (l.hasPlace && l.onScreenSide && l.pictureRadius >= seenFrom_)
      placement.markOpaqueBody(l.flatPoint.v[0], l.flatPoint.v[1], discOf(l));
}

const BodyLabel* BodyLabelSet::labelOfBody(int bodyIndex) const {
  for (const BodyLabel& l : labels_)
    if (l.bodyIndex == bodyIndex) return &l;
  return nullptr;
}

SolarSystemTextRenderer::SolarSystemTextRenderer()
    : solarSystemComputer_(&SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer()),
      labels_(kPlanetLabels, int(std::size(kPlanetLabels)), kTextPlanetsAlphaSlot, kPlanetNameSizeSlot,
              kPlanetLabelAngle) {
  updatePlanetsPositions();
}

SolarSystemTextRenderer::~SolarSystemTextRenderer() = default;

void SolarSystemTextRenderer::updatePlanetsPositions() { labels_.updatePositions(*solarSystemComputer_); }

void SolarSystemTextRenderer::updateAfterEyeViewChange() {
  labels_.updateScreenPoints(*this, kPlanetLabelOffset);
  setCanBeRendered(true);
}

void SolarSystemTextRenderer::layOutLabels(LabelPlacement& placement, const BodyLabelSet::MakeRoom& makeRoom) {
  if (!canBeRendered()) return;
  // Sun, Moon, Venus, Jupiter, Mars, Saturn, Mercury, Uranus, Neptune.
  static const std::vector<int> kBrightestFirst{0, 2, 4, 6, 5, 7, 3, 8, 9};
  labels_.layOut(placement, kBrightestFirst, makeRoom);
}

void SolarSystemTextRenderer::drawSolarSystemLabels() {
  if (!canBeRendered()) return;
  labels_.draw();
}

}  // namespace velmora
