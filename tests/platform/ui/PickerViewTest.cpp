// Picker wheels: titles on demand, drags and flings settling on a row, selections from code.
#include <gtest/gtest.h>

#include <set>

#include "UiTestSupport.h"
#include "platform/ui/PickerView.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;

namespace {

constexpr int kEndless = 32767;
constexpr double kRow = 42;

// Three endless wheels of 70 points (hours, minutes, seconds), as a time picker has.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  std::vector<int> rows{kEndless, kEndless, kEndless};
  std::set<std::pair<int, int>> asked;  // (component, row) titles were asked for
  std::vector<std::pair<int, int>> selected;
  bool attributed = false;

  int numberOfComponents(PickerView&) override { return int(rows.size()); }
  int numberOfRows(PickerView&, int c) override { return rows[std::size_t(c)]; }
  double widthForComponent(PickerView&, int) override { return 70; }
  double rowHeightForComponent(PickerView&, int) override { return kRow; }
  std::string titleForRow(PickerView&, int row, int c) override {
    asked.insert({c, row});
    return std::to_string(row % (c == 0 ? 24 : 60)) + (c == 0 ? "h" : c == 1 ? "m" : "s");
  }
  std::optional<graphics::AttributedString> attributedTitleForRow(PickerView&, int row, int c) override {
    if (!attributed) return std::nullopt;
    asked.insert({c, row});
    graphics::TextAttributes a;
    a.foregroundColor = Color::rgba(1, 0, 0);
    return graphics::AttributedString(std::to_string(row), a);
  }
  void didSelectRow(PickerView&, int row, int c) override { selected.emplace_back(c, row); }
};

struct PickerScene {
  ManualTime time;
  std::shared_ptr<Window> window;
  std::shared_ptr<PickerView> picker;
  Wheels wheels;
  PickerScene() {
    Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::Portrait, 1);
    window = screenWindow();
    picker = std::make_shared<PickerView>(Rect{0, 500, 320, 180});
    picker->setDelegate(&wheels);
    picker->setDataSource(&wheels);
    window->addSubview(picker);
  }
  ~PickerScene() {
    picker->setDelegate(nullptr);
    picker->setDataSource(nullptr);
  }
  // A vertical drag on the wheel of `component` (screen points), in `steps` moves over
  // `seconds`, then a pause of `rest` seconds and the release.
  void drag(int component, double fromY, double toY, double seconds, int steps, double rest) {
    double x = picker->rectForComponent(component).midX();
    double t = time.now();
    touch(1, TouchPhase::Began, {x, 500 + fromY}, t);
    for (int k = 1; k <= steps; ++k) {
      time.advance(seconds / steps);
      touch(1, TouchPhase::Moved, {x, 500 + fromY + (toY - fromY) * k / steps}, time.now());
    }
    time.advance(rest);
    touch(1, TouchPhase::Ended, {x, 500 + toY}, time.now());
  }
};

int inkInBand(const graphics::Image& image, const Rect& r, bool redOnly = false) {
  int n = 0;
  for (int y = int(r.y()); y < int(r.maxY()); ++y)
    for (int x = int(r.x()); x < int(r.maxX()); ++x) {
      auto p = image.pixel(x, y);
      n += redOnly ? p.a > 150 && p.r > 3 * std::max(p.g, p.b) + 40 : p.a > 150;
    }
  return n;
}

}  // namespace

