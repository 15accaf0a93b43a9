// The space view's data files from untrusted bytes: the input read as each of its
// tables (formats/SpaceTables.h), as the background star field
// (spaceview/MilkywayBackgroundManager.h) and as the scale slider's stops
// (menus/SpaceViewSlider.h). A table that is taken writes out and reads back the same;
// a star field that is taken holds unit vectors with sizes in range; the slider's
// stops are all at positive, finite distances.
#include <cmath>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "formats/SpaceTables.h"
#include "menus/SpaceViewSlider.h"
#include "spaceview/MilkywayBackgroundManager.h"

using namespace velmora;

namespace {

template <class Table>
void roundTrip(std::span<const uint8_t> bytes, const char* what) {
  std::optional<Table> table = Table::decode(bytes);
  if (!table) return;
  const std::vector<uint8_t> written = table->encode();
  std::optional<Table> again = Table::decode(written);
  fuzz::require(again && again->encode() == written, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> bytes(data, size);
  roundTrip<NeighborhoodStarTable>(bytes, "a neighbourhood table reads back the same");
  roundTrip<GalaxyTable>(bytes, "a galaxy table reads back the same");
  roundTrip<PointGroupTable>(bytes, "a point-group table reads back the same");

  std::string problem;
  const std::vector<float> stars =
      MilkywayBackgroundManager::readStars(std::string(reinterpret_cast<const char*>(data), size), problem);
  fuzz::require(stars.empty() != problem.empty(), "a star field is taken or refused with a reason");
  for (std::size_t i = 0; i + 4 <= stars.size(); i += 4) {
    const float length = std::hypot(stars[i], stars[i + 1], stars[i + 2]);
    fuzz::require(std::fabs(length - 1) < 0.01f, "a background star is a direction");
    fuzz::require(stars[i + 3] >= 6 && stars[i + 3] <= 10, "a background star has a size in range");
  }

  const std::string path = fuzz::writeInput(data, size, "spaceSliderDistancesDescriptors.xml");
  SpaceViewSlider slider(ui::Rect{{0, 0}, {40, 400}}, path);
  for (const SpaceViewSlider::Stop& stop : slider.stops()) {
    fuzz::require(std::isfinite(stop.distance) && stop.distance > 0, "a stop lies at a positive distance");
    fuzz::require(std::isfinite(SpaceViewSlider::sliderFromDistance(stop.distance)),
                  "a stop has a place on the slider");
  }
  return 0;
}
