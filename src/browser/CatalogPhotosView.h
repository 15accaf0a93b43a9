#pragma once
// The shared photos kept in the photo-sharing client's permanent cache, browsed without a
// network: three sections (Messier, NGC, IC objects, no headers), a row per cached photo
// with the photo across the row and the object's name over it. A chosen photo opens the
// deep-sky page of its object, found through the photo's descriptor (its Messier number
// first, then NGC, then IC, whatever the section); a photo whose descriptor is missing or
// names no object opens nothing (logged). The page only reads the cache: its identifier
// indexes when it shows, a descriptor and a picture per drawn row. With no photo at all
// it says why in words: no photo-sharing service is set, the service could not be
// reached (with a try-again that asks the service once more and says what came of it),
// or none has been kept yet.
// Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "browser/CatalogListView.h"
#include "content/share/VelmoraShareContentManager.h"
#include "menus/ColoredImageView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

class CatalogPhotosCell : public ui::TableViewCell {
 public:
  // The folders of the permanent cache's large-display pictures and descriptors.
  CatalogPhotosCell(std::string imagesFolder, std::string descriptorsFolder);
  static std::string reuseIdentifier();

  void setImageHash(const std::string& hash);
  // The descriptor's "name", else "M31", "NGC7000", "IC434"; empty without a descriptor.
  std::string titleForHash(const std::string& hash) const;
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<NightVisionImageView>& imageView() const { return imageView_; }

 private:
  std::shared_ptr<NightVisionImageView> imageView_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ColoredImageView> bottomBarView_;
  std::string imagesFolder_, descriptorsFolder_;
};

class CatalogPhotosView : public CatalogListView, public VelmoraShareContentSubscriber {
 public:
  // cacheRoot: the permanent cache's folder (the photo-sharing client's by default); the
  // try-again asks the shared photo-sharing client unless another is given (tests).
  explicit CatalogPhotosView(std::string cacheRoot = {}, VelmoraShareContentManager* manager = nullptr);
  ~CatalogPhotosView() override;

  void viewDidDisappear(bool animated) override;
  int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 90; }
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  // The photo hashes of the three sections, read again at each showing.
  void loadCacheIndexes();
  void loadView() override;
  void layoutSubviews() override;
  // What the page says over an empty list (hidden while there are photos).
  const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }
  // Under the words while the service could not be reached (hidden while it is asked).
  const std::shared_ptr<ui::Button>& retryButton() const { return retryButton_; }
  void velmoraShareManagerEndsTraceRequest() override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const Value&) override { return nullptr; }
  void didSelectRow(const Value&) override {}
  ui::Rect tableFrame(const ui::Rect& bounds) const override { return bounds; }

 private:
  const std::string* hashAt(ui::IndexPath path) const;
  void showEmptyText();
  void retryPressed();
  VelmoraShareContentManager& manager() const;

  std::string cacheRoot_, imagesFolder_, descriptorsFolder_;
  VelmoraShareContentManager* manager_ = nullptr;
  bool asking_ = false;  // the service is being asked again
  std::shared_ptr<ui::Label> emptyLabel_;
  std::shared_ptr<ui::Button> retryButton_;
  std::array<std::vector<std::string>, 3> hashes_;
};

}  // namespace velmora