TEST(PickerView, EndlessWheelAsksTitlesOnlyForTheRowsInSight) {
  PickerScene s;
  // The wheels are centred together: 3 x 70 points and two gaps in 320.
  EXPECT_EQ(s.picker->rectForComponent(0), (Rect{50, 0, 70, 180}));
  EXPECT_EQ(s.picker->rectForComponent(2), (Rect{200, 0, 70, 180}));
  s.picker->selectRow(16380, 0, false);
  EXPECT_EQ(s.picker->selectedRowInComponent(0), 16380);
  EXPECT_EQ(s.picker->rowShownInComponent(0), 16380);
  s.wheels.asked.clear();
  auto shot = s.picker->snapshot();
  ASSERT_NE(shot, nullptr);
  ASSERT_FALSE(s.wheels.asked.empty());
  for (auto [c, row] : s.wheels.asked)
    if (c == 0) {
      EXPECT_LE(std::abs(row - 16380), 3) << row;
    }
  EXPECT_TRUE(s.wheels.asked.count({0, 16380}));
  EXPECT_LE(s.wheels.asked.size(), 3u * 7u) << "a handful of rows a wheel, whatever its count";
  // The middle row's title is drawn in the middle band of its wheel.
  EXPECT_GT(inkInBand(*shot, {50, 90 - kRow / 2, 70, kRow}), 20);
  // Plain titles give way to attributed ones (their colour kept).
  s.wheels.attributed = true;
  s.picker->reloadAllComponents();
  shot = s.picker->snapshot();
  EXPECT_GT(inkInBand(*shot, {50, 90 - kRow / 2, 70, kRow}, true), 20);
}

TEST(PickerView, DragAndFlingSettleExactlyOnARowAndReportItOnce) {
  PickerScene s;
  s.picker->selectRow(16380, 1, false);
  EXPECT_TRUE(s.wheels.selected.empty()) << "a selection from code reports nothing";
  // Three rows up, slowly, held still before the release: it settles three rows on.
  s.drag(1, 150, 150 - 3 * kRow, 0.6, 12, 0.2);
  EXPECT_TRUE(s.picker->isMoving(1) || s.picker->rowShownInComponent(1) == 16383);
  s.time.advance(1.0, 60);
  EXPECT_FALSE(s.picker->isMoving(1));
  EXPECT_EQ(s.picker->selectedRowInComponent(1), 16383);
  EXPECT_EQ(s.wheels.selected, (std::vector<std::pair<int, int>>{{1, 16383}}));
  EXPECT_EQ(s.picker->selectedRowInComponent(0), 0) << "the other wheels stay";

  // A quick flick down coasts on, slows down and rests on a row; reported once.
  s.wheels.selected.clear();
  s.drag(1, 20, 140, 0.06, 3, 0);
  EXPECT_TRUE(s.picker->isMoving(1));
  EXPECT_TRUE(s.wheels.selected.empty()) << "nothing before it rests";
  s.time.advance(10, 600);
  EXPECT_FALSE(s.picker->isMoving(1));
  int row = s.picker->selectedRowInComponent(1);
  EXPECT_LT(row, 16383 - 10) << "it coasted past the finger's own three rows";
  EXPECT_EQ(s.picker->rowShownInComponent(1), row);
  EXPECT_EQ(s.wheels.selected, (std::vector<std::pair<int, int>>{{1, row}}));

  // A drag that comes back to where it started reports nothing.
  s.wheels.selected.clear();
  double x = s.picker->rectForComponent(1).midX();
  touch(1, TouchPhase::Began, {x, 590}, s.time.now());
  s.time.advance(0.1);
  touch(1, TouchPhase::Moved, {x, 620}, s.time.now());
  s.time.advance(0.1);
  touch(1, TouchPhase::Moved, {x, 590}, s.time.now());
  s.time.advance(0.3);
  touch(1, TouchPhase::Ended, {x, 590}, s.time.now());
  s.time.advance(1, 60);
  EXPECT_EQ(s.picker->selectedRowInComponent(1), row);
  EXPECT_TRUE(s.wheels.selected.empty());

  // A flick past the first row of a bounded wheel rests on the first row.
  s.wheels.rows[2] = 60;
  s.picker->reloadComponent(2);
  s.picker->selectRow(3, 2, false);
  s.drag(2, 20, 170, 0.05, 3, 0);
  s.time.advance(10, 600);
  EXPECT_EQ(s.picker->selectedRowInComponent(2), 0);
  EXPECT_EQ(s.picker->rowShownInComponent(2), 0);
  EXPECT_EQ(s.wheels.selected, (std::vector<std::pair<int, int>>{{2, 0}}));
}

