#pragma once
// A scrolling list of rows in sections, plain or grouped, showing reusable cells.
//
// Contents
//   IndexPath                   {section, row}, ordered section first
//   TableViewStyle, TableViewScrollPosition, TableViewCellEditingStyle, TableViewSeparatorStyle
//   TableViewDataSource         sections, rows and their cells; header and footer titles;
//                               canEditRowAtIndexPath and commitEditingStyle (swipe-to-delete)
//   TableViewDelegate           (a ScrollViewDelegate too) row, header and footer heights;
//                               header and footer views; willSelect, didSelect, didDeselect;
//                               willDisplayCell; the editing style and the delete button's title
//   TableView
//     set-up          style, dataSource, delegate, rowHeight, sectionHeaderHeight / FooterHeight,
//                     separatorStyle / Color, tableHeaderView / tableFooterView, allowsSelection
//     data            reloadData, reloadRowsAtIndexPaths, beginUpdates / endUpdates (the height
//                     changes between them animate), numberOfSections, numberOfRowsInSection
//     cells           dequeueReusableCellWithIdentifier, cellForRowAtIndexPath (rows in view),
//                     visibleCells, indexPathsForVisibleRows, indexPathForCell, indexPathForRowAtPoint
//     geometry        rectForRowAtIndexPath, rectForSection, rectForHeaderInSection,
//                     rectForFooterInSection, headerViewForSection
//     selection       selectRowAtIndexPath (scrolling it into view), deselectRowAtIndexPath,
//                     indexPathForSelectedRow
//     scrolling       scrollToRowAtIndexPath
//     delete button   indexPathForDeleteConfirmation, hideDeleteConfirmation
//
// Layout. Rows lie one under the other in the table's bounds, so a table turned by a
// transform takes touches and scrolls along its own axes. Counts and heights are asked for
// every row at each reload and kept as running sums: finding the rows in view is a binary
// search, whatever the number of rows. Only the rows in view have cells; a cell that leaves
// the view waits, hidden, in a pool by reuse identifier until dequeued (prepareForReuse is
// called then). Plain tables keep the header of the section at the top in view; grouped
// ones let it scroll away and leave room between sections.
//
// Touches. A tap on a row highlights it and selects it when the finger lifts within 10
// points of where it touched (after willSelectRowAtIndexPath, which may redirect or refuse
// it); a drag scrolls and selects nothing. A leftward swipe on a row the data source lets edit, whose editing style is
// Delete, slides the row to show its delete button; a tap on the button commits the
// deletion of that row through the data source; any other touch on the table hides it.
//
// Untrusted answers. Negative, NaN or infinite heights count as 0 (kAutomaticDimension asks
// for the table's own); negative counts count as 0 and counts above kMaxRows as kMaxRows,
// with a log line; a null cell, or one already showing another row, is replaced by an empty
// cell with a log line (a cell never shows two rows); a delete commit for a row that is gone,
// and reloadData between beginUpdates and endUpdates, log and do nothing.
//
// Main thread only. The data source and delegate are not owned: clear them before they go.
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace velmora::ui {

class TableView;

struct IndexPath {
  int section = 0, row = 0;
  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1 };
enum class TableViewSeparatorStyle { None = 0, SingleLine = 1 };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int numberOfRowsInSection(TableView&, int section) = 0;
  // The cell for a row: dequeued (dequeueReusableCellWithIdentifier) or new, configured.
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath path) = 0;
  virtual std::string titleForHeaderInSection(TableView&, int /*section*/) { return {}; }
  virtual std::string titleForFooterInSection(TableView&, int /*section*/) { return {}; }
  // Whether a row may show the delete button (none by default).
  virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return false; }
  // The delete button of a row was tapped.
  virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  static constexpr double kAutomaticDimension = -1;  // the table's own height

  virtual double heightForRowAtIndexPath(TableView&, IndexPath) { return kAutomaticDimension; }
  virtual double heightForHeaderInSection(TableView&, int) { return kAutomaticDimension; }
  virtual double heightForFooterInSection(TableView&, int) { return kAutomaticDimension; }
  // Views for the section headers and footers (the titles' default look when none).
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
  // The row to select instead of the one tapped, or none to select nothing.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath path) { return path; }
  virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
  virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
  virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
  virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) { return "Delete"; }
};

