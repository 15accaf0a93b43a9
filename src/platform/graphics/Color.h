/*
 * Holds a colour as a plain value whose components are stored as given, without clamping, and
 * compared exactly. A default-made colour equals clear(), and withAlpha replaces the alpha instead
 * of multiplying it.
 */
#pragma once
// A colour with straight (not premultiplied) red, green, blue and alpha in 0..1.
namespace velmora::graphics {

struct Color {
  double red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const Color&, const Color&) = default;

  static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  static Color white(double w, double a = 1) { return {w, w, w, a}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color red_() { return {1, 0, 0, 1}; }
  static Color gray() { return {0.5, 0.5, 0.5, 1}; }
  static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  Color withAlpha(double a) const { return {red, green, blue, a}; }
  // Looks at alpha alone, so white at alpha 0 is clear too.
  bool isClear() const { return alpha <= 0; }
};

}  // namespace velmora::graphics
