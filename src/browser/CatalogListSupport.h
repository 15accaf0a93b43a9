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
//   addListTable(page, proxy, ...)     a list page's frame: on a phone its gradient behind,
//                                      then a clear table whose first row clears the handle
// Main thread only.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace velmora {

class CatalogsMenuContent;
class CatalogGradientBackground;
class MenuAppearanceProxy;
namespace ui {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
}  // namespace ui

std::string deviceImageName(const std::string& stem);
std::string rowText(const Value& row, const char* key);
std::uint32_t rowIndex(const Value& value);
Value recentObjectEntry(const char* objectKind, const Value& index, const std::string& name);
bool giveObjectToPane(CatalogsMenuContent& pane, const std::string& objectKind, std::uint32_t index);
std::string fillFormat(std::string format, std::initializer_list<std::string> texts);
// Adds to the page's loaded view, on a phone, the drifting gradient (set in `gradient`,
// left as it is on a tablet), then the table: plain, clear, without separators or scroll
// indicator, a header row as high as the menu's handle and, when `footerHeight` is above
// 0, a footer that lets the last rows scroll clear of the keyboard.
std::shared_ptr<ui::TableView> addListTable(CatalogsMenuContent& page, MenuAppearanceProxy& proxy,
                                            ui::TableViewDataSource* source, ui::TableViewDelegate* delegate,
                                            std::shared_ptr<CatalogGradientBackground>& gradient,
                                            double footerHeight = 0);

}  // namespace velmora
