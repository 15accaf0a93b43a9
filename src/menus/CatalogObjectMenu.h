#pragma once
// What the menu manager asks of the catalogue menu when the map shows an object
// (SHOW_CATALOG_OBJECT): a catalogue menu shown already takes the object on its short page;
// otherwise the program's maker opens a new one on it. The catalogue menus live above this
// library and register their maker with the manager.
#include <functional>
#include <memory>

#include "platform/foundation/Value.h"

namespace velmora {

class Menu;

class CatalogObjectDisplay {
 public:
  // `object` is the object's description dictionary, `kind` its one-letter kind.
  virtual void displayObject(const Value& object, char kind, bool useShortView) = 0;

 protected:
  ~CatalogObjectDisplay() = default;
};

// Makes a catalogue menu opened on an object (its short page when useShortView).
using CatalogObjectMenuMaker = std::function<std::shared_ptr<Menu>(const Value& object, char kind, bool useShortView)>;

}  // namespace velmora
