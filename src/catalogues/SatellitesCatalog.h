#pragma once
// The artificial satellites' content files and the catalogue's satellites computer.
//
// Contents
//   SatellitesCatalog::sharedCatalog      created on first use, never destroyed
//   satelliteIndexPath, satelliteElementsPath   downloaded copy first, then the bundle's
//   elementsDate, numberOfSatellites      taken from the elements file at every call
//   satellitesIndex                       the group lists, checked against the elements file
//   satellitesComputer                    the computer the sky map's satellite layer uses
//
// satellitesIndex.xml is {group name: [{"name", "index"}]}; satellitesElements.bin
// holds 256-byte records (formats/SatelliteRecord.h). Paths, date and count are
// looked up afresh at every call, so a downloaded file is seen at once.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "orbit/SatellitesComputer.h"
#include "platform/foundation/Value.h"

namespace velmora {

class SatellitesCatalog {
 public:
  static SatellitesCatalog& sharedCatalog();
  SatellitesCatalog();
  SatellitesCatalog(const SatellitesCatalog&) = delete;
  SatellitesCatalog& operator=(const SatellitesCatalog&) = delete;

  // Paths of "satellitesIndex.xml" and "satellitesElements.bin"; nullopt when neither
  // a downloaded nor a bundled copy exists.
  static std::optional<std::string> satelliteIndexPath();
  static std::optional<std::string> satelliteElementsPath();
  // Modification date of the elements file (seconds since 2001-01-01 UTC); nullopt when absent.
  static std::optional<Date> elementsDate();
  // Size of the elements file / 256; 0 when absent.
  static int32_t numberOfSatellites();
  // The index list with every entry that names no record of the elements file
  // (index missing, negative or past the records) left out and logged; groups
  // left empty are dropped. An empty dictionary when the list can't be read.
  static Value satellitesIndex();

  SatellitesComputer& satellitesComputer() { return computer_; }
  // Does nothing (the request of fresh elements is the content subsystem's).
  void satellitesElementsRequest(const Value& sender);

 private:
  SatellitesComputer computer_;
};

}  // namespace velmora
