#pragma once
// The location menu's "here" button: a ring with a compass in its centre. While the device
// looks for its position the ring turns, a quarter turn every 0.25 s, and the compass is
// dimmed; when the search ends the ring finishes the quarter turn it is in and stops.
//
//   setShowsSearchActivity   the search runs or not (dims the centre, starts the turning)
//   quarterTurns             quarter turns the ring has made (its transform is that many
//                            quarters of a turn)
//
// The pictures (day or night vision, by the idiom) are chosen once, at creation. A touch
// that ends sends the touch-up-inside actions, where the menu hangs its geolocation.
// Main thread only.
#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace velmora {

class GeolocationButton : public ui::Control {
 public:
  explicit GeolocationButton(ui::Rect frame = {});

  void setShowsSearchActivity(bool on);
  bool showsSearchActivity() const { return showsSearchActivity_; }
  int quarterTurns() const { return quarterTurns_; }
  bool isTurning() const { return turning_; }

  ui::ImageView& icon() const { return *icon_; }
  ui::ImageView& centralIcon() const { return *centralIcon_; }

  void layoutSubviews() override;
  void refreshInterface();
  void startAnimation();

  void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}

 private:
  std::shared_ptr<ui::ImageView> icon_, centralIcon_;
  bool showsSearchActivity_ = false;
  bool turning_ = false;  // a quarter turn is under way
  int quarterTurns_ = 0;
};

}  // namespace velmora
