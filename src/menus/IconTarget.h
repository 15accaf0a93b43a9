#pragma once
// Who hears the presses of the icon bar's icons (the menu manager).
namespace velmora {

class Icon;

class IconTarget {
 public:
  virtual void iconPressed(Icon& icon) = 0;

 protected:
  ~IconTarget() = default;
};

}  // namespace velmora
