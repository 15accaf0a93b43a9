// Table views under synthetic touches and the manual clock: cell reuse over long lists,
// selection by tap and from code, swipe-to-delete, a table turned by a transform,
// animated height updates, sections, and answers a data source should not give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "UiTestSupport.h"
#include "platform/ui/TableView.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;
using graphics::RGBA8;

namespace {

// The same "section.row" text serves as a cell's label and in the log, so a test can compare
// either with name(p).
std::string name(IndexPath p) { return std::to_string(p.section) + "." + std::to_string(p.row); }

// Rows named "section.row" in cells of one reuse identifier; logs what the table tells.
class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  // One entry per section; the vector's size is the number of sections. Entries reach the table
  // unchecked, so a test can put a negative or huge count here.
  std::vector<int> counts{10000};
  // May be shorter than counts: sections past its end get an empty title.
  std::vector<std::string> headers;
  // A row with no entry answers kAutomaticDimension, which leaves its height to the table.
  std::map<IndexPath, double> heights;
  std::set<IndexPath> editable;
  // When set, it replaces the default cell making below entirely, so created no longer counts.
  std::function<std::shared_ptr<TableViewCell>(TableView&, IndexPath)> makeCell;
  // When empty, a tapped row is accepted as it is. A nullopt result refuses the selection, another
  // path moves it there.
  std::function<std::optional<IndexPath>(IndexPath)> redirect;
  std::vector<std::string> log;
  // Counts the cells made because the reuse pool had none to give, which is how the tests measure
  // reuse.
  int created = 0;

  int numberOfSectionsInTableView(TableView&) override { return int(counts.size()); }
  // The section is not checked against counts, so the table must ask only about sections it was
  // told of.
  int numberOfRowsInSection(TableView&, int s) override { return counts[std::size_t(s)]; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath p) override {
    if (makeCell) return makeCell(table, p);
    auto cell = table.dequeueReusableCellWithIdentifier("Row");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Row");
      ++created;
    }
    // Set on new and reused cells alike: a reused cell still carries the name of the row it showed
    // before.
    cell->textLabel().setText(name(p));
    return cell;
  }
  std::string titleForHeaderInSection(TableView&, int s) override {
    return std::size_t(s) < headers.size() ? headers[std::size_t(s)] : "";
  }
  bool canEditRowAtIndexPath(TableView&, IndexPath p) override { return editable.count(p) > 0; }
  void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath p) override {
    log.push_back("commit " + name(p));
  }
  double heightForRowAtIndexPath(TableView&, IndexPath p) override {
    auto it = heights.find(p);
    return it == heights.end() ? kAutomaticDimension : it->second;
  }
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath p) override {
    return redirect ? redirect(p) : p;
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath p) override { log.push_back("select " + name(p)); }
  void didDeselectRowAtIndexPath(TableView&, IndexPath p) override { log.push_back("deselect " + name(p)); }
};

// Accepts the null that a row without a cell gives, so a missing cell fails a comparison instead
// of crashing the test.
std::string textOf(TableViewCell* cell) { return cell ? cell->textLabel().text() : "(none)"; }

struct TableFixture {
  ManualTime time;
  std::shared_ptr<Window> window;
  std::shared_ptr<TableView> table;
  Rows rows;
  double t = 10;

