/*
 * Shows a book's table of contents as a table of chapter and section rows, with a bookmark on the
 * section row where reading stopped. Setting a book keeps the full contents list and a second list
 * of the indices that get a row; the table callbacks go through that second list to find their
 * entry. Cells are reused, so filling one has to overwrite what the previous entry left. Taps on
 * rows and on the close button are passed to the delegate.
 */
#include "reader/BookContentView.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "stories/Book.h"

namespace velmora {
namespace {

constexpr char kChapterCellId[] = "BookChapterToCCell_ID";
constexpr char kSectionCellId[] = "BookSectionToCCell_ID";

std::shared_ptr<ui::Label> rowLabel(double size) {
  auto label = std::make_shared<ui::Label>();
  label->setBackgroundColor(std::nullopt);
  label->setOpaque(false);
  label->setTextColor(ui::Color::whiteColor());
  label->setHighlightedTextColor(ui::Color::whiteColor());
  label->setAdjustsFontSizeToFitWidth(true);
  label->setFont(ui::Font::boldSystemFont(size));
  return label;
}

// The stored indices count from 0 and the callers add 1 for display: orderIndex [0, 2] is shown as
// "1.3".
int orderIndexAt(const Value& entry, std::size_t i) { return int(entry["orderIndex"][i].toInteger()); }

}  // namespace

// ------------------------------------------------------------------ rows

BookToCCell::BookToCCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  entryLabel_ = rowLabel(14);
  numberingLabel_ = rowLabel(12);
  bookmarkView_ = std::make_shared<ui::ImageView>();
  bookmarkView_->setImage(menuImage("bookmarkContent.png"));
  bookmarkView_->setHidden(true);
  separatorView_ = std::make_shared<ui::View>();
  separatorView_->setBackgroundColor(ui::Color::darkGray());
  for (const auto& v :
       std::initializer_list<std::shared_ptr<ui::View>>{entryLabel_, numberingLabel_, separatorView_, bookmarkView_})
    contentView().addSubview(v);
}

void BookToCCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // The row height also sets the width of the number column. With w = 320 and h = 40 the number
  // spans 10 to 30, the separator stands at 40 and the title runs from 50 to 310, all relative to
  // x.
  const ui::Rect f = contentView().frame();
  const double x = f.x(), y = f.y(), w = f.width(), h = f.height();
  numberingLabel_->setFrame(ui::Rect(x + 10, 10, h - 20, 20));
  separatorView_->setFrame(ui::Rect(x + h, y, 1, h));
  entryLabel_->setFrame(ui::Rect(x + h + 10, 10, w - 20 - h, 20));
  bookmarkView_->setFrame(ui::Rect(x + w - 40, y + (h - 35) / 2, 40, 35));
}

void BookToCCell::setDataDictionary(const Value& entry) {
  dataDictionary_ = entry;
  entryLabel_->setText(entry["content"].toString());
}

BookChapterToCCell::BookChapterToCCell() : BookToCCell(kChapterCellId) {
  headerView_ = std::make_shared<ui::ImageView>();
  headerView_->setContentMode(ui::ContentMode::Center);
  contentView().addSubview(headerView_);
}

void BookChapterToCCell::layoutSubviews() {
  // The base layout must run first, because the title is then moved from its place beside the
  // number to below the 80-point picture band.
  BookToCCell::layoutSubviews();
  const ui::Rect f = contentView().frame();
  headerView_->setFrame(ui::Rect(f.x(), 0, f.width(), 80));
  entryLabel_->setFrame(ui::Rect(f.x() + 10, 90, f.width() - 20, 20));
}

