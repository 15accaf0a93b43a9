#pragma once
// Controls: views that track a touch and send actions on control events.
//
// Contents
//   ControlEvent, ControlState
//   Control          targets per event mask, enabled / selected / highlighted, touch tracking
//                    (down, drag inside / outside with 70 points of slack, up inside / outside, cancel)
//   Button           title, title colour, image and background image per state, font, insets
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/ui/View.h"

namespace velmora::ui {

enum ControlEvent : unsigned {
  kTouchDown = 1 << 0,
  kTouchDownRepeat = 1 << 1,
  kTouchDragInside = 1 << 2,
  kTouchDragOutside = 1 << 3,
  kTouchDragEnter = 1 << 4,
  kTouchDragExit = 1 << 5,
  kTouchUpInside = 1 << 6,
  kTouchUpOutside = 1 << 7,
  kTouchCancel = 1 << 8,
  kValueChanged = 1 << 12,
  kEditingDidBegin = 1 << 16,  // text fields
  kEditingChanged = 1 << 17,
  kEditingDidEnd = 1 << 18,
  kEditingDidEndOnExit = 1 << 19,  // the return key
  kAllTouchEvents = 0x0FFF,
  kAllEvents = 0xFFFFFFFF,
};

enum ControlState : unsigned { kStateNormal = 0, kStateHighlighted = 1, kStateDisabled = 2, kStateSelected = 4 };

class Control : public View {
 public:
  using Action = std::function<void(Control&)>;
  explicit Control(Rect frame = {});

  // Calls `action` on every event of `events`; returns an id for removeTarget.
  int addTarget(Action action, unsigned events);
  void removeTarget(int id);
  void removeAllTargets() { targets_.clear(); }
  void sendActionsForControlEvents(unsigned events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool on);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool on);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool on);
  bool isTracking() const { return tracking_; }
  unsigned state() const;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 private:
  bool insideWithSlack(const Touch& touch) const;
  struct Target {
    int id;
    unsigned events;
    Action action;
  };
  std::vector<Target> targets_;
  int nextId_ = 1;
  bool enabled_ = true, selected_ = false, highlighted_ = false, tracking_ = false, wasInside_ = false;
};

class Button : public Control {
 public:
  explicit Button(Rect frame = {});

  void setTitle(const std::string& title, unsigned state = kStateNormal);
  std::string title(unsigned state = kStateNormal) const;
  void setTitleColor(Color color, unsigned state = kStateNormal);
  Color titleColor(unsigned state = kStateNormal) const;
  void setImage(std::shared_ptr<graphics::Image> image, unsigned state = kStateNormal);
  std::shared_ptr<graphics::Image> image(unsigned state = kStateNormal) const;
  void setBackgroundImage(std::shared_ptr<graphics::Image> image, unsigned state = kStateNormal);
  std::shared_ptr<graphics::Image> backgroundImage(unsigned state = kStateNormal) const;
  const graphics::Font& font() const { return font_; }
  void setFont(const graphics::Font& font);
  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets e);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets e);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets e);

  // What the current state shows (falling back to the normal state's).
  std::string currentTitle() const { return title(state()); }
  std::shared_ptr<graphics::Image> currentImage() const { return image(state()); }
  // Where the image and the title are drawn, in bounds coordinates.
  Rect imageRect() const;
  Rect titleRect() const;

  void setEnabled(bool on) override;
  void setSelected(bool on) override;
  void setHighlighted(bool on) override;
  Size sizeThatFits(Size size) const override;
  void drawRect(graphics::Context& context, const Rect& rect) override;

 private:
  template <class T>
  T lookup(const std::map<unsigned, T>& m, unsigned state, T fallback) const;
  graphics::AttributedString titleText() const;
  Size contentSize() const;
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, Color> titleColors_;
  std::map<unsigned, std::shared_ptr<graphics::Image>> images_, backgrounds_;
  graphics::Font font_ = graphics::Font::systemFont(15);
  EdgeInsets contentInsets_, imageInsets_, titleInsets_;
};

}  // namespace velmora::ui