  // Both links to rows are made before reloadData, which asks them for counts and heights; the
  // layout pass then puts cells in place, so a test starts with visible rows.
  explicit TableFixture(Rect frame = {0, 0, 1024, 768}, TableViewStyle style = TableViewStyle::Plain) {
    Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 1);
    window = screenWindow();
    table = std::make_shared<TableView>(frame, style);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    table->reloadData();
    table->layoutIfNeeded();
  }
  ~TableFixture() {
    // Members are destroyed in reverse order, so rows goes before table. Unlinking here keeps the
    // table from holding pointers to a destroyed object.
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
  }
  // The screen point of a row's centre (shifted by `dx` along the row).
  Point at(IndexPath p, double dx = 0) {
    // The shift is applied in the table's own coordinates before converting, so it follows the row
    // even when the table is turned by a transform.
    Rect r = table->rectForRowAtIndexPath(p);
    return table->convertPointTo({r.midX() + dx, r.midY()}, nullptr);
  }
  // Lifts after 0.05 s, then moves the timestamps on by half a second so that the next touch is
  // separate from this one.
  void tap(Point p) {
    touch(1, TouchPhase::Began, p, t);
    touch(1, TouchPhase::Ended, p, t + 0.05);
    t += 0.5;
  }
  // Moves only the touch timestamps, not the manual clock, so animations wait for settle() or
  // time.advance(). The default rest of 0.3 s before lifting lets the finger's speed die, so the
  // content does not coast; a test that wants a fling passes 0.
  void drag(Point from, Point to, int steps = 10, double seconds = 0.2, double rest = 0.3) {
    touch(1, TouchPhase::Began, from, t);
    for (int i = 1; i <= steps; ++i) {
      double f = double(i) / steps;
      touch(1, TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, t + seconds * f);
    }
    touch(1, TouchPhase::Ended, to, t + seconds + rest);
    t += seconds + rest + 0.5;
  }
  // One second in 60 frames, enough for the delete button's slide and the animated scrolls to
  // finish.
  void settle() { time.advance(1, 60); }
};

}  // namespace

// Walks the whole list in steps, checking at each stop that every visible row has its own cell
// with the right text and frame, then bounds the number of cells ever made by the most rows seen
// at once.
TEST(Table, TenThousandRowsScrolledEndToEndKeepTheVisibleCellsPlusTwo) {
  TableFixture f;
  EXPECT_EQ(f.table->numberOfRowsInSection(0), 10000);
  // 10000 rows of the default 44 points.
  EXPECT_EQ(f.table->contentSize().height, 440000);
  std::size_t mostVisible = 0;
  bool rowsRight = true;
  // 173.5 is no multiple of 44, so the top edge cuts rows at varying places, and each step leaves
  // most of the screen's rows in view to test partial reuse.
  for (double y = 0; y <= f.table->maximumContentOffset().y + 1; y += 173.5) {
    f.table->setContentOffset({0, std::min(y, f.table->maximumContentOffset().y)});
    // Cells follow a new offset in the layout pass, so it has to run before they are read.
    f.table->layoutIfNeeded();
    auto paths = f.table->indexPathsForVisibleRows();
    mostVisible = std::max(mostVisible, paths.size());
    std::set<TableViewCell*> distinct;
    for (IndexPath p : paths) {
      TableViewCell* cell = f.table->cellForRowAtIndexPath(p);
      // A cell serving two rows would go into the set once and leave it smaller than the list of
      // paths.
      distinct.insert(cell);
      rowsRight = rowsRight && textOf(cell) == name(p) && cell->frame() == f.table->rectForRowAtIndexPath(p) &&
                  !cell->isHidden();
    }
    rowsRight = rowsRight && distinct.size() == paths.size();
  }
  // The steps stop short of the end: 2531 * 173.5 = 439128.5, while the last offset is 440000 -
  // 768 = 439232. The last row is checked from here.
  f.table->setContentOffset(f.table->maximumContentOffset());
  f.table->layoutIfNeeded();
  EXPECT_TRUE(rowsRight);
  EXPECT_EQ(mostVisible, 19u);  // 768 / 44 = 17.45: 18 rows, 19 when the cut falls inside two
  EXPECT_LE(std::size_t(f.rows.created), mostVisible + 2);
  EXPECT_EQ(f.table->indexPathsForVisibleRows().back(), (IndexPath{0, 9999}));
  // Bounds the cells the table still holds, where the line on created bounds those ever made.
  EXPECT_LE(f.table->pooledCellCount() + f.table->visibleCells().size(), mostVisible + 2);

  // Flung back to the top by hand from row 300: the same cells serve.
  f.table->setContentOffset({0, 300 * 44});
  // Taken after the jump to row 300, so that only cells made during the flings count against the
  // limit below.
  int before = f.rows.created;
  for (int i = 0; i < 10 && f.table->contentOffset().y > 0; ++i) {
    // 600 points in 0.06 s without a rest, a fast fling. Several may be needed to cover the 13200
    // points, hence the loop with its limit of ten.
    f.drag({500, 100}, {500, 700}, 6, 0.06, 0);
    f.time.advance(5, 300);
  }
  EXPECT_EQ(f.table->contentOffset().y, 0);
  f.table->layoutIfNeeded();
  EXPECT_EQ(textOf(f.table->cellForRowAtIndexPath({0, 0})), "0.0");
  EXPECT_LE(f.rows.created, before + 1);
}