// The picture path is built here, so setBookFolder has to be called before this. An entry without
// a header sets a null image, which also clears the picture a reused cell still had.
void BookChapterToCCell::setDataDictionary(const Value& entry) {
  BookToCCell::setDataDictionary(entry);
  char number[16];
  std::snprintf(number, sizeof number, "%d", orderIndexAt(entry, 0) + 1);
  entryLabel_->setText(localized("Chapter") + " " + number + ": " + entry["content"].toString());
  entryLabel_->setFont(ui::Font::named("ArialMT", 16));
  entryLabel_->setTextAlignment(ui::TextAlignment::Center);
  const Value& header = entry["headerRef"];
  // A missing or unreadable header leaves the band empty.
  headerView_->setImage(header.isString() ? graphics::Image::load(bookFolder_ + "/" + header.string(), 1,
                                                                  ui::Screen::main().largestPixelSide())
                                          : nullptr);
  separatorView_->setHidden(true);
  numberingLabel_->setHidden(true);
}

BookSectionToCCell::BookSectionToCCell() : BookToCCell(kSectionCellId) {}

void BookSectionToCCell::setDataDictionary(const Value& entry) {
  BookToCCell::setDataDictionary(entry);
  entryLabel_->setFont(ui::Font::systemFont(14));
  entryLabel_->setTextAlignment(ui::TextAlignment::Left);
  char number[32];
  std::snprintf(number, sizeof number, "%d.%d", orderIndexAt(entry, 0) + 1, orderIndexAt(entry, 1) + 1);
  numberingLabel_->setText(number);
  // Written for both outcomes, so a reused cell loses an old bookmark. setDisplaysNowPlaying
  // therefore has to come before this method.
  bookmarkView_->setHidden(!displaysNowPlaying_);
}

// ------------------------------------------------------------------ the view

BookContentView::BookContentView(ui::Rect frame) : ui::View(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(proxy.backgroundColor2());
  tableView_ = std::make_shared<ui::TableView>();
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->setAutoresizesSubviews(true);
  tableView_->setSeparatorColor(ui::Color::darkGray());
  tableView_->setBackgroundColor(std::nullopt);
  tableView_->setOpaque(false);
  addSubview(tableView_);
  topSeparator_ = std::make_shared<ui::View>();
  topSeparator_->setBackgroundColor(proxy.baseColor());
  addSubview(topSeparator_);
  iconSeparator_ = std::make_shared<ColoredImageView>();
  iconSeparator_->setColor(proxy.baseColor());
  addSubview(iconSeparator_);
  closeButton_ = std::make_shared<ui::Button>();
  // The two idioms' pictures are crossed: a tablet shows the phone's.
  closeButton_->setImage(menuImage(proxy.isIPad() ? "closeButtonIphone.png" : "closeButtonIpad.png"));
  closeButton_->setImageEdgeInsets(ui::EdgeInsets{0, proxy.topScreenGapSize() - 30, 0, 10});
  closeButton_->setBackgroundColor(std::nullopt);
  closeButton_->setOpaque(false);
  closeButton_->addTarget([this](ui::Control&) { stopStoriesButtonTouched(); }, ui::kTouchDown);
  addSubview(closeButton_);
  // Has to stay last, since the layout uses the table, both separators and the close button
  // created above.
  layoutSubviews();
}

BookContentView::~BookContentView() {
  // The table is held by a shared pointer and may outlive this view, so its pointers back to the
  // view are cleared.
  tableView_->setDataSource(nullptr);
  tableView_->setDelegate(nullptr);
}

void BookContentView::setBook(Book* book) {
  toc_.clear();
  entries_.clear();
  bookmarkedCellIndex_ = -1;
  if (book) {
    bookFolder_ = book->bookFolder();
    // The whole list is kept because the delegate is given positions in it, while paragraph titles
    // get no row. For chapter, paragraph, section, entries_ is {0, 2}, so row 1 stands for entry
    // 2.
    toc_ = book->tableOfContent()["ToC"].array();
    for (std::size_t i = 0; i < toc_.size(); ++i)
      if (toc_[i]["kind"].toString() != "paragraphTitle") entries_.push_back(i);
    bookmarkedCellIndex_ = bookmarkedCellIndex(*book);
  }
  tableView_->reloadData();
}

