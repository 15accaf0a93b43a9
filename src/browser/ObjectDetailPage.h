#pragma once
// The detail pages of objects, as the catalogue lists and the search ask for them. The
// object pages live above the page base and register how they are made; until they do,
// choosing an object files its recent entry and opens nothing.
//
//   setObjectDetailPageMaker(maker)   how a page is made for an object kind ("S", "P", "C",
//                                     "A", "D", "K", "W" ...) and the object's index
//                                     (none: forget it)
//   objectDetailPageForKind(kind, i)  a new page showing object i, or nothing
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "browser/CatalogsMenuContent.h"

namespace velmora {

using ObjectDetailPageMaker =
    std::function<std::shared_ptr<CatalogsMenuContent>(const std::string& objectKind, std::uint32_t index)>;

void setObjectDetailPageMaker(ObjectDetailPageMaker maker);
std::shared_ptr<CatalogsMenuContent> objectDetailPageForKind(const std::string& objectKind, std::uint32_t index);

}  // namespace velmora

namespace velmora {

// An object page that can be given another object of its kind in place: a list may reuse
// the page the menu shows instead of pushing a new one.
class ObjectIndexedPage {
 public:
  virtual ~ObjectIndexedPage() = default;
  // The kind of the objects it shows ("S", "P", "D", "Dbrg" ...).
  virtual std::string objectKind() const = 0;
  virtual std::uint32_t objectIndex() const = 0;
  virtual void setObjectIndex(std::uint32_t index) = 0;
};

}  // namespace velmora
