#pragma once
// Names of extended objects and regions that no catalogue point stands for (the
// Magellanic Clouds, large nebulae, dark clouds, asterisms, galaxy groups): one
// DeepSkySpecialName label each, centred at a fixed J2000 place carried to the date,
// horizontal or turned with the sky, shown only within its range of fields of view,
// in the deep-sky names' colour and alpha (slot 10, setting "DeepSkyNames").
//
//   SpecialName / kSpecialNames   the 18 labels: key, ra, de, angle (degrees), turning, fields (degrees)
//   drawSpecialNames              every label in table order (flat projection)
//   updateAfterFovChange / updateAfterEyeViewChange / updateAfterColorChange   forwarded to the labels
//
// The text of a label is the localised string of its key (the key itself when the
// strings table lacks it). Main thread, with the sky view's GL context current.
#include <array>
#include <memory>
#include <vector>

#include "skymap/DeepSkySpecialName.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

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

  void drawSpecialNames();
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  DeepSkySpecialName& label(int i) { return *deepskySpecialnames_[std::size_t(i)]; }

 private:
  std::vector<std::unique_ptr<DeepSkySpecialName>> deepskySpecialnames_;
};

}  // namespace velmora