// Follows the delegate's log through taps, a drag, refused and redirected selections, and a finger
// that leaves its row. The order of the log matters: the old row's deselect comes before the new
// row's select.
TEST(Table, TapSelectsTheRowUnderItAndADragSelectsNothing) {
  TableFixture f;
  f.tap(f.at({0, 3}));
  EXPECT_EQ(f.rows.log, std::vector<std::string>{"select 0.3"});
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 3}));
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 3})->isSelected());
  f.tap(f.at({0, 5}));
  EXPECT_EQ(f.rows.log, (std::vector<std::string>{"select 0.3", "deselect 0.3", "select 0.5"}));
  EXPECT_FALSE(f.table->cellForRowAtIndexPath({0, 3})->isSelected());
  f.rows.log.clear();

  // A drag starting on a row scrolls and leaves it unselected and unhighlighted.
  Point from = f.at({0, 8});
  touch(1, TouchPhase::Began, from, f.t);
  // The highlight comes with the touch, before it is known whether this is a tap or a drag.
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 8})->isHighlighted());
  // The first 40 points turn the touch into a drag; the next 40 scroll the content. The 0.4 s
  // before lifting keeps it from coasting.
  touch(1, TouchPhase::Moved, {from.x, from.y - 40}, f.t + 0.05);
  touch(1, TouchPhase::Moved, {from.x, from.y - 80}, f.t + 0.1);
  touch(1, TouchPhase::Ended, {from.x, from.y - 80}, f.t + 0.5);
  f.t += 1;
  EXPECT_TRUE(f.rows.log.empty());
  EXPECT_GT(f.table->contentOffset().y, 30);
  f.table->layoutIfNeeded();
  // The drag must take the highlight back from the cell, or the row would stay lit with no finger
  // on it.
  EXPECT_FALSE(f.table->cellForRowAtIndexPath({0, 8})->isHighlighted());
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 5}));

  // willSelect may refuse or redirect.
  f.table->setContentOffset({0, 0});
  f.table->layoutIfNeeded();
  // Row 1 is refused, row 2 is sent to row 4, and the others pass unchanged.
  f.rows.redirect = [](IndexPath p) -> std::optional<IndexPath> {
    if (p.row == 1) return std::nullopt;
    if (p.row == 2) return IndexPath{0, 4};
    return p;
  };
  f.tap(f.at({0, 1}));
  f.tap(f.at({0, 2}));
  // The refused tap on row 1 logs nothing and leaves row 5 selected, so row 5 is let go only when
  // the second tap selects row 4.
  EXPECT_EQ(f.rows.log, (std::vector<std::string>{"deselect 0.5", "select 0.4"}));
  // A finger that slides off its row before lifting selects nothing.
  f.rows.log.clear();
  touch(1, TouchPhase::Began, f.at({0, 6}), f.t);
  // 44 points down is one row height, so the finger lifts on the centre of row 7.
  touch(1, TouchPhase::Ended, f.at({0, 6}, 0) + Point{0, 44}, f.t + 0.05);
  EXPECT_TRUE(f.rows.log.empty());
}

