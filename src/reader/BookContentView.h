#pragma once
// The table of contents the reader shows while a story (other than the tutorial) is
// paused: the chapter and section headings of the story, the section of the bookmarked
// paragraph marked, a touched heading resuming the story at the first paragraph under
// it, and a close button that quits the story.
//
//   BookContentView(frame)        over the reader's whole bounds, below its icon bar
//   setBook(book)                 the headings (the entries of "ToC" that are not paragraphs)
//                                 and the bookmark row
//   bookmarkedCellIndex(book)     the row of the last heading before the bookmarked
//                                 paragraph ("playedParagraphIndex_book<id>"); -1 for none
//   stopStoriesButtonTouched      the close button
// Rows: a chapter 120 points high (its header picture over "Chapter n: heading"), a
// section 40 points ("c.s" in the left column, the bookmark at the right end).
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/ColoredImageView.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

class Book;
class BookContentView;

// The settings key of a story's bookmark: the index of the paragraph to start at.
inline std::string bookmarkKey(const std::string& bookIdentifier) {
  return "playedParagraphIndex_book" + bookIdentifier;
}

class BookContentViewControllerDelegate {
 public:
  virtual void bookContentViewHasChangedBookPlayedPosition(int tocIndex) = 0;
  virtual void bookContentViewRequestsQuittingStories(BookContentView& view) = 0;

 protected:
  ~BookContentViewControllerDelegate() = default;
};

class BookToCCell : public ui::TableViewCell {
 public:
  explicit BookToCCell(std::string reuseIdentifier);
  virtual void setDataDictionary(const Value& entry);
  const Value& dataDictionary() const { return dataDictionary_; }
  void layoutSubviews() override;

  ui::Label& entryLabel() const { return *entryLabel_; }
  ui::Label& numberingLabel() const { return *numberingLabel_; }
  ui::View& separatorView() const { return *separatorView_; }
  ui::ImageView& bookmarkView() const { return *bookmarkView_; }

 protected:
  Value dataDictionary_;
  std::shared_ptr<ui::Label> entryLabel_, numberingLabel_;
  std::shared_ptr<ui::View> separatorView_;
  std::shared_ptr<ui::ImageView> bookmarkView_;
};

class BookChapterToCCell : public BookToCCell {
 public:
  BookChapterToCCell();
  void setBookFolder(const std::string& folder) { bookFolder_ = folder; }
  const std::string& bookFolder() const { return bookFolder_; }
  void setDataDictionary(const Value& entry) override;
  void layoutSubviews() override;
  ui::ImageView& headerView() const { return *headerView_; }

 private:
  std::string bookFolder_;
  std::shared_ptr<ui::ImageView> headerView_;
};

class BookSectionToCCell : public BookToCCell {
 public:
  BookSectionToCCell();
  void setDisplaysNowPlaying(bool on) { displaysNowPlaying_ = on; }
  bool displaysNowPlaying() const { return displaysNowPlaying_; }
  void setDataDictionary(const Value& entry) override;

 private:
  bool displaysNowPlaying_ = false;
};

class BookContentView : public ui::View, private ui::TableViewDataSource, private ui::TableViewDelegate {
 public:
  static constexpr double kChapterRowHeight = 120, kRowHeight = 40;  // points

  explicit BookContentView(ui::Rect frame);
  ~BookContentView() override;

  void setBook(Book* book);
  void setDelegate(BookContentViewControllerDelegate* delegate) { delegate_ = delegate; }
  BookContentViewControllerDelegate* delegate() const { return delegate_; }
  int bookmarkedCellIndex() const { return bookmarkedCellIndex_; }
  static int bookmarkedCellIndex(Book& book);
  const std::vector<std::size_t>& tableOfContentEntries() const { return entries_; }

  void stopStoriesButtonTouched();
  void layoutSubviews() override;

  ui::TableView& tableView() const { return *tableView_; }
  ui::View& topSeparator() const { return *topSeparator_; }
  ColoredImageView& iconSeparator() const { return *iconSeparator_; }
  ui::Button& closeButton() const { return *closeButton_; }

 private:
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> topSeparator_;
  std::shared_ptr<ColoredImageView> iconSeparator_;
  std::shared_ptr<ui::Button> closeButton_;
  std::string bookFolder_;
  Value::Array toc_;                  // the story's "ToC"
  std::vector<std::size_t> entries_;  // indexes in toc_ of the headings, in order
  BookContentViewControllerDelegate* delegate_ = nullptr;
  int bookmarkedCellIndex_ = -1;
};

}  // namespace velmora
