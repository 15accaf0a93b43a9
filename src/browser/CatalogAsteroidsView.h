#pragma once
// The main asteroids, sorted by name, all of them or those above the horizon; a chosen one
// is filed among the recent objects ("A") and opens its detail page. While the asteroid
// content is being downloaded the page shows the content's product button (centred on a
// phone, against the right edge on a tablet) instead of the list, and it lists the
// asteroids again when ASTEROIDS_ELEMENTS_HAVE_UPDATED arrives. It is also the way back of
// an asteroid's detail page.
// Main thread only.
#include <memory>
#include <string>

#include "browser/CatalogListView.h"
#include "platform/foundation/NotificationCenter.h"

namespace velmora {

class Product;
class ProductButton;

class CatalogAsteroidsView : public CatalogListView {
 public:
  CatalogAsteroidsView();
  ~CatalogAsteroidsView() override;
  std::string holographicImageName() const override;

  void loadView() override;
  void viewDidAppear(bool animated) override;
  void layoutSubviews() override;
  // The asteroid content is being downloaded (its product's transfer status is 0).
  bool isDownloading() const;
  const std::shared_ptr<ProductButton>& productButton() const { return productButton_; }

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
  bool showObjectInPane(CatalogsMenuContent& pane, const Value& row) override;

 private:
  void asteroidsCatalogHasUpdated();
  Product* asteroidProduct() const;

  std::shared_ptr<ProductButton> productButton_;
  ObserverToken updates_;
};

}  // namespace velmora