// The button's targets log what becomes of its touch: a tap ends as up-inside, a drag as cancel,
// and neither reaches the row's selection.
TEST(Table, ButtonInARowLosesItsTouchToADrag) {
  TableFixture f;
  std::vector<std::string> events;
  f.rows.makeCell = [&](TableView& table, IndexPath p) {
    // A separate identifier keeps the plain "Row" cells, which have no button, from being handed
    // out here.
    auto cell = table.dequeueReusableCellWithIdentifier("Button");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Button");
      // Built only with a new cell. Adding the button and its targets on reuse too would stack
      // them and log one tap several times.
      auto button = std::make_shared<Button>(Rect{900, 2, 100, 40});
      button->addTarget([&](Control&) { events.push_back("up-inside"); }, kTouchUpInside);
      button->addTarget([&](Control&) { events.push_back("cancel"); }, kTouchCancel);
      cell->contentView().addSubview(button);
    }
    cell->textLabel().setText(name(p));
    return cell;
  };
  f.table->reloadData();
  f.table->layoutIfNeeded();
  // The row's centre is at x = 512, and 512 + 512 - 74 = 950 is the centre of the button, which
  // spans 900 to 1000.
  Point onButton = f.at({0, 4}, 1024 / 2 - 74);
  f.tap(onButton);
  EXPECT_EQ(events, std::vector<std::string>{"up-inside"});
  f.drag(onButton, onButton + Point{0, -150});
  EXPECT_EQ(events, (std::vector<std::string>{"up-inside", "cancel"}));
  EXPECT_TRUE(f.rows.log.empty());  // the button's taps select no row
}

// Shows the delete button by swiping, then ends it in different ways: a touch elsewhere, a tap on
// the button, and a tap after the row has gone from the data source.
TEST(Table, SwipeToDeleteCommitsThatRowOnly) {
  TableFixture f;
  f.rows.counts = {20};
  f.rows.editable = {{0, 2}, {0, 3}, {0, 4}};
  f.table->reloadData();
  f.table->layoutIfNeeded();
  // From x = 812 to x = 612 on a row: 200 points to the left in 0.16 s, lifting almost at once.
  auto swipeLeft = [&](IndexPath p) { f.drag(f.at(p, 300), f.at(p, 100), 8, 0.16, 0.02); };

  swipeLeft({0, 0});  // not editable: nothing
  EXPECT_FALSE(f.table->indexPathForDeleteConfirmation());
  swipeLeft({0, 2});
  // The frames below are those at rest, so the slide has to finish first.
  f.settle();
  // Asserted rather than expected, because the lines below use the cell and its button.
  ASSERT_EQ(f.table->indexPathForDeleteConfirmation(), (IndexPath{0, 2}));
  TableViewCell* cell = f.table->cellForRowAtIndexPath({0, 2});
  ASSERT_NE(cell->deleteConfirmationButton(), nullptr);
  EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "Delete");
  EXPECT_EQ(cell->contentView().frame().x(), -TableViewCell::kDeleteButtonWidth);
  Rect button = cell->deleteConfirmationButton()->convertRectTo(cell->deleteConfirmationButton()->bounds(), nullptr);
  // Row 2 begins at 2 * 44 = 88, and the button fills the row's height at the right edge of the
  // screen.
  EXPECT_EQ(button, (Rect{1024 - TableViewCell::kDeleteButtonWidth, 88, TableViewCell::kDeleteButtonWidth, 44}));
  // Another row's touch only hides the button: no selection, no deletion.
  f.tap(f.at({0, 6}));
  f.settle();
  EXPECT_FALSE(f.table->indexPathForDeleteConfirmation());
  EXPECT_TRUE(f.rows.log.empty());
  EXPECT_EQ(cell->contentView().frame().x(), 0);
  // Shown again and tapped: that row's deletion, once.
  swipeLeft({0, 3});
  f.settle();
  // 512 points from the centre is the row's right edge; half a button width back is the middle of
  // the button.
  f.tap(f.at({0, 3}, 512 - TableViewCell::kDeleteButtonWidth / 2));
  EXPECT_EQ(f.rows.log, std::vector<std::string>{"commit 0.3"});
  EXPECT_FALSE(f.table->indexPathForDeleteConfirmation());

  // The row went away behind the table's back: the commit is refused.
  f.rows.log.clear();
  swipeLeft({0, 4});
  f.settle();
  ASSERT_EQ(f.table->indexPathForDeleteConfirmation(), (IndexPath{0, 4}));
  // The count drops without reloadData, so the table still shows row 4 while the data source has
  // only rows 0 to 2.
  f.rows.counts = {3};
  f.tap(f.at({0, 4}, 512 - TableViewCell::kDeleteButtonWidth / 2));
  EXPECT_TRUE(f.rows.log.empty());
  EXPECT_FALSE(f.table->indexPathForDeleteConfirmation());
  // A short swipe springs back without the button.
  f.rows.counts = {20};
  // Brings the table back in step with the data source before the next swipe.
  f.table->reloadData();
  f.table->layoutIfNeeded();
  // 30 points to the left and a 0.3 s rest: neither the distance nor the speed is enough to keep
  // the button open.
  f.drag(f.at({0, 2}, 300), f.at({0, 2}, 270), 3, 0.1, 0.3);
  f.settle();
  EXPECT_FALSE(f.table->indexPathForDeleteConfirmation());
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 2})->contentView().frame().x(), 0);
}