int BookContentView::bookmarkedCellIndex(Book& book) {
  const Value stored = SettingsManager::sharedManager().valueForKey(bookmarkKey(book.identifier()));
  if (!stored.isNumber()) return -1;
  const std::int64_t k = stored.toInteger();
  // The stored number k counts the paragraphs before the bookmarked one, and the result is the row
  // of the last heading ahead of it. For chapter, paragraph, section, paragraph and k = 1, the
  // first paragraph gives 0, the section raises it to 1, and the second paragraph makes p = 2, so
  // row 1 stays. A k above the number of paragraphs gives -1. Since h - 1 serves as a row, the
  // kind test must match the one in setBook.
  int result = -1;
  std::int64_t p = 0, h = 0;
  // The local copy keeps the array alive while the loop runs over it.
  const Value table = book.tableOfContent();
  for (const Value& entry : table["ToC"].array()) {
    if (entry["kind"].toString() == "paragraphTitle")
      ++p;
    else
      ++h;
    if (p == k) result = int(h - 1);
  }
  return result;
}

int BookContentView::numberOfRowsInSection(ui::TableView&, int) { return int(entries_.size()); }

double BookContentView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (path.row < 0 || std::size_t(path.row) >= entries_.size()) return kRowHeight;
  return toc_[entries_[path.row]]["kind"].toString() == "chapterTitle" ? kChapterRowHeight : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> BookContentView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  // Unlike the height and selection callbacks, which test the row, at() throws for one out of
  // range.
  const Value& entry = toc_[entries_.at(std::size_t(path.row))];
  std::shared_ptr<BookToCCell> cell;
  if (entry["kind"].toString() == "chapterTitle") {
    auto chapter =
        std::dynamic_pointer_cast<BookChapterToCCell>(table.dequeueReusableCellWithIdentifier(kChapterCellId));
    if (!chapter) chapter = std::make_shared<BookChapterToCCell>();
    chapter->setBookFolder(bookFolder_);
    cell = chapter;
  } else {
    auto section =
        std::dynamic_pointer_cast<BookSectionToCCell>(table.dequeueReusableCellWithIdentifier(kSectionCellId));
    if (!section) section = std::make_shared<BookSectionToCCell>();
    // Without a bookmark the index is -1, which matches no row.
    section->setDisplaysNowPlaying(path.row == bookmarkedCellIndex_);
    cell = section;
  }
  cell->setDataDictionary(entry);
  return cell;
}

void BookContentView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (path.row < 0 || std::size_t(path.row) >= entries_.size()) return;
  // The delegate gets the position in the full contents list, not the row number.
  if (delegate_) delegate_->bookContentViewHasChangedBookPlayedPosition(int(entries_[path.row]));
}

void BookContentView::stopStoriesButtonTouched() {
  if (delegate_) delegate_->bookContentViewRequestsQuittingStories(*this);
}

void BookContentView::layoutSubviews() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const double W = bounds().width(), H = bounds().height();
  const double I = proxy.iconContainerSize(), G = proxy.topScreenGapSize();
  const bool pad = proxy.isIPad();
  const bool landscape = ui::isLandscape(ui::Screen::main().orientation());
  topSeparator_->setHidden(landscape);
  if (landscape) {
    tableView_->setFrame(pad ? ui::Rect((W - I - 320) / 2 + I, 0, 320, H) : ui::Rect(I, 0, W - I, H));
    iconSeparator_->setFrame(ui::Rect(I, 0, 1, H));
    iconSeparator_->setImage(menuImage(pad ? "iconBarLandscapeIpad.png" : "iconBarLandscapeIphone.png"));
  } else {
    topSeparator_->setFrame(ui::Rect(0, G, W, 2));
    tableView_->setFrame(pad ? ui::Rect((W - 320) / 2, G, 320, H - I - G) : ui::Rect(0, G, W, H - I - G));
    iconSeparator_->setFrame(ui::Rect(0, H - I, W, 1));
    iconSeparator_->setImage(menuImage(pad ? "iconBarPortraitIpad.png" : "iconBarPortraitIphone.png"));
  }
  closeButton_->setFrame(ui::Rect(W - G, 0, G, G));
}

}  // namespace velmora
