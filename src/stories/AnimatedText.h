#pragma once
// A label written on the sky map at the screen position of a point of the sky, with
// the sky map's bitmap font (Arial, whatever "Font" says); its position and colour
// components may evolve. The animator always files texts in its flat list.
//
// Descriptor keys (with those of AnimatedObject):
//   "Text"            required: the text
//   "Position"        required: "ra" and "de" (animated, also texts) or "az" and "alt"
//   "Justification"   "Left" (begins at the point), "Right" (ends there); else centred
//   "Font"            "Font9", "Font12", "Font14" (kept; the drawing is the same)
//   "Color"           "Red", "Green", "Blue", "Alpha": animated values 0..1
//   "Names"           what the text names: a place ("ra" and "de", J2000 as the catalogues
//                     give them, or "az" and "alt"; fixed values), or an array of them (the
//                     stars of an asterism), kNamedPlaces at most; none for a text naming
//                     nothing drawn
// The label reads the colour through pointers, so it draws the present values; it
// draws nothing while "Alpha" is 0 (absent). Alt-azimuthal positions use 180 - az.
// Main thread only.
#include <array>
#include <memory>
#include <vector>

#include "skymap/LabelPlacement.h"
#include "stories/AnimatedObject.h"

namespace velmora {

class DynamicText;

class AnimatedText : public AnimatedObject {
 public:
  // Field `justification`: 1 "Left", 2 "Right", 0 anything else.
  enum Justification : int { kCentered = 0, kLeft = 1, kRight = 2 };

  // YES when the entry has its text and its position.
  static bool hasRequiredKeys(const Value& entry);
  AnimatedText(const Value& descriptor, std::string bookFolder, ProjectionManager* projection = nullptr);
  ~AnimatedText() override;

  void initVertices() override { updateAfterEyeViewChange(); }
  void updateAfterEyeViewChange() override;
  bool advanceToStep(unsigned step) override;
  void draw() override;
  // While the text is drawn: written at its point, or moved (along its line first, on
  // the side it is written, then up or down, then back) to the nearest place clear of
  // the marks and names in `placement` (a ring or arrow of the map, a symbol, a star's
  // disc) where it reads as naming what it names: clearly nearer one of the places of
  // "Names" (their points, and the symbols and discs they stand inside) than any other
  // body, else plainly nearer, by two points; then taken, so that the map's names keep
  // off it. One with no such place within six lines of its own is written just outside
  // what it names, where one is free and reads so; else it is left out of the frame,
  // never written over another name or mark.
  void layOut(LabelPlacement& placement);
  static constexpr std::size_t kNamedPlaces = 16;

  DynamicText* dynamicText() const { return dynamicText_.get(); }
  const std::string& text() const { return text_; }
  const vecteur3d<float>& insertionPoint() const { return insertionPoint_; }
  const vecteur3d<float>& flatInsertionPoint() const { return flatInsertionPoint_; }
  // What the text names, as unit vectors of its referential's frame (J2000 for the
  // equatorial one), and those in the view as the map draws them (flat points).
  const std::vector<vecteur3d<float>>& named() const { return named_; }
  const std::vector<std::array<float, 2>>& flatNamed() const { return flatNamed_; }

  float ra = 0, de = 0, az = 0, alt = 0;
  float red = 0, green = 0, blue = 0, alpha = 0;
  int fontType = 3;  // 0 "Font9", 1 "Font12", 2 "Font14", 3 anything else
  int justification = kCentered;

 private:
  void placeInsertionPoint();

  std::unique_ptr<DynamicText> dynamicText_;
  std::string text_;
  vecteur3d<float> insertionPoint_{}, flatInsertionPoint_{};
  std::vector<vecteur3d<float>> named_;
  std::vector<std::array<float, 2>> flatNamed_;  // those shown in the view, flat points
};

}  // namespace velmora