TEST(Table, TurnedTableTakesTapsOnTheRightRowsAndScrollsAlongItsLength) {
  // A strip across the screen: a 300 x 1024 table turned a quarter to lie 1024 x 300.
  TableFixture f({362, -362, 300, 1024});
  // Row 0 is 200 points high and the others 150, so a mistake in turning the coordinates shows up
  // as a wrong row.
  f.rows.counts = {30};
  f.rows.heights = {{{0, 0}, 200}};
  f.table->setRowHeight(150);
  // The frame's centre is (512, 150). A quarter turn about it swaps width and height, and the
  // strip runs from 512 - 512 = 0 and 150 - 150 = 0.
  f.table->setTransform(AffineTransform::rotation(3 * M_PI / 2));
  f.table->reloadData();
  f.table->layoutIfNeeded();
  Rect strip = f.table->frame();
  EXPECT_NEAR(strip.x(), 0, 1e-9);
  EXPECT_NEAR(strip.y(), 0, 1e-9);
  EXPECT_NEAR(strip.width(), 1024, 1e-9);
  EXPECT_NEAR(strip.height(), 300, 1e-9);
  for (IndexPath p : {IndexPath{0, 0}, IndexPath{0, 1}, IndexPath{0, 4}}) {
    Point s = f.at(p);
    EXPECT_NEAR(s.y, 150, 1e-6);  // along the strip
    f.tap(s);
    // Only the last entry is compared, since from the second tap on a deselect is logged before
    // it.
    EXPECT_EQ(f.rows.log.back(), "select " + name(p));
  }
  // Row 1 lies from 200 to 350 along the strip's length: the turned table counts from the left.
  EXPECT_NEAR(f.at({0, 1}).x, 275, 1e-6);
  // A drag along the strip from right to left scrolls to later rows.
  f.drag({900, 150}, {300, 150});
  EXPECT_NEAR(f.table->contentOffset().y, 600 - 60, 1);  // less the first move that told a drag
  f.rows.log.clear();
  // Row 6 starts at 200 + 5 * 150 = 950 and its centre is at 1025; less the offset of 540 it lies
  // near x = 485 on the screen.
  f.tap(f.at({0, 6}));
  EXPECT_EQ(f.rows.log, (std::vector<std::string>{"deselect 0.4", "select 0.6"}));
}

