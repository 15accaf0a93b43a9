// Costs of the lists every catalogue page scrolls: one composed 1024 x 768 frame while a
// 10,000-row table moves (new rows dequeued, configured and drawn), and reloading a
// 200-row table (every count and height asked again, the rows in view configured anew).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

// Rows of two labels, as the catalogue lists show them.
class CatalogueRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit CatalogueRows(int rows) : rows_(rows) {}
  int numberOfRowsInSection(ui::TableView&, int) override { return rows_; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("Row");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Row");
    cell->textLabel().setText("NGC " + std::to_string(p.row + 1));
    cell->detailTextLabel().setText("Galaxy in Andromeda, magnitude " + std::to_string(4 + p.row % 10) + ", list " +
                                    std::to_string(generation));
    return cell;
  }
  int generation = 0;  // a new list each reload: every row shows new text
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }

 private:
  int rows_;
};

struct Screen {
  explicit Screen(int rows) : data(rows) {
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    table = std::make_shared<ui::TableView>(window->bounds());
    table->setDataSource(&data);
    table->setDelegate(&data);
    window->addSubview(table);
    table->reloadData();
    ui::Application::shared().composeScreen();
  }
  ~Screen() {
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
  }
  CatalogueRows data;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::TableView> table;
};

}  // namespace

// One frame of a table moving by range(0) points a frame (8: a slow drag; 40: a fling).
static void ComposeFrameScrollingTenThousandRows(benchmark::State& state) {
  Screen s(10000);
  double step = double(state.range(0)), y = 0, end = s.table->maximumContentOffset().y;
  for (auto _ : state) {
    y += step;
    if (y > end) y = 0;
    s.table->setContentOffset({0, y});
    benchmark::DoNotOptimize(ui::Application::shared().composeScreen());
  }
}
BENCHMARK(ComposeFrameScrollingTenThousandRows)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond);

// reloadData of 200 rows and the layout that configures the rows in view.
static void ReloadTwoHundredRows(benchmark::State& state) {
  Screen s(200);
  for (auto _ : state) {
    ++s.data.generation;
    s.table->reloadData();
    s.table->layoutIfNeeded();
  }
}
BENCHMARK(ReloadTwoHundredRows)->Unit(benchmark::kMillisecond);

// The same followed by the frame that draws the reconfigured rows.
static void ReloadTwoHundredRowsAndCompose(benchmark::State& state) {
  Screen s(200);
  for (auto _ : state) {
    ++s.data.generation;
    s.table->reloadData();
    benchmark::DoNotOptimize(ui::Application::shared().composeScreen());
  }
}
BENCHMARK(ReloadTwoHundredRowsAndCompose)->Unit(benchmark::kMillisecond);
