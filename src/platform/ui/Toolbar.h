#pragma once
// A bar across a view's width that holds buttons, or serves as a tinted background (the
// pickers' frame): its style gives the colour, the bar tint replaces it, and a
// translucent bar lets what lies under it show through.
//
// Contents
//   BarStyle           default (light) or black
//   Toolbar            barStyle, barTintColor, translucent, items (views laid out from
//                      the left, a flexible space pushing the next ones to the right)
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace velmora::ui {

enum class BarStyle { Default = 0, Black = 1 };

class Toolbar : public View {
 public:
  static constexpr double kDefaultHeight = 44;
  static constexpr double kItemSpacing = 10;
  static constexpr double kTranslucentAlpha = 0.85;  // the bar's colour over what lies under it

  explicit Toolbar(Rect frame = {});

  BarStyle barStyle() const { return style_; }
  void setBarStyle(BarStyle style);
  // Replaces the style's colour (its own alpha kept, translucency aside).
  std::optional<Color> barTintColor() const { return tint_; }
  void setBarTintColor(std::optional<Color> color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool on);
  // The colour the bar fills its bounds with.
  Color barColor() const;

  // Item views, laid out left to right and centred vertically; a null item is a flexible
  // space that shares the room left over with the other flexible spaces.
  const std::vector<std::shared_ptr<View>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<View>> items);

  Size sizeThatFits(Size size) const override { return {size.width, kDefaultHeight}; }
  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const Rect& rect) override;

 private:
  BarStyle style_ = BarStyle::Default;
  std::optional<Color> tint_;
  bool translucent_ = true;
  std::vector<std::shared_ptr<View>> items_;
};

}  // namespace velmora::ui