// Separates the frame a cell is given, which is final as soon as endUpdates returns, from its
// presentation frame, which travels there on the manual clock.
TEST(Table, EndUpdatesAnimatesTheNewHeights) {
  TableFixture f;
  f.rows.counts = {30};
  f.table->reloadData();
  f.table->layoutIfNeeded();
  // Kept to tell whether the table changes cells during the update, and whether the row below
  // keeps its own.
  TableViewCell* second = f.table->cellForRowAtIndexPath({0, 2});
  TableViewCell* third = f.table->cellForRowAtIndexPath({0, 3});
  f.table->beginUpdates();
  f.rows.heights[{0, 2}] = 120;
  f.table->reloadData();  // refused inside an update
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 2}), second);
  f.table->reloadRowsAtIndexPaths({{0, 2}});
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 2}), second);  // not before endUpdates
  f.table->endUpdates();
  // The layout is already the new one: row 2 keeps its top at 88 and row 3 moves to 88 + 120 =
  // 208.
  EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 2}), (Rect{0, 88, 1024, 120}));
  EXPECT_EQ(third, f.table->cellForRowAtIndexPath({0, 3}));  // the same cell moves
  EXPECT_EQ(third->frame(), (Rect{0, 208, 1024, 44}));
  EXPECT_NEAR(third->presentationFrame().y(), 132, 1e-6);  // still where it was
  f.time.advance(TableView::kUpdateDuration / 2);
  // Half-way from 132 to 208 is 170; the easing is symmetric, so half the time gives half the
  // distance.
  EXPECT_NEAR(third->presentationFrame().y(), 170, 1);  // half-way, eased in and out
  f.time.advance(TableView::kUpdateDuration / 2 + 0.02);
  EXPECT_EQ(third->presentationFrame(), third->frame());
  // Fetched again, because reloading the row may have given it another cell than second.
  TableViewCell* grown = f.table->cellForRowAtIndexPath({0, 2});
  EXPECT_EQ(grown->frame().height(), 120);
  EXPECT_EQ(textOf(grown), "0.2");
  // Thirty rows of 44, plus the 120 - 44 = 76 that row 2 gained.
  EXPECT_EQ(f.table->contentSize().height, 30 * 44 + 76);
}

TEST(Table, SelectingFromCodeScrollsTheRowIntoView) {
  struct Case {
    const char* what;
    IndexPath row;
    TableViewScrollPosition position;
    double startY, wantY;
  };
  // The view is 768 high. Middle puts the row's centre, 22 below its top, at 384; Bottom puts its
  // end, 501 * 44, at the lower edge. Row 20 spans 880 to 924, which an offset of 300 already
  // shows.
  for (const Case& c : std::vector<Case>{
           {"to the top", {0, 500}, TableViewScrollPosition::Top, 0, 500 * 44},
           {"to the middle", {0, 500}, TableViewScrollPosition::Middle, 0, 500 * 44 + 22 - 384},
           {"to the bottom", {0, 500}, TableViewScrollPosition::Bottom, 0, 501 * 44 - 768},
           {"below the fold, as little as needed", {0, 20}, TableViewScrollPosition::None, 0, 21 * 44 - 768},
           {"already in view: still", {0, 20}, TableViewScrollPosition::None, 300, 300},
           {"the last row cannot reach the top", {0, 9999}, TableViewScrollPosition::Top, 0, 440000 - 768},
       }) {
    // A new table for each case, so that no offset or selection carries over.
    TableFixture f;
    f.table->setContentOffset({0, c.startY});
    f.table->scrollToRowAtIndexPath(c.row, c.position, false);
    EXPECT_EQ(f.table->contentOffset().y, c.wantY) << c.what;
  }
  TableFixture f;
  f.table->selectRowAtIndexPath(IndexPath{0, 700}, true, TableViewScrollPosition::Middle);
  f.settle();
  EXPECT_NEAR(f.table->contentOffset().y, 700 * 44 + 22 - 384, 1e-6);
  f.table->layoutIfNeeded();
  // Row 700 was far off screen when it was selected, so the selection has to be kept by path and
  // given to the cell that appears later.
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 700})->isSelected());
  EXPECT_TRUE(f.rows.log.empty());  // from code: the delegate is not told
  // An empty path clears the selection.
  f.table->selectRowAtIndexPath(std::nullopt, false, TableViewScrollPosition::None);
  EXPECT_FALSE(f.table->cellForRowAtIndexPath({0, 700})->isSelected());
  f.table->selectRowAtIndexPath(IndexPath{3, 0}, false, TableViewScrollPosition::Top);  // no such row
  EXPECT_FALSE(f.table->indexPathForSelectedRow());
}

