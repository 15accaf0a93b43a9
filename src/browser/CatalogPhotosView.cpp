/*
 * Lists cached photos from index files on disk and opens the object behind a chosen one. Each load
 * fills hashes_, one list of photo hashes per section, and the row count, the cells and the
 * selection are all answered from it. A hash is the link between the files: it names a picture and
 * a descriptor, which the cell and the selection read on demand. A retry sets asking_, and the
 * manager's closing call clears it, loads the indexes again and redraws both the hint and the
 * table.
 */
#include "browser/CatalogPhotosView.h"

#include <algorithm>
#include <filesystem>

#include "browser/CatalogCells.h"
#include "browser/CatalogListSupport.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/DeepSkyCatalog.h"
#include "content/share/VelmoraShareCacheFiles.h"
#include "content/share/VelmoraShareContentManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/RetryButton.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"

namespace velmora {

namespace {

constexpr char kPhotosClassName[] = "CatalogPhotosView";

// The hash becomes part of a file path, so anything that is not a valid share hash is refused
// before a path is built. An empty folder is refused too, since the path would then start at the
// file system's root.
std::optional<Value> photoDescriptor(const std::string& folder, const std::string& hash) {
  if (folder.empty() || !isValidShareHash(hash)) return std::nullopt;
  return readShareDescriptor(folder + "/" + hash + ".xml");
}

// Zero stands for "no number", which lets callers test the result directly. The range is checked
// before narrowing: 4294967297 would otherwise wrap to 1 and name a wrong object.
std::uint32_t photoNumber(const Value& descriptor, const char* key) {
  const long long n = descriptor[key].toInteger();
  return n > 0 && n <= 0xffffffffLL ? std::uint32_t(n) : 0;
}

}  // namespace

// --- the cell ------------------------------------------------------------------------------

std::string CatalogPhotosCell::reuseIdentifier() { return cellReuseIdentifier("CatalogPhotosCell"); }

CatalogPhotosCell::CatalogPhotosCell(std::string imagesFolder, std::string descriptorsFolder)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()),
      imagesFolder_(std::move(imagesFolder)),
      descriptorsFolder_(std::move(descriptorsFolder)) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  imageView_ = std::make_shared<NightVisionImageView>();
  imageView_->setClipsToBounds(true);
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setTextAlignment(ui::TextAlignment::Left);
  bottomBarView_ = std::make_shared<ColoredImageView>();
  bottomBarView_->setColor(proxy.holo1Color());
  bottomBarView_->setImage(menuImage("iconBarPortraitIphone.png"));
  // The order of adding is the drawing order: the photo lies lowest, with the name and the bottom
  // line over it.
  addSubview(imageView_);
  addSubview(label_);
  addSubview(bottomBarView_);
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

std::string CatalogPhotosCell::titleForHash(const std::string& hash) const {
  std::optional<Value> d = photoDescriptor(descriptorsFolder_, hash);
  if (!d) return {};
  if (std::string name = rowText(*d, "name"); !name.empty()) return name;
  // The pairs are tried in order and a zero number counts as absent, so a descriptor with no name,
  // messier 0 and ngc 7000 passes over the first pair and gives "NGC7000".
  for (const auto& [key, prefix] : {std::pair{"messier", "M"}, std::pair{"ngc", "NGC"}, std::pair{"ic", "IC"}})
    if (std::uint32_t number = photoNumber(*d, key)) {
      std::string title(prefix);
      title += std::to_string(number);
      return title;
    }
  return {};
}

// Fills a new or reused cell completely. An empty or invalid hash gives an empty title and no
// picture, so nothing of the row shown before remains.
void CatalogPhotosCell::setImageHash(const std::string& hash) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  label_->setAttributedText(
      graphics::AttributedString(titleForHash(hash), isSelected() ? proxy.catalogListSelectedFontAttributes()
                                                                  : proxy.catalogListFontAttributes()));
  std::shared_ptr<graphics::Image> image;
  if (!imagesFolder_.empty() && isValidShareHash(hash)) {
    const std::string path = imagesFolder_ + "/" + hash + ".jpg";
    // With an error code, exists() answers false on a file system error instead of throwing, and
    // the row is then drawn without a picture.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) image = graphics::Image::load(path);
  }
  // Set even when null, otherwise a reused cell would keep the photo of its earlier row.
  imageView_->setImage(std::move(image));
  imageView_->setNeedsDisplay();
}

void CatalogPhotosCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect c = contentView().frame();
  const double m = MenuAppearanceProxy::proxy().menuItemsMargin();
  imageView_->setFrame(c);
  // The left inset is taken off the width as well, so the label ends at the right edge: with a
  // width of 320 and a margin of 8 it starts at 16 and is 304 wide.
  label_->setFrame({c.x() + 2 * m, c.y(), c.width() - 2 * m, c.height()});
  bottomBarView_->setFrame({c.x(), c.y() + c.height() - 1, c.width(), 1});
}

