// Costs of the pickers and the product abstracts: one frame of a time picker's wheel
// coasting (the wheel moved, its rows in sight asked for and drawn), and laying out a
// 2,000-character abstract around a thumbnail and a button.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/foundation/Clock.h"
#include "platform/graphics/Context.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextView.h"

using namespace velmora;

namespace {

// Three endless wheels of 42-point rows, as the time picker has.
class TimeWheels : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  int numberOfComponents(ui::PickerView&) override { return 3; }
  int numberOfRows(ui::PickerView&, int) override { return 32767; }
  double widthForComponent(ui::PickerView&, int) override { return 70; }
  double rowHeightForComponent(ui::PickerView&, int) override { return 42; }
  std::optional<graphics::AttributedString> attributedTitleForRow(ui::PickerView&, int row, int c) override {
    graphics::TextAttributes a;
    a.foregroundColor = graphics::Color::rgba(1, 0.6, 0.1);
    int period = c == 0 ? 24 : 60;
    return graphics::AttributedString(std::to_string(row % period) + (c == 0 ? "h" : c == 1 ? "m" : "s"), a);
  }
};

}  // namespace

// One step of a fling: the wheel advanced by a frame's time and the picker drawn again.
static void PickerFlingStep(benchmark::State& state) {
  TimeWheels wheels;
  auto picker = std::make_shared<ui::PickerView>(ui::Rect{0, 0, 320, 216});
  picker->setDataSource(&wheels);
  picker->setDelegate(&wheels);
  picker->selectRow(16380, 1, false);
  auto context = graphics::Context::create({320, 216}, 2);
  auto clock = std::make_shared<ManualClock>(0.0);  // a frame's time each step
  Clock::setCurrent(clock);
  for (auto _ : state) {
    // A new fling whenever the last one has come to rest, so that every step moves the wheel.
    if (!picker->isMoving(1)) {
      picker->selectRow(picker->selectedRowInComponent(1) + 40, 1, true);
    }
    clock->advance(ui::PickerView::kFrameInterval);
    picker->step(clock->monotonic());
    picker->drawRect(*context, picker->bounds());
  }
  picker->setDelegate(nullptr);
  picker->setDataSource(nullptr);
  Clock::setCurrent(nullptr);
}
BENCHMARK(PickerFlingStep)->Unit(benchmark::kMillisecond);

// A 2,000-character abstract laid out line by line around two rectangles, then drawn.
static void TextViewAroundTwoRectangles(benchmark::State& state) {
  std::string text;
  const std::string sentence =
      "Galaxies, nebulae and clusters come with their pictures and the tours that show them at their best. ";
  while (text.size() < 2000) text += sentence;
  text.resize(2000);
  auto view = std::make_shared<ui::TextView>(ui::Rect{0, 0, 306, 600});
  view->setTextContainerInset({0, 0, 0, 0});
  view->setFont(graphics::Font::systemFont(13));
  auto context = graphics::Context::create({306, 600}, 2);
  int round = 0;
  for (auto _ : state) {
    // Rectangles that move by a point each round, so that nothing is reused.
    double d = round++ % 2;
    view->setText(text);
    view->setExclusionRects({{0, -20 + d, 114, 114}, {253 - d, 0, 53, 53}});
    benchmark::DoNotOptimize(view->lineFragments().size());
    view->drawRect(*context, view->bounds());
  }
}
BENCHMARK(TextViewAroundTwoRectangles)->Unit(benchmark::kMillisecond);