// Runs the same sections through both styles. In a plain table a header is held at the top while
// its section is in view; in a grouped one it stays at its place in the content.
TEST(Table, SectionHeadersStayOnTopInPlainTablesAndScrollAwayInGroupedOnes) {
  for (TableViewStyle style : {TableViewStyle::Plain, TableViewStyle::Grouped}) {
    TableFixture f({0, 0, 400, 300}, style);
    f.rows.counts = {5, 0, 8};
    f.rows.headers = {"First", "", "Third"};
    f.table->reloadData();
    f.table->layoutIfNeeded();
    bool plain = style == TableViewStyle::Plain;
    // Grouped tables have a footer gap, and give even an empty, untitled section its header and
    // footer space; plain tables give it nothing.
    double h = plain ? 22 : 35, foot = plain ? 0 : 10;
    EXPECT_EQ(f.table->rectForHeaderInSection(0), (Rect{0, 0, 400, h}));
    EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 0}), (Rect{0, h, 400, 44}));
    EXPECT_EQ(f.table->rectForSection(1).height(), plain ? 0 : h + foot);  // an empty section, no title
    double third = f.table->rectForHeaderInSection(2).y();
    // 22 + 220 = 242 in the plain table, 35 + 220 + 10 + 45 = 310 in the grouped one.
    EXPECT_EQ(third, h + 5 * 44 + foot + (plain ? 0 : h + foot));
    ASSERT_NE(f.table->headerViewForSection(0), nullptr);
    // Scrolled into the first section's rows.
    f.table->setContentOffset({0, 100});
    f.table->layoutIfNeeded();
    EXPECT_EQ(f.table->headerViewForSection(0)->frame().y(), plain ? 100 : 0);
    // Scrolled so that the first section's last row is under the top: its header is pushed up.
    f.table->setContentOffset({0, h + 5 * 44 - 10});
    f.table->layoutIfNeeded();
    if (plain) {
      // Only 10 points of the section are left but the header is 22 high, so its bottom meets the
      // section's end at 242 and its top is 12 points above the view's edge.
      EXPECT_EQ(f.table->headerViewForSection(0)->frame().maxY(), h + 5 * 44);
    }
    // Far down: the first header is let go, the third pinned (plain) or scrolled (grouped).
    f.table->setContentOffset({0, third + 100});
    f.table->layoutIfNeeded();
    EXPECT_EQ(f.table->headerViewForSection(0), nullptr);
    ASSERT_NE(f.table->headerViewForSection(2), nullptr);
    EXPECT_EQ(f.table->headerViewForSection(2)->frame().y(), plain ? third + 100 : third);
    // A point on a header is on no row.
    EXPECT_FALSE(f.table->indexPathForRowAtPoint({10, third + 1}));
    // 50 points past the header falls in the second row, which covers 44 to 88.
    EXPECT_EQ(f.table->indexPathForRowAtPoint({10, third + h + 50}), (IndexPath{2, 1}));
  }
}