// --- the page ------------------------------------------------------------------------------

CatalogPhotosView::CatalogPhotosView(std::string cacheRoot, VelmoraShareContentManager* manager)
    : CatalogListView(kPhotosClassName, "Photos"),
      cacheRoot_(cacheRoot.empty() ? Paths::caches() + "/" + kVelmoraShareRemenantCacheFolder : std::move(cacheRoot)),
      manager_(manager) {
  // cacheRoot_ is settled by the initialisers before this runs, so pictures, descriptors and the
  // indexes read later all come from the same root.
  const VelmoraShareFolders folders = VelmoraShareFolders::under(cacheRoot_);
  imagesFolder_ = folders.largeDisplay;
  descriptorsFolder_ = folders.descriptors;
}

CatalogPhotosView::~CatalogPhotosView() {
  // An open request was made with this page as its subscriber, so it is withdrawn before the page
  // is gone.
  if (asking_) manager().cancelRequestFor(this, true);
}

// Resolved at each use rather than in the constructor, so a page that is never asked to retry does
// not touch the shared manager.
VelmoraShareContentManager& CatalogPhotosView::manager() const {
  return manager_ ? *manager_ : VelmoraShareContentManager::sharedManager();
}

// Section k belongs to kShareIdentifierKinds[k], so the order of that table is the order of the
// sections. Each list is emptied before its file is looked for: a missing or unreadable index
// leaves its own section empty and the others still load.
void CatalogPhotosView::loadCacheIndexes() {
  for (std::size_t k = 0; k < hashes_.size(); ++k) {
    hashes_[k].clear();
    const std::string path = cacheRoot_ + "/" + identifierIndexFileName(kShareIdentifierKinds[k]);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;  // nothing cached of that catalogue
    Result<std::string> bytes = readFile(path);
    if (!bytes) {
      logLine("CatalogPhotosView: %s cannot be read", path.c_str());
      continue;
    }
    // Records with a damaged hash are left out (and logged) by the reader.
    for (IdentifierRecord& r : decodeIdentifierIndex(*bytes)) hashes_[k].push_back(std::move(r.hash));
  }
}

// Returns no rows to the base class because the table methods overridden here answer from hashes_.
// The indexes must be loaded first, as the hint is chosen by whether hashes_ is empty.
CatalogListRows CatalogPhotosView::fetchRows() {
  loadCacheIndexes();
  showEmptyText();
  return {};
}

void CatalogPhotosView::loadView() {
  CatalogListView::loadView();
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  emptyLabel_ = std::make_shared<ui::Label>();
  emptyLabel_->setBackgroundColor(std::nullopt);
  emptyLabel_->setTextColor(proxy.textColor());
  emptyLabel_->setTextAlignment(ui::TextAlignment::Left);
  emptyLabel_->setNumberOfLines(0);
  emptyLabel_->setLineBreakMode(graphics::LineBreakMode::WordWrap);
  emptyLabel_->setHidden(true);
  view()->addSubview(emptyLabel_);
  // As the photo strip's: the service is asked again, and the words say what came of it.
  retryButton_ = makeRetryButton(graphics::Font::systemFont(13), [this] { retryPressed(); });
  view()->addSubview(retryButton_);
  layoutSubviews();
}

void CatalogPhotosView::layoutSubviews() {
  CatalogListView::layoutSubviews();
  // The base class may ask for a layout before loadView has made the label.
  if (!emptyLabel_ || !isViewLoaded()) return;
  const ui::Rect b = view()->bounds();
  const double m = MenuAppearanceProxy::proxy().menuItemsMargin();
  const double top = MenuAppearanceProxy::proxy().menuHandleHeight() + m;
  // As high as its words need, from the top of the page.
  const double width = std::max(0.0, b.width() - 4 * m);
  // The measured text height is capped by the room below the top inset: in a page 400 high with a
  // top of 50, the hint gets at most 350.
  const double height = std::min(emptyLabel_->sizeThatFits({width, 10000}).height, std::max(0.0, b.height() - top));
  emptyLabel_->setFrame({b.x() + 2 * m, b.y() + top, width, height});
  if (retryButton_) retryButton_->setFrame({b.x() + 2 * m, b.y() + top + height + m, std::min(width, 110.0), 30});
}

