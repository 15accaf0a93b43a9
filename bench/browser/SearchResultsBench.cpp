// The search results page laying out 200 results (four sections of 50) on a phone: the
// table reloaded and laid out as after each report of the search. Aim: 20 ms or less.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "browser/CatalogSearchListView.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"

using namespace velmora;

namespace {

// Fills a search by hand and times only the table work. The search object and its four sections
// are built once, then a list page is made from that search and placed in a key window. Each
// iteration reloads the table and forces the layout, so building the entries stays outside the
// measured time.
void BM_SearchResultsLayout(benchmark::State& state) {
  char pattern[] = "/tmp/velmora-searchbench-XXXXXX";
  std::string home = mkdtemp(pattern) ? pattern : "/tmp";
  Paths::setHome(home);
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
  CatalogSearch::Sources sources;
  // The results come from the entries added below, with the online lookup switched off.
  sources.onlineLookup = false;
  CatalogSearch search(sources);
  for (const char* section : {"Planets", "Stars", "Deep sky", "Asteroids"}) {
    Value::Array entries;
    // Section and number make the name, such as "Stars 7"; every entry carries the kind "S",
    // whatever its section.
    for (int i = 0; i < 50; ++i)
      entries.push_back(Value(Value::Dictionary{{"objectKind", Value("S")},
                                                {"index", Value(std::int64_t(i))},
                                                {"name", Value(std::string(section) + " " + std::to_string(i))}}));
    search.addSearchResult(std::move(entries), section);
  }
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto page = std::make_shared<CatalogSearchListView>(search);
  window->addSubview(page->view());
  auto& app = ui::Application::shared();
  for (auto _ : state) {
    page->tableView()->reloadData();
    // Keeps the layout inside the measured iteration.
    app.layoutIfNeeded();
    benchmark::DoNotOptimize(page->tableView()->contentSize());
  }
  page->view()->removeFromSuperview();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_SearchResultsLayout)->Unit(benchmark::kMillisecond);

}  // namespace