// Gives the table impossible counts, heights and cells. Bad values become 0 or a limit, and a cell
// that is missing or already in use is replaced.
TEST(Table, UntrustedAnswersAreClampedAndACellNeverShowsTwoRows) {
  TableFixture f;
  f.rows.counts = {6, -3};
  f.rows.heights = {{{0, 0}, -20}, {{0, 1}, NAN}, {{0, 2}, INFINITY}, {{0, 3}, 30}};
  f.table->reloadData();
  EXPECT_EQ(f.table->numberOfRowsInSection(1), 0);
  // The negative, NaN and infinite heights above it each count as 0, so row 3 starts at the very
  // top.
  EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 3}), (Rect{0, 0, 1024, 30}));
  EXPECT_EQ(f.table->contentSize().height, 30 + 2 * 44);

  // A data source that hands out one cell for every row, or none at all.
  auto shared = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Shared");
  f.rows.makeCell = [&](TableView&, IndexPath p) -> std::shared_ptr<TableViewCell> {
    if (p.row == 5) return nullptr;
    shared->textLabel().setText(name(p));
    return shared;
  };
  f.table->reloadData();
  f.table->layoutIfNeeded();
  std::set<TableViewCell*> cells;
  for (IndexPath p : f.table->indexPathsForVisibleRows()) cells.insert(f.table->cellForRowAtIndexPath(p));
  // With one cell answered for several rows, the table must put other cells in the remaining ones
  // for the sizes to match.
  EXPECT_EQ(cells.size(), f.table->indexPathsForVisibleRows().size());
  EXPECT_EQ(f.table->indexPathForCell(shared.get()), (IndexPath{0, 3}));  // rows 0 to 2 are 0 high
  EXPECT_NE(f.table->cellForRowAtIndexPath({0, 5}), nullptr);

  f.rows.makeCell = nullptr;
  // Beyond the table's limit, so the count must come back as kMaxRows.
  f.rows.counts = {TableView::kMaxRows + 5};
  f.rows.heights.clear();
  f.table->reloadData();
  EXPECT_EQ(f.table->numberOfRowsInSection(0), TableView::kMaxRows);
  f.table->setRowHeight(NAN);
  f.table->reloadData();
  EXPECT_EQ(f.table->contentSize().height, 0);
}

// Checks drawn pixels instead of frames. The header covers y = 0 to 22 and row n starts at 22 +
// 44n.
TEST(Table, ComposedScreenShowsRowsSelectionAndHeaders) {
  TableFixture f({0, 0, 400, 300});
  f.rows.counts = {12};
  f.rows.headers = {"Stars"};
  f.table->reloadData();
  f.table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
  auto screen = Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  // Gives -1 for a coloured or translucent pixel, so a tint cannot pass for the expected grey.
  auto grey = [&](int x, int y) {
    RGBA8 c = screen->pixel(x, y);
    return c.r == c.g && c.g == c.b && c.a == 255 ? int(c.r) : -1;
  };
  EXPECT_NEAR(grey(200, 10), 0.97 * 255, 1);            // the header band
  // y = 86 lies in row 1, which covers 66 to 110; x = 390 keeps clear of the text at the left.
  EXPECT_NEAR(grey(390, 22 + 44 + 20), 0.85 * 255, 1);  // the selected row
  EXPECT_EQ(grey(390, 22 + 20), 255);                   // a plain row
  // A separator line under each row, from 15 points in.
  EXPECT_LT(screen->pixel(100, 22 + 44 - 1).r, 230);
  // The same line of pixels left of the inset, where the row's white must show.
  EXPECT_EQ(screen->pixel(5, 22 + 44 - 1).r, 255);
  // Each row's text is drawn in its row.
  auto ink = [&](double y0) {
    int dark = 0;
    for (int y = int(y0); y < int(y0) + 44; ++y)
      for (int x = 15; x < 60; ++x) dark += screen->pixel(x, y).r < 100;
    return dark;
  };
  EXPECT_GT(ink(22), 20);
  EXPECT_GT(ink(22 + 5 * 44), 20);
}
