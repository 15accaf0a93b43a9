// The stored optics (telescope/OpticsManager.h) from untrusted bytes: the input, read as a
// property list, is what the settings hold under "opticElements". The manager opens on
// anything; every element that defines the field then has a field of more than 0 and at
// most 180 degrees (and an eyepiece or camera a finite magnification), in ascending
// order of field, what it saves back can be written to the settings file, and a manager
// opened on what was saved computes the same fields. An element that can define the
// field but is left out of them has a field of 0.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "services/SettingsManager.h"
#include "telescope/OpticsManager.h"

using namespace velmora;

namespace {

std::vector<float> fields(const OpticsManager& manager) {
  std::vector<float> out;
  for (const OpticElementPtr& element : manager.opticElementsByFov()) {
    const float fov = element->number("fov");
    fuzz::require(std::isfinite(fov) && fov > 0 && fov <= 180, "a field is more than 0 and at most 180 degrees");
    if (!out.empty()) fuzz::require(out.back() <= fov, "the fields are in ascending order");
    const int kind = element->kind();
    if (kind == kOpticsElementEyePiece || kind == kOpticsElementCamera) {
      const float magnification = element->number("magnification");
      fuzz::require(std::isfinite(magnification) && magnification > 0, "a magnification is finite");
    }
    out.push_back(fov);
  }
  // The elements left out are those that cannot give a field: theirs is 0, never a
  // value of their own nor NaN. Without a telescope, eyepieces and cameras keep theirs.
  const bool telescope = manager.selectedElementOfKind(kOpticsElementTelescope) != nullptr;
  for (const OpticElementPtr& element : manager.opticElements()) {
    const int kind = element->kind();
    if (!definesField(kind) ||
        std::count(manager.opticElementsByFov().begin(), manager.opticElementsByFov().end(), element) > 0)
      continue;
    const bool telescopePart = kind == kOpticsElementEyePiece || kind == kOpticsElementCamera;
    if (telescopePart && !telescope) continue;
    fuzz::require(element->number("fov") == 0, "an element left out of the fields has a field of 0");
    if (telescopePart)
      fuzz::require(element->number("magnification") == 0, "an element left out of the fields magnifies 0 times");
    else
      fuzz::require(manager.isIncomplete(*element), "a finder or binoculars is left out only when incomplete");
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Result<Value> stored = parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!stored) return 0;
  UserDefaults defaults(fuzz::scratchFolder() + "/optics.plist");
  SettingsManager settings(defaults);
  settings.setObject(kOpticElementsKey, std::move(stored).value());
  std::vector<float> first;
  {
    OpticsManager manager(settings);
    first = fields(manager);
    manager.selectLargerFovElement();
    manager.selectSmallerFovElement();
    first = fields(manager);
  }
  const Value saved = settings.objectForKey(kOpticElementsKey);
  fuzz::require(checkXmlPropertyListForm(saved).ok(), "the saved optics can be written to the settings file");
  OpticsManager again(settings);
  fuzz::require(fields(again) == first, "optics opened on what was saved compute the same fields");
  return 0;
}