// Brings the hint and the retry button in line with hashes_, asking_ and the service state, so it
// has to be called after a change to any of them. It does nothing until the label exists.
void CatalogPhotosView::showEmptyText() {
  if (!emptyLabel_) return;
  bool empty = true;
  for (const auto& section : hashes_) empty = empty && section.empty();
  std::string text;
  if (empty) {
    switch (velmoraShareServiceState()) {
      case VelmoraShareServiceState::NotSet: text = localized("photosNoServerHint"); break;
      case VelmoraShareServiceState::Failed: text = localized("photosServerFailedHint"); break;
      default: text = localized("photosEmptyHint"); break;
    }
  }
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  emptyLabel_->setAttributedText(graphics::AttributedString(text, proxy.catalogListFontAttributes()));
  emptyLabel_->setHidden(!empty);
  // The button needs all three: no photo, no request running, and a service state of Failed.
  if (retryButton_)
    retryButton_->setHidden(!empty || asking_ || velmoraShareServiceState() != VelmoraShareServiceState::Failed);
  // The button's position follows the height of the text, so new words need a new layout.
  layoutSubviews();
}

void CatalogPhotosView::retryPressed() {
  if (asking_) return;
  // Set before the request goes out. If the request ends inside the call, asking_ is cleared
  // there; setting it afterwards would leave it true and block every later retry.
  asking_ = true;
  showEmptyText();
  manager().requestServiceTrace(this);  // may end inside the call
}

void CatalogPhotosView::velmoraShareManagerEndsTraceRequest() {
  // Cleared before showEmptyText, which reads it: if the service has failed again, the button
  // comes back.
  asking_ = false;
  // Photos kept meanwhile show; without any, the words follow what the service did.
  loadCacheIndexes();
  showEmptyText();
  if (tableView()) tableView()->reloadData();
}

void CatalogPhotosView::viewDidDisappear(bool animated) {
  // The table is not reloaded here, so it may still ask about rows it counted earlier; hashAt
  // answers null for those.
  for (auto& section : hashes_) section.clear();
  CatalogListView::viewDidDisappear(animated);
}

int CatalogPhotosView::numberOfRowsInSection(ui::TableView&, int section) {
  return section >= 0 && std::size_t(section) < hashes_.size() ? int(hashes_[std::size_t(section)].size()) : 0;
}

// The pointer leads into hashes_ and holds only until the lists are next loaded or cleared. A
// section or row out of range gives null.
const std::string* CatalogPhotosView::hashAt(ui::IndexPath path) const {
  if (path.section < 0 || std::size_t(path.section) >= hashes_.size()) return nullptr;
  const auto& section = hashes_[std::size_t(path.section)];
  if (path.row < 0 || std::size_t(path.row) >= section.size()) return nullptr;
  return &section[std::size_t(path.row)];
}

std::shared_ptr<ui::TableViewCell> CatalogPhotosView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<CatalogPhotosCell>(
      table.dequeueReusableCellWithIdentifier(CatalogPhotosCell::reuseIdentifier()));
  // The folders are handed over only when a cell is made. Reused cells can keep theirs because the
  // page's folders do not change after construction.
  if (!cell) cell = std::make_shared<CatalogPhotosCell>(imagesFolder_, descriptorsFolder_);
  const std::string* hash = hashAt(path);
  cell->setImageHash(hash ? *hash : std::string());
  return cell;
}

void CatalogPhotosView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  const std::string* hash = hashAt(path);
  if (!hash) return;
  std::optional<Value> d = photoDescriptor(descriptorsFolder_, *hash);
  // The descriptor names the object, whatever section the photo is listed in.
  const DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  // Stays -1 without a descriptor or a usable number. The first nonzero number alone decides: a
  // photo with messier 31 and ngc 224 is looked up as 31, and the NGC number is not tried after
  // it.
  std::int32_t record = -1;
  if (d) {
    if (std::uint32_t m = photoNumber(*d, "messier"))
      record = deepSky.deepSkyIndexForMessiervalue(m);
    else if (std::uint32_t n = photoNumber(*d, "ngc"))
      record = deepSky.deepSkyIndexForNGCvalue(n);
    else if (std::uint32_t i = photoNumber(*d, "ic"))
      record = deepSky.deepSkyIndexForICvalue(i);
  }
  if (record < 0) {
    logLine("CatalogPhotosView: the photo %s names no object of the deep-sky catalogue", hash->c_str());
    return;
  }
  // This local is the menu's content manager; it hides the member function manager(), which gives
  // the photo-sharing one.
  CatalogsMenuContentManager* manager = catalogsMenuContentManager();
  if (!manager) return;
  // An object pane already on screen is offered the object first; a new page is pushed only if
  // there is no pane or it declines.
  if (auto pane = manager->objectContentView(); pane && giveObjectToPane(*pane, "D", std::uint32_t(record))) return;
  if (auto page = objectDetailPageForKind("D", std::uint32_t(record))) pushObjectContent(page);
}

}  // namespace velmora
