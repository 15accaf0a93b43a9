#pragma once
// Names of extended objects and regions that no catalogue point stands for (the
// Magellanic Clouds, large nebulae, dark clouds, asterisms, galaxy groups): one
// DeepSkySpecialName label each, centred at a fixed J2000 place carried to the date,
// horizontal or turned with the sky, shown only within its range of fields of view,
// in the deep-sky names' colour and alpha (slot 10, setting "DeepSkyNames").
//
//   SpecialName / kSpecialNames   the 18 labels: key, ra, de, angle (degrees), turning, fields (degrees)
//   layOutNames                   the frame's places of the labels shown, in the map's layout of names
//   drawSpecialNames              every label in table order (flat projection), where laid out
//   updateAfterFovChange / updateAfterEyeViewChange / updateAfterColorChange   forwarded to the labels
//
// The text of a label is the localised string of its key (the key itself when the
// strings table lacks it).
//
// The labels stand in the sky view's one layout of the map's names: a region's name
// comes before the names of the fainter objects in it and around it (a catalogue number
// beside the Magellanic Cloud it numbers gives way to the Cloud's name), after the
// brightest stars', the planets' tags and a story's texts. A label is written centred on
// its region where that place is free of the names placed before and of the marks drawn
// over the map, a point off every deep-sky symbol and star's disc, and reads as the
// region's (plainly nearer its centre, or the symbol its place lies in, than any other
// body, by three points); else at the nearest place so, out to three lines from it; else it
// is left out of the frame. A label whose place the projection folds out of the view, or
// which the ground would cut, is not written. Main thread, with the sky view's GL context
// current.
#include <array>
#include <memory>
#include <vector>

#include "skymap/DeepSkySpecialName.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class LabelPlacement;

class DeepSkySpecialNamesRenderer : public OpenGLRenderer {
 public:
  struct SpecialName {
    const char* key;
    float ra, de;  // degrees, J2000; a declination above 90 stands for de - 360
    float angle;   // degrees, added to the sky's angle when the label turns with it
    bool hasOrientation;
    float alpha0Fov;  // degrees: field where the label is gone
    float alpha1Fov;  // degrees: field where it is fully shown
  };
  static constexpr int kNbSpecialNames = 18;
  static const std::array<SpecialName, kNbSpecialNames> kSpecialNames;
  static constexpr float kDynamicTextScale = 1.0f;

  DeepSkySpecialNamesRenderer();
  ~DeepSkySpecialNamesRenderer() override;

  void layOutNames(LabelPlacement& placement);
  void drawSpecialNames();
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  DeepSkySpecialName& label(int i) { return *deepskySpecialnames_[std::size_t(i)]; }

 private:
  std::vector<std::unique_ptr<DeepSkySpecialName>> deepskySpecialnames_;
  // Where each label's region lies on the map at the present eye view (flat points), its
  // label centred there unless the layout moves it.
  std::vector<vecteur3d<float>> places_;
};

}  // namespace velmora
