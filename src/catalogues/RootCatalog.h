#pragma once
// The entry point of the catalogues: the catalogue directory (the ordered rows of
// the catalogue browser's root page) and the shared rule by which each catalogue
// class names its own rows.
//
// Contents
//   catalogEntry               {entryName, id} of a key a class answers, or the "Missing" entry
//   RootCatalog::sharedCatalog the shared instance (no state)
//   RootCatalog::catalogContent the 32 directory rows in their fixed order
//   touchedObjectForRightAscension  the object under a tapped point (TouchedObjectSearch)
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace velmora {

struct CatalogEntryName {
  const char* id;
  const char* text;    // localisation key, or the fixed text
  bool localizedText;  // false: shown as it stands in every language
};

// {"entryName", "id"} for a key among `names` (compared exactly); any other key logs
// "Warning catalog key <key> is undefined for <className>" and gives
// {"entryName": "Missing <key>", "id": ""}.
Value catalogEntry(std::string_view key, std::initializer_list<CatalogEntryName> names, const char* className);

class RootCatalog {
 public:
  static RootCatalog& sharedCatalog();

  // A new array of the 32 directory rows {entryName, id}, "Recent" first, "DCLd" last.
  static Value::Array catalogContent();

  // The object under a tapped point (radians, of date) and its kind letter
  // ('-' with a null result when nothing is near). Main thread.
  Value touchedObjectForRightAscension(float ra, float de, char* kind);
};

}  // namespace velmora