TEST(PickerView, SelectionsFromCodeAndTapsStayWithinTheWheel) {
  PickerScene s;
  s.wheels.rows = {24, 60, 2};
  s.picker->reloadAllComponents();
  struct Case {
    int asked, component, selected;
  } cases[] = {{5, 0, 5}, {99999, 0, 23}, {24, 0, 23}, {-3, 1, 0}, {1, 2, 1}, {7, 2, 1}};
  for (const Case& c : cases) {
    s.picker->selectRow(c.asked, c.component, false);
    EXPECT_EQ(s.picker->selectedRowInComponent(c.component), c.selected) << c.asked;
    EXPECT_EQ(s.picker->rowShownInComponent(c.component), c.selected) << c.asked;
  }
  EXPECT_EQ(s.picker->selectedRowInComponent(7), -1);
  // Animated: it turns over a short time and tells nothing.
  s.picker->selectRow(40, 1, true);
  EXPECT_EQ(s.picker->selectedRowInComponent(1), 40);
  EXPECT_TRUE(s.picker->isMoving(1));
  s.time.advance(0.2, 12);
  int midway = s.picker->rowShownInComponent(1);
  EXPECT_GT(midway, 0);
  s.time.advance(0.3, 18);
  EXPECT_FALSE(s.picker->isMoving(1));
  EXPECT_EQ(s.picker->rowShownInComponent(1), 40);
  // Fewer rows after a reload: the selection comes within them.
  s.wheels.rows[1] = 30;
  s.picker->reloadComponent(1);
  EXPECT_EQ(s.picker->selectedRowInComponent(1), 29);
  EXPECT_TRUE(s.wheels.selected.empty());
  // A tap on the row under the middle one turns the wheel to it, and that is reported.
  double x = s.picker->rectForComponent(0).midX();
  s.picker->selectRow(10, 0, false);
  touch(1, TouchPhase::Began, {x, 500 + 90 + kRow}, s.time.now());
  touch(1, TouchPhase::Ended, {x, 500 + 90 + kRow}, s.time.now() + 0.05);
  s.time.advance(1, 60);
  EXPECT_EQ(s.picker->selectedRowInComponent(0), 11);
  EXPECT_EQ(s.wheels.selected, (std::vector<std::pair<int, int>>{{0, 11}}));
  // An empty wheel shows and selects nothing.
  s.wheels.rows[2] = 0;
  s.picker->reloadComponent(2);
  EXPECT_EQ(s.picker->selectedRowInComponent(2), -1);
  s.picker->selectRow(0, 2, true);
  EXPECT_EQ(s.picker->snapshot() != nullptr, true);
}

// The mouse wheel over a wheel turns it a row a notch (a touchpad's fractions add up),
// within the wheel, and reports the row it settles on once.
TEST(PickerView, TheMouseWheelTurnsTheWheelUnderThePointerARowANotch) {
  PickerScene s;
  s.wheels.rows = {24, 60, 60};
  s.picker->reloadAllComponents();
  s.picker->selectRow(10, 1, false);
  const Point over{s.picker->rectForComponent(1).midX(), 590};
  auto& app = Application::shared();
  EXPECT_TRUE(app.scrollWheel(over, 0, 1, s.time.now()));
  EXPECT_TRUE(app.scrollWheel(over, 0, 1, s.time.now()));  // while it turns: one more
  s.time.advance(1, 60);
  EXPECT_EQ(s.picker->selectedRowInComponent(1), 12);
  EXPECT_EQ(s.picker->rowShownInComponent(1), 12);
  for (int k = 0; k < 4; ++k) app.scrollWheel(over, 0, -0.25, s.time.now());
  s.time.advance(1, 60);
  EXPECT_EQ(s.picker->selectedRowInComponent(1), 11);
  app.scrollWheel(over, 0, -100, s.time.now());
  s.time.advance(2, 120);
  EXPECT_EQ(s.picker->selectedRowInComponent(1), 0);
  EXPECT_EQ(s.picker->selectedRowInComponent(0), 0) << "only the wheel under the pointer turns";
  EXPECT_EQ(s.wheels.selected, (std::vector<std::pair<int, int>>{{1, 12}, {1, 11}, {1, 0}}));
}