class TableView : public ScrollView {
 public:
  static constexpr double kAutomaticDimension = TableViewDelegate::kAutomaticDimension;
  static constexpr int kMaxRows = 1'000'000;  // per section
  static constexpr int kMaxSections = 100'000;
  static constexpr double kUpdateDuration = 0.3;  // seconds: heights changed by endUpdates

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  // --- set-up ------------------------------------------------------------------------
  TableViewStyle style() const { return style_; }
  TableViewDataSource* dataSource() const { return dataSource_; }
  void setDataSource(TableViewDataSource* dataSource);
  TableViewDelegate* delegate() const { return tableDelegate_; }
  void setDelegate(TableViewDelegate* delegate);   // also the scroll view's delegate
  double rowHeight() const { return rowHeight_; }  // 44 unless set
  void setRowHeight(double height);
  // Header and footer heights when the delegate gives none: plain tables 22 where the
  // section has a title or view (else 0), grouped tables 35 and 10 everywhere.
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);
  TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewSeparatorStyle style);
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color color);
  // Views above the first section and under the last, as high as their frames, as wide as the table.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeader_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooter_; }
  void setTableFooterView(std::shared_ptr<View> view);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }

  // --- data --------------------------------------------------------------------------
  // Asks again for every count and height; every cell goes back to the pool, the selection
  // and the delete button go.
  void reloadData();
  // New cells for these rows (and every height asked again); between beginUpdates and
  // endUpdates, at endUpdates.
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths);
  // Between the two, changes are gathered; endUpdates asks for the counts and heights again
  // and moves the rows to their new places over kUpdateDuration. Pairs nest.
  void beginUpdates();
  void endUpdates();
  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRowsInSection(int section) const;

  // --- cells -------------------------------------------------------------------------
  // A cell of the pool with that identifier (prepared for reuse), or nullptr.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // The cell showing a row, when the row is in view.
  TableViewCell* cellForRowAtIndexPath(IndexPath path) const;
  std::vector<TableViewCell*> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  // The row at a point of the table's bounds (content coordinates), if any.
  std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
  std::size_t pooledCellCount() const;

  // --- geometry (content coordinates; empty for what does not exist) -------------------
  Rect rectForRowAtIndexPath(IndexPath path) const;
  Rect rectForSection(int section) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  View* headerViewForSection(int section) const;

  // --- selection ---------------------------------------------------------------------
  // Selects a row from code (none: deselects), without asking the delegate, and scrolls it
  // to `position` (None: not at all).
  void selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(IndexPath path, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

  // --- scrolling ---------------------------------------------------------------------
  // Top, Middle, Bottom: the row at that place of the view, within the content's edges;
  // None: as little scrolling as needed to show it.
  void scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated);

  // --- delete button -----------------------------------------------------------------
  std::optional<IndexPath> indexPathForDeleteConfirmation() const { return deleteRow_; }
  void hideDeleteConfirmation(bool animated);

  void layoutSubviews() override;
  View* hitTest(Point p, const Event* event) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 private:
  struct Section {
    double top = 0, header = 0, footer = 0;
    std::vector<double> rowTops;  // rows + 1 running sums from the first row's top
    std::shared_ptr<View> headerView, footerView;
    double rowsTop() const { return top + header; }
    double bottom() const { return rowsTop() + rowTops.back() + footer; }
  };

  bool validPath(IndexPath p) const;
  void loadGeometry(bool keepHeaderViews);
  double askedHeight(double answer, double automatic) const;
  void clampOffset();
  void tile();
  std::optional<std::pair<IndexPath, IndexPath>> rowsInRect(const Rect& r) const;
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  std::shared_ptr<TableViewCell> obtainCell(IndexPath p);
  void placeSectionViews(int first, int last);
  std::shared_ptr<View> makeSectionView(int section, bool header);
  std::optional<IndexPath> rowOfTouch(const Touch& touch) const;
  void unhighlight();
  void performSelection(IndexPath p);
  bool canSwipeRow(IndexPath p);
  void swipeChanged();
  void commitDelete(IndexPath p);

  TableViewStyle style_;
  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  double rowHeight_ = 44, sectionHeaderHeight_, sectionFooterHeight_;
  TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::white(0.78);
  std::shared_ptr<View> tableHeader_, tableFooter_;
  bool allowsSelection_ = true;

  std::vector<Section> sections_;
  bool geometryLoaded_ = false;
  int updateDepth_ = 0;
  std::set<IndexPath> pendingReloads_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;

  std::optional<IndexPath> selected_, highlighted_, deleteRow_, swipeRow_;
  int trackedTouch_ = -1;
  Point touchStart_;  // window coordinates
  std::shared_ptr<PanGestureRecognizer> swipe_;
};

}  // namespace velmora::ui
