#pragma once
// The glide of a visibility graph's 24 dots to new places: 0.4 s, eased in and out, from
// where they were drawn to where the new samples put them. A dot that was not drawn, or
// has no new place, appears at (or leaves) its place at once. While it runs, the graph is
// redrawn about sixty times a second.
//
//   start(from, to, redraw)   begins the glide (from: the places drawn now)
//   positions()               the places to draw now
//   running()                 the glide has not reached its end
//   graphDotRect              the square a dot is drawn in, whole within the graph's area
// Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace velmora {

// The square of side `diameter` a dot centred at `centre` is drawn in: moved against the
// side of `area` when its place is at an edge (noon on the night graph, 1 January on the
// year graph), so that the side does not cut it in half.
ui::Rect graphDotRect(const ui::Point& centre, const ui::Rect& area, double diameter);

class GraphDotsAnimation {
 public:
  using Dots = std::array<std::optional<ui::Point>, 24>;
  static constexpr double kDuration = 0.4;

  ~GraphDotsAnimation();
  void start(const Dots& from, const Dots& to, std::function<void()> redraw);
  // The places of the dots now; `to` once the glide ended (or never started).
  Dots positions(const Dots& to) const;
  bool running() const;

 private:
  Dots from_{}, to_{};
  double start_ = -1;
  std::shared_ptr<Timer> timer_;
};

}  // namespace velmora
