#pragma once
// Small pieces the catalogue list pages share.
//
//   deviceImageName(stem)              stem + "Ipad.png" on a tablet, "Iphone.png" on a phone
//   rowText(row, key)                  the row's string under key, empty when it holds none
//   rowIndex(value)                    a record number (0 for a negative or missing one)
//   recentObjectEntry(kind, index, name)   the recent-list entry of an object row
//   giveObjectToPane(pane, kind, index)    the tablet's object page takes the object when it
//                                      shows objects of that kind; false otherwise
//   fillFormat(format, texts)          each "%@" replaced by the next text, in order
// Main thread only.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/foundation/Value.h"

namespace velmora {

class CatalogsMenuContent;

std::string deviceImageName(const std::string& stem);
std::string rowText(const Value& row, const char* key);
std::uint32_t rowIndex(const Value& value);
Value recentObjectEntry(const char* objectKind, const Value& index, const std::string& name);
bool giveObjectToPane(CatalogsMenuContent& pane, const std::string& objectKind, std::uint32_t index);
std::string fillFormat(std::string format, std::initializer_list<std::string> texts);

}  // namespace velmora
