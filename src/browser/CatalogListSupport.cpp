/*
 * Helpers for the catalogue list pages: some turn loosely typed row values into names, texts and
 * record numbers, one hands an object to a page already open, and addListTable builds the views a
 * list page starts from. They keep no state of their own.
 */
#include "browser/CatalogListSupport.h"

#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogsMenuContent.h"
#include "browser/ObjectDetailPage.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/TableView.h"

namespace velmora {

std::string deviceImageName(const std::string& stem) {
  return stem + (MenuAppearanceProxy::proxy().isIPad() ? "Ipad.png" : "Iphone.png");
}

std::string rowText(const Value& row, const char* key) {
  const Value& v = row[key];
  return v.isString() ? v.string() : std::string();
}

std::uint32_t rowIndex(const Value& value) {
  const long long i = value.toInteger();
  // The range is tested in 64 bits before the cast: 4294967295 is kept, while 4294967296 gives 0
  // instead of wrapping round.
  return i < 0 || i > 0xffffffffLL ? 0 : std::uint32_t(i);
}

Value recentObjectEntry(const char* objectKind, const Value& index, const std::string& name) {
  return Value(Value::Dictionary{{"objectKind", Value(objectKind)}, {"index", index}, {"name", Value(name)}});
}

bool giveObjectToPane(CatalogsMenuContent& pane, const std::string& objectKind, std::uint32_t index) {
  // The page must both accept an object index and show this kind; otherwise it is left untouched
  // and the caller can open the object another way.
  auto* page = dynamic_cast<ObjectIndexedPage*>(&pane);
  if (!page || page->objectKind() != objectKind) return false;
  page->setObjectIndex(index);
  return true;
}

std::string fillFormat(std::string format, std::initializer_list<std::string> texts) {
  std::size_t from = 0;
  for (const std::string& text : texts) {
    const std::size_t at = format.find("%@", from);
    if (at == std::string::npos) break;
    format.replace(at, 2, text);
    // Searching goes on after the inserted text, so a "%@" inside a text is not filled. "%@ of %@"
    // with "3" and "12" becomes "3 of 12". Spare texts are dropped, and spare placeholders stay.
    from = at + text.size();
  }
  return format;
}

std::shared_ptr<ui::TableView> addListTable(CatalogsMenuContent& page, MenuAppearanceProxy& proxy,
                                            ui::TableViewDataSource* source, ui::TableViewDelegate* delegate,
                                            std::shared_ptr<CatalogGradientBackground>& gradient, double footerHeight) {
  // The page's view is dereferenced here, so it must be loaded first. The gradient is added before
  // the table in order to lie beneath it.
  ui::View& root = *page.view();
  if (!proxy.isIPad()) {
    gradient = std::make_shared<CatalogGradientBackground>(root.bounds());
    gradient->setIsLeftAligned(page.isLeftAligned());
    root.addSubview(gradient);
  }
  auto table = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Plain);
  table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  table->setDataSource(source);
  table->setDelegate(delegate);
  table->setBackgroundColor(std::nullopt);
  table->setOpaque(false);
  table->setShowsVerticalScrollIndicator(false);
  table->setTableHeaderView(std::make_shared<ui::View>(ui::Rect{0, 0, 1, proxy.menuHandleHeight()}));
  if (footerHeight > 0) table->setTableFooterView(std::make_shared<ui::View>(ui::Rect{0, 0, 50, footerHeight}));
  root.addSubview(table);
  return table;
}

}  // namespace velmora
