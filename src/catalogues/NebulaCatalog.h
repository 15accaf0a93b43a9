#pragma once
// The bright-nebula (Sharpless, van den Bergh, Lynds bright) and dark-nebula
// (Barnard, Lynds dark, southern dark clouds) catalogues of the bundle, with one
// selected bright and one selected dark nebula that the touch search considers
// first.
//
// Contents
//   NebulaCatalog::sharedCatalog               bundle files, shared projection and deep-sky catalogue
//   catalogContentForKey                       rows "VDB", "LBN", "SH-2", "BND", "LDN", "DCLd"
//   brightNebulaForIndex / darkNebulaForIndex  dictionaries (kinds "Dbrg", "Ddrk")
//   *NamesForIndex / *NameForIndex             designations and the one display name
//   numberOf*Nebulae                           records in each file
//   selection and distanceTo*NebulaRa          the selected nebulae and their distance to a point
//
// The files store positions in hundredths of a degree (formats/NebulaRecords.h);
// the dictionaries carry radians like every other catalogue. Any thread for the
// reads; the selections belong to the main thread.
#include <cstdint>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "platform/foundation/Value.h"

namespace velmora {

class DeepSkyCatalog;

class NebulaCatalog {
 public:
  static constexpr uint32_t kNoSelection = 0xFFFFFFFFu;

  static NebulaCatalog& sharedCatalog();
  NebulaCatalog(std::string brightNebulaCataloguePath, std::string darkNebulaCataloguePath, CatalogPlace place,
                const DeepSkyCatalog* deepSkyCatalog);

  static Value catalogContentForKey(const std::string& key);

  // Null when the record can't be read (nothing logged).
  Value brightNebulaForIndex(uint32_t index) const;
  Value darkNebulaForIndex(uint32_t index) const;
  Value brightNebulaNamesForIndex(uint32_t index) const;
  Value darkNebulaNamesForIndex(uint32_t index) const;
  // The display name; the empty string when the record can't be read.
  std::string brightNebulaNameForIndex(uint32_t index) const;
  std::string darkNebulaNameForIndex(uint32_t index) const;
  // Records in the files (0 when a file can't be read): the bound of an index list.
  uint32_t numberOfBrightNebulae() const;
  uint32_t numberOfDarkNebulae() const;

  void setSelectedBrightNebulaIndex(uint32_t index) { selectedBrightNebulaIndex_ = index; }
  void setSelectedDarkNebulaIndex(uint32_t index) { selectedDarkNebulaIndex_ = index; }
  uint32_t selectedBrightNebulaIndex() const { return selectedBrightNebulaIndex_; }
  uint32_t selectedDarkNebulaIndex() const { return selectedDarkNebulaIndex_; }

  // Flat angular distance (radians, no cos δ factor) of the selected nebula from
  // (ra, de) in radians; 99 when nothing is selected or the record can't be read.
  float distanceToBrightNebulaRa(float ra, float de) const;
  float distanceToDarkNebulaRa(float ra, float de) const;

 private:
  template <class Record>
  void setPlaceKeys(Value::Dictionary& d, const Record& r, uint32_t index) const;
  std::string brightNebulaCataloguePath_;
  std::string darkNebulaCataloguePath_;
  uint32_t selectedBrightNebulaIndex_ = kNoSelection;
  uint32_t selectedDarkNebulaIndex_ = kNoSelection;
  CatalogPlace place_;
  const DeepSkyCatalog* deepSkyCatalog_;
};

}  // namespace velmora
