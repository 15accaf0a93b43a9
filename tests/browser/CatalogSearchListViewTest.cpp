// The search results page over the real bundle and a SIMBAD service simulated on the
// loopback: the order of its sections, the answer to nonsense, what a chosen result files,
// the text it searches for, and a search that outlives its page.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <typeinfo>

#include "browser/CatalogBrowser.h"
#include "browser/CatalogCells.h"
#include "browser/CatalogSearchListView.h"
#include "browser/CatalogsMenuIPad.h"
#include "browser/CatalogsMenuIPhone.h"
#include "browser/ObjectDetailPage.h"
#include "browser/SearchBar.h"
#include "catalogues/FavoritesCatalog.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

using namespace velmora;

namespace {

const std::string kSearchMarker = "::data" + std::string(74, ':') + "\n\n";

// A one-object answer of the script service (26 fields, ";"-separated).
std::string searchSimbadAnswer(const std::string& identifier) {
  std::vector<std::string> f(26, "~");
  f[0] = identifier;
  f[1] = "G";
  f[2] = "G";
  f[3] = "Galaxy";
  for (int k = 6; k < 16; ++k) f[k] = std::to_string(k) + ".5";
  f[8] = "10.68470833";
  f[9] = "+41.26875000";
  f[23] = identifier + "\n";
  f[25] = "~\n";
  std::string line;
  for (int k = 0; k < 26; ++k) line += (k ? ";" : "") + f[k];
  return "C.D.S.  -  SIMBAD4\n\n" + kSearchMarker + line;
}

// How the look-up answers "moon": at once with nothing known or with one object, or only once the test lets it
// (when the local rows are on the screen) with an error status, with nothing known or with
// one object of its own.
enum class MoonAnswer { NothingAtOnce, ObjectAtOnce, ErrorWhenLet, NothingWhenLet, ObjectWhenLet };

const std::string kNothingKnown = "C.D.S.  -  SIMBAD4\n\n::error::::\n\n[3] Identifier not found\n";

// The shared search over the bundle, its online look-up answered here: a known object for
// "Mars", a failure for "Venus", "moon" as moonAnswer_ says, nothing for anything else,
// after `delay` seconds.
class SearchPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/simbad/sim-script", [this](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::duration<double>(delay_));
      const std::string script = req.get_param_value("script");
      if (script.find("query id moon") != std::string::npos) {
        MoonAnswer answer;
        std::shared_future<void> let;
        {
          std::lock_guard<std::mutex> lock(moonMutex_);
          answer = moonAnswer_;
          let = moonLet_;
        }
        if (answer != MoonAnswer::NothingAtOnce && answer != MoonAnswer::ObjectAtOnce)
          let.wait_for(std::chrono::seconds(120));
        if (answer == MoonAnswer::ErrorWhenLet)
          res.status = 500;
        else if (answer == MoonAnswer::ObjectWhenLet || answer == MoonAnswer::ObjectAtOnce)
          res.set_content(searchSimbadAnswer("Moon Cloud"), "text/plain");
        else
          res.set_content(kNothingKnown, "text/plain");
        return;
      }
      if (script.find("query id Mars") != std::string::npos)
        res.set_content(searchSimbadAnswer("Mars nebula"), "text/plain");
      else if (script.find("query id Venus") != std::string::npos)
        res.status = 500;
      else
        res.set_content(kNothingKnown, "text/plain");
    });
    server_.start();
    ::setenv("VELMORA_SIMBAD_SERVER", server_.base().c_str(), 1);
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
  }
  void search(CatalogSearchListView& page, const std::string& text) {
    page.startSearching(text);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
    RunLoop::main().runFor(0);
  }
  // The section headers' legends and the rows' texts, as the table shows them.
  std::vector<std::string> shown(CatalogSearchListView& page) {
    std::vector<std::string> out;
    ui::TableView& table = *page.tableView();
    for (int s = 0; s < page.numberOfSectionsInTableView(table); ++s) {
      auto header = std::dynamic_pointer_cast<CatalogSectionHeader>(page.viewForHeaderInSection(table, s));
      out.push_back("[" + (header ? header->legend() : std::string("?")) + "]");
      for (int r = 0; r < page.numberOfRowsInSection(table, s) && r < 1; ++r) {
        auto cell = std::dynamic_pointer_cast<CatalogSearchCell>(page.cellForRowAtIndexPath(table, {s, r}));
        out.push_back(cell ? cell->label()->text() : "?");
      }
    }
    return out;
  }

  void TearDown() override { letMoonAnswer(); }  // no handler is left waiting

  // The next "moon" look-up answers so, once letMoonAnswer is called when it waits for that.
  void answerMoon(MoonAnswer answer) {
    std::lock_guard<std::mutex> lock(moonMutex_);
    moonAnswer_ = answer;
    moonPromise_ = std::promise<void>();
    moonLet_ = moonPromise_.get_future().share();
    moonLetDone_ = false;
  }
  void letMoonAnswer() {
    std::lock_guard<std::mutex> lock(moonMutex_);
    if (!moonLetDone_) moonPromise_.set_value();
    moonLetDone_ = true;
  }

  velmora::testing::TemporaryHome home_{"search"};
  velmora::testing::LoopbackHttpServer server_;
  double delay_ = 0;
  std::mutex moonMutex_;
  MoonAnswer moonAnswer_ = MoonAnswer::NothingAtOnce;
  std::promise<void> moonPromise_;
  std::shared_future<void> moonLet_;
  bool moonLetDone_ = true;
};

// Where each row of the search page stands in its window (screen points), by its text.
std::map<std::string, ui::Rect> rowPlaces(CatalogSearchListView& page) {
  std::map<std::string, ui::Rect> out;
  ui::TableView& table = *page.tableView();
  table.layoutIfNeeded();
  for (int s = 0; s < table.numberOfSections(); ++s)
    for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
      auto cell = std::dynamic_pointer_cast<CatalogSearchCell>(page.cellForRowAtIndexPath(table, {s, r}));
      if (cell) out[cell->label()->text()] = table.convertRectTo(table.rectForRowAtIndexPath({s, r}), nullptr);
    }
  return out;
}

// Whether anything moves a view in `view`'s subtree or above it: a moving view takes no touch.
bool movesUnder(const ui::View& view) {
  std::function<bool(const ui::View&)> inside = [&](const ui::View& v) {
    if (v.hasAnimations()) return true;
    return std::any_of(v.subviews().begin(), v.subviews().end(), [&](const auto& s) { return inside(*s); });
  };
  if (inside(view)) return true;
  for (const ui::View* v = view.superview(); v; v = v->superview())
    if (v->hasAnimations()) return true;
  return false;
}

// What a touch at `point` (screen points) lands on, from the view up to its window, each
// view by its type: said when a click chose nothing.
std::string underThePointer(ui::Point point) {
  std::vector<ui::Window*> windows = ui::Application::shared().windows();
  std::stable_sort(windows.begin(), windows.end(),
                   [](ui::Window* a, ui::Window* b) { return a->windowLevel() < b->windowLevel(); });
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
    if ((*w)->isHidden()) continue;
    ui::View* hit = (*w)->hitTest((*w)->convertFromScreen(point), nullptr);
    if (!hit) continue;
    std::string chain;
    for (ui::View* v = hit; v; v = v->superview()) {
      int status = 0;
      char* name = abi::__cxa_demangle(typeid(*v).name(), nullptr, nullptr, &status);
      chain += (chain.empty() ? "" : " < ") + std::string(name && status == 0 ? name : typeid(*v).name());
      std::free(name);
    }
    return chain;
  }
  return "nothing";
}

}  // namespace

TEST_F(SearchPageTest, ListsTheSectionsInOrderAndNothingFoundOnlyOnceAnswered) {
  auto page = std::make_shared<CatalogSearchListView>();
  page->view();
  EXPECT_EQ(page->tableView()->numberOfSections(), 0);  // before any search

  search(*page, "Mars");
  std::vector<std::string> sections;
  for (const std::string& line : shown(*page))
    if (line.front() == '[') sections.push_back(line);
  ASSERT_GE(sections.size(), 3u);
  EXPECT_EQ(sections.back(), "[" + localized("Web") + "]") << "the online answer joins below";
  const auto planets = std::find(sections.begin(), sections.end(), "[" + localized("Planets") + "]");
  const auto stars = std::find(sections.begin(), sections.end(), "[" + localized("Stars") + "]");
  ASSERT_NE(planets, sections.end());
  ASSERT_NE(stars, sections.end());
  EXPECT_LT(planets, stars);
  EXPECT_TRUE(page->hasSearchedOnce());

  // A failing look-up leaves the local sections alone.
  search(*page, "Venus");
  std::vector<std::string> local = shown(*page);
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(local[0], "[" + localized("Planets") + "]");
  EXPECT_EQ(std::find(local.begin(), local.end(), "[" + localized("Web") + "]"), local.end());

  // Nonsense: nothing shows until the look-up has answered too, then one row says so.
  delay_ = 0.5;
  page->startSearching("qzxjvw");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page->activityIndicator()->isAnimating(); }, 30.0));
  EXPECT_EQ(page->tableView()->numberOfSections(), 0);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
  RunLoop::main().runFor(0);
  EXPECT_EQ(shown(*page), (std::vector<std::string>{"[]", localized("No items found.")}));
  EXPECT_FALSE(page->activityIndicator()->isAnimating());
}

// A look-up that fails (an error status, or no service at the address) is said once, in
// a line below the results of that search; a look-up that answers, even with nothing
// known, says nothing, and a new search clears the line while it runs.
TEST_F(SearchPageTest, AFailedOnlineLookUpIsSaidBelowItsResults) {
  auto page = std::make_shared<CatalogSearchListView>();
  page->view();
  const ui::Label& line = *page->onlineFailureLabel();
  struct Case {
    const char* text;
    bool outOfReach;
    bool said;
  } cases[] = {
      {"Venus", false, true},    // the service answers with an error status
      {"Mars", false, false},    // found
      {"qzxjvw", false, false},  // known to nobody: an answer, not a failure
      {"Mars", true, true},      // nothing listens at the service's address
      {"Mars", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.outOfReach ? " out of reach" : ""));
    if (c.outOfReach) {
      std::string address;
      {
        velmora::testing::LoopbackHttpServer gone;
        gone.start();
        address = gone.base();
      }  // stopped: the port is closed
      ::setenv("VELMORA_SIMBAD_SERVER", address.c_str(), 1);
    } else {
      ::setenv("VELMORA_SIMBAD_SERVER", server_.base().c_str(), 1);
    }
    page->startSearching(c.text);
    EXPECT_TRUE(line.isHidden()) << "not while the search runs";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
    RunLoop::main().runFor(0);
    EXPECT_EQ(!line.isHidden(), c.said);
    if (c.said) {
      EXPECT_EQ(line.text(), localized("The online look-up (SIMBAD) failed: only the catalogues on this computer "
                                       "were searched."));
      ui::TableView& table = *page->tableView();
      table.layoutIfNeeded();
      ASSERT_GT(table.numberOfSections(), 0);
      const ui::Rect rows = table.convertRectTo(table.rectForSection(table.numberOfSections() - 1), page->view().get());
      EXPECT_GE(line.convertRectTo(line.bounds(), page->view().get()).y(), rows.maxY()) << "the line below the rows";
      const std::vector<std::string> shownRows = shown(*page);
      EXPECT_EQ(std::count(shownRows.begin(), shownRows.end(), "[" + localized("Web") + "]"), 0);
    }
    EXPECT_EQ(page->tableView()->frame().y(), 0) << "the rows never give way to the line";
  }
}

// Rows, once shown, stay where they are whatever the online look-up does and whenever it
// answers, so that a click aimed at a row opens that row's object: a failure note comes
// below the last row, the look-up's own rows join below the local ones. On both devices.
TEST_F(SearchPageTest, RowsStayUnderThePointerWhateverTheLookUpAnswers) {
  auto& recents = FavoritesCatalog::sharedCatalog().recentObjects();
  const std::size_t recentsBefore = recents.size();
  std::vector<std::string> opened;  // the kinds of the object pages asked for
  setObjectDetailPageMaker([&opened](const std::string& kind, std::uint32_t) {
    opened.push_back(kind);
    return nullptr;  // the list stays for the next case
  });
  struct Restore {
    std::size_t recentsBefore;
    ~Restore() {
      setObjectDetailPageMaker({});
      FavoritesCatalog& favorites = FavoritesCatalog::sharedCatalog();
      while (favorites.recentObjects().size() > recentsBefore) favorites.deleteObjectFromRecent(0);
    }
  } restore{recentsBefore};
  const auto searchDone = [] { return !CatalogSearch::sharedCatalog().isSearching(); };
  double t = 100;

  for (ui::UserInterfaceIdiom idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
    SCOPED_TRACE(idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone");
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    std::shared_ptr<Menu> menu;
    SearchBar* bar = nullptr;
    CatalogSearchListView* shownPage = nullptr;
    if (idiom == ui::UserInterfaceIdiom::Pad) {
      auto pad = std::make_shared<CatalogsMenuIPad>();
      window->addSubview(pad->view());
      pad->layoutSubviews();
      bar = pad->searchBar().get();
      shownPage = pad->catalogSearchListView().get();
      menu = pad;
    } else {
      auto phone = std::make_shared<CatalogsMenuIPhone>();
      window->addSubview(phone->view());
      phone->layoutSubviews();
      bar = phone->searchBar().get();
      shownPage = phone->catalogSearchListView().get();
      menu = phone;
    }
    ASSERT_TRUE(bar && shownPage);
    bar->magnifierButtonPressed();
    CatalogSearchListView& page = *shownPage;
    // The page open and still, as the user sees it before aiming at a row.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.view()->window() && !movesUnder(*page.view()); }, 120.0))
        << "the search page never came to rest";

    // Where the local rows stand when the look-up answers at once with nothing.
    ::setenv("VELMORA_SIMBAD_SERVER", server_.base().c_str(), 1);
    answerMoon(MoonAnswer::NothingAtOnce);
    page.startSearching("moon");
    ASSERT_TRUE(RunLoop::main().runUntil(searchDone, 120.0));
    RunLoop::main().runFor(0);
    const std::map<std::string, ui::Rect> local = rowPlaces(page);
    ASSERT_TRUE(local.count("Moon")) << "the Moon is found on this computer";
    ASSERT_GE(local.size(), 2u);
    double lastLocalRow = 0;
    for (const auto& [text, frame] : local) lastLocalRow = std::max(lastLocalRow, frame.maxY());

    struct Case {
      const char* what;
      MoonAnswer answer;
      bool outOfReach;     // nothing listens at the service's address
      bool failureSaid;    // the failure note shows
      const char* webRow;  // the look-up's own row, or nullptr
    } cases[] = {
        {"fails once the rows are shown", MoonAnswer::ErrorWhenLet, false, true, nullptr},
        {"out of reach", MoonAnswer::NothingAtOnce, true, true, nullptr},
        {"answers late, knowing nothing", MoonAnswer::NothingWhenLet, false, false, nullptr},
        {"answers late with a row", MoonAnswer::ObjectWhenLet, false, false, "Moon Cloud"},
        {"answers at once with a row, before the local scan ends", MoonAnswer::ObjectAtOnce, false, false,
         "Moon Cloud"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::string address = server_.base();
      if (c.outOfReach) {
        velmora::testing::LoopbackHttpServer gone;
        gone.start();
        address = gone.base();
      }  // stopped: the port is closed
      ::setenv("VELMORA_SIMBAD_SERVER", address.c_str(), 1);
      answerMoon(c.answer);
      page.startSearching("moon");
      const bool waits = c.answer != MoonAnswer::NothingAtOnce && c.answer != MoonAnswer::ObjectAtOnce;
      if (waits) {
        // Every local row on the screen, the look-up still waiting: the user aims at one.
        const auto sameRows = [&](const std::map<std::string, ui::Rect>& shown) {
          return shown.size() == local.size() &&
                 std::equal(shown.begin(), shown.end(), local.begin(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
        };
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return sameRows(rowPlaces(page)); }, 120.0));
        ASSERT_TRUE(CatalogSearch::sharedCatalog().isSearching());
        EXPECT_EQ(rowPlaces(page), local) << "before the answer, the rows stand as when nothing is awaited";
        letMoonAnswer();
      }
      ASSERT_TRUE(RunLoop::main().runUntil(searchDone, 120.0));
      RunLoop::main().runFor(0);
      const std::map<std::string, ui::Rect> after = rowPlaces(page);
      for (const auto& [text, frame] : local) {
        ASSERT_TRUE(after.count(text)) << text;
        EXPECT_EQ(after.at(text), frame) << text << " moved from y " << frame.y() << " to y " << after.at(text).y();
      }
      EXPECT_EQ(after.size(), local.size() + (c.webRow ? 1 : 0));
      if (c.webRow) {
        ASSERT_TRUE(after.count(c.webRow));
        EXPECT_GE(after.at(c.webRow).y(), lastLocalRow) << "the look-up's row joins below";
      }
      const ui::Label& note = *page.onlineFailureLabel();
      EXPECT_EQ(!note.isHidden(), c.failureSaid);
      if (c.failureSaid) {
        EXPECT_EQ(note.text(), localized("The online look-up (SIMBAD) failed: only the catalogues on this computer "
                                         "were searched."));
        const ui::Rect noteFrame = note.convertRectTo(note.bounds(), nullptr);
        EXPECT_GE(noteFrame.y(), lastLocalRow) << "the note below the last row";
        EXPECT_GT(noteFrame.height(), 0);
      }

      // A click where the Moon's row stood before the answer opens the Moon.
      FavoritesCatalog& favorites = FavoritesCatalog::sharedCatalog();
      while (favorites.recentObjects().size() > recentsBefore) favorites.deleteObjectFromRecent(0);
      opened.clear();
      const ui::Point aim{local.at("Moon").midX(), local.at("Moon").midY()};
      const std::string aimedAt = underThePointer(aim) + (movesUnder(*page.view()) ? ", the page moving" : "");
      auto& app = ui::Application::shared();
      app.sendTouches({{1, ui::TouchPhase::Began, aim}}, t);
      app.sendTouches({{1, ui::TouchPhase::Ended, aim}}, t + 0.08);
      t += 10;
      RunLoop::main().runFor(0);
      EXPECT_EQ(opened, std::vector<std::string>{"P"}) << "one click, a planet's page; it landed on " << aimedAt;
      EXPECT_GT(recents.size(), recentsBefore) << "the click chose nothing";
      if (recents.size() > recentsBefore) EXPECT_EQ(recents.front()["name"].toString(), "Moon");
    }
    menu->view()->removeFromSuperview();
  }
}

TEST_F(SearchPageTest, FilesTheChosenResultByItsKind) {
  auto page = std::make_shared<CatalogSearchListView>();
  auto& recents = FavoritesCatalog::sharedCatalog().recentObjects();
  struct Case {
    Value entry;
    const char* name;  // filed name; nullptr: nothing filed
    std::int64_t index;
  };
  const Case cases[] = {
      {Value(Value::Dictionary{{"objectKind", Value("P")},
                               {"index", Value(std::int64_t(5))},
                               {"name", Value("Mars")},
                               {"locName", Value("Mars (local)")}}),
       "Mars (local)", 5},
      {Value(Value::Dictionary{{"objectKind", Value("C")},
                               {"index", Value(std::int64_t(0))},
                               {"id", Value(std::int64_t(42))},
                               {"name", Value("Orion")}}),
       "Orion", 42},
      {Value(Value::Dictionary{{"objectKind", Value("Met")}, {"index", Value(std::int64_t(1))}, {"name", Value("x")}}),
       nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::size_t before = recents.size();
    page->objectHasBeenSelected(c.entry);
    if (!c.name) {
      EXPECT_EQ(recents.size(), before);
      continue;
    }
    EXPECT_EQ(recents.front()["name"].string(), c.name);
    EXPECT_EQ(recents.front()["index"].toInteger(), c.index);
  }

  // A deep-sky result without a name is filed under its catalogue number, the fonts kept.
  Value ngc(Value::Dictionary{{"objectKind", Value("D")},
                              {"index", Value(std::int64_t(224))},
                              {"name", Value("")},
                              {"prefix", Value("NGC")},
                              {"componentLetter", Value("A")}});
  page->objectHasBeenSelected(ngc);
  const Value& filed = recents.front();
  const std::string name = filed["name"].string();
  EXPECT_EQ(name.rfind("NGC", 0), 0u) << name;
  EXPECT_NE(name.find("224"), std::string::npos) << name;
  EXPECT_EQ(name.back(), 'A');
  const Value& archived = filed["attributedName"];
  EXPECT_EQ(archived["string"].string(), name);
  ASSERT_GE(archived["runs"].size(), 2u);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  EXPECT_EQ(archived["runs"][0]["size"].toDouble(), proxy.catalogListInfoFontAttributes().font->size);
  EXPECT_EQ(archived["runs"][1]["size"].toDouble(), proxy.catalogListFontAttributes().font->size);
}

TEST_F(SearchPageTest, SearchesATrimmedTextSafely) {
  struct Case {
    std::string typed;
    std::optional<std::string> searched;
  };
  const Case cases[] = {
      {"  Ve\x01ga\n ", "Vega"},
      {"V\xC3\xA9ga", "V\xC3\xA9ga"},  // accents stay
      {"M\xFF"
       "31",
       "M31"},  // a broken byte goes
      {"\x01\x02  ", std::nullopt},
      {std::string(10000, 'a'), std::string(CatalogSearchListView::kMaximumSearchLength, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogSearchListView::searchText(c.typed), c.searched) << c.typed.size();

  auto page = std::make_shared<CatalogSearchListView>();
  page->view();
  velmora::testing::LogCapture log;
  search(*page, std::string(10000, 'x') + "\x07");
  EXPECT_TRUE(log.contains("search text trimmed"));
  EXPECT_TRUE(page->hasSearchedOnce());
}

TEST_F(SearchPageTest, TheBarOpensSearchesAndGoesBackWithItsDeleteButton) {
  auto menu = std::make_shared<CatalogsMenuIPhone>();
  menu->view();
  menu->layoutSubviews();
  auto root = menu->displayedViewContent();
  SearchBar& bar = *menu->searchBar();
  EXPECT_FALSE(bar.isHidden());
  EXPECT_TRUE(bar.isClosed());
  bar.magnifierButtonPressed();
  EXPECT_FALSE(bar.isClosed());
  RunLoop::main().runFor(0.6);
  ASSERT_EQ(menu->displayedViewContent(), menu->catalogSearchListView());
  EXPECT_LT(menu->menuTitle()->frame().x(), 0);  // moved out of the open bar's way

  bar.searchedText()->setText("Mars");
  bar.textFieldShouldReturn(*bar.searchedText());  // the keyboard's search key
  EXPECT_TRUE(bar.isClosed());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
  RunLoop::main().runFor(0.5);
  EXPECT_GT(menu->catalogSearchListView()->tableView()->numberOfSections(), 0);
  EXPECT_EQ(menu->displayedViewContent(), menu->catalogSearchListView());

  // Open again with text: the first delete empties the field, the second closes and goes back.
  bar.magnifierButtonPressed();
  RunLoop::main().runFor(0.5);
  bar.searchedText()->setText("Ve");
  bar.deleteButtonPressed();
  EXPECT_TRUE(bar.searchedText()->text().empty());
  EXPECT_FALSE(bar.isClosed());
  bar.deleteButtonPressed();
  EXPECT_TRUE(bar.isClosed());
  RunLoop::main().runFor(0.6);
  EXPECT_EQ(menu->displayedViewContent(), root);
  EXPECT_EQ(menu->menuTitle()->alpha(), 1);
  EXPECT_GT(menu->menuTitle()->frame().x(), 0);
}

// On a computer, letters typed while the catalogue shows its search bar go into it, even
// after a search closed it: the bar opens and the name starts anew (no key acts on the
// window meanwhile). Esc closes the open bar, back on the page the search began from.
TEST_F(SearchPageTest, LettersTypedWhileTheBarIsShownSearchAndEscBacksOut) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto menu = std::make_shared<CatalogsMenuIPhone>();
  window->addSubview(menu->view());
  menu->layoutSubviews();
  auto root = menu->displayedViewContent();
  SearchBar& bar = *menu->searchBar();
  auto& app = ui::Application::shared();
  ASSERT_TRUE(bar.isClosed());
  EXPECT_TRUE(app.takesTyping()) << "the bar is shown: the keys are text";
  EXPECT_FALSE(app.isEditingText());
  ASSERT_TRUE(app.typeText("Mar"));
  EXPECT_FALSE(bar.isClosed());
  EXPECT_EQ(bar.text(), "Mar");
  ASSERT_TRUE(app.typeText("s"));
  EXPECT_EQ(bar.text(), "Mars");
  RunLoop::main().runFor(0.6);
  EXPECT_EQ(menu->displayedViewContent(), menu->catalogSearchListView());
  app.pressKey(ui::KeyboardKey::Return);  // searches and closes the bar
  EXPECT_TRUE(bar.isClosed());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
  RunLoop::main().runFor(0.6);
  // After the search, another name: the bar opens again on a new text.
  ASSERT_TRUE(app.typeText("Saturn"));
  EXPECT_FALSE(bar.isClosed());
  EXPECT_EQ(bar.text(), "Saturn");
  RunLoop::main().runFor(0.6);
  // Esc: editing ends (the window host's first answer), then the bar closes, back on the
  // page the search began from.
  app.pressKey(ui::KeyboardKey::Escape);
  EXPECT_FALSE(app.isEditingText());
  EXPECT_TRUE(menu->goBack());
  EXPECT_TRUE(bar.isClosed());
  RunLoop::main().runFor(0.6);
  EXPECT_EQ(menu->displayedViewContent(), root);
  EXPECT_FALSE(menu->goBack()) << "at the root page: the menu itself closes next";
  menu->view()->removeFromSuperview();
  EXPECT_FALSE(app.takesTyping());
}

TEST_F(SearchPageTest, ASearchOutlivingItsMenuCallsNothing) {
  delay_ = 0.5;
  {
    auto menu = std::make_shared<CatalogsMenuIPhone>();
    menu->view();
    menu->catalogSearchListView()->startSearching("Mars");
    EXPECT_EQ(CatalogSearch::sharedCatalog().delegate(), menu->catalogSearchListView().get());
  }
  EXPECT_EQ(CatalogSearch::sharedCatalog().delegate(), nullptr);
  // The search runs to its end with nobody to tell (a call would reach freed memory).
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
  RunLoop::main().runFor(0.1);
}

TEST_F(SearchPageTest, ASearchRequestOpensTheMenuOnItsResults) {
  auto manager = std::make_shared<MenuManager>();
  manager->view();
  registerCatalogBrowser(*manager);
  NotificationCenter::defaultCenter().post(kCatalogSearchRequested, nullptr,
                                           Value(Value::Dictionary{{"text", Value("Mars")}}));
  auto* menu = dynamic_cast<CatalogsMenuIPhone*>(manager->menuContainer().menu());
  ASSERT_TRUE(menu);
  EXPECT_EQ(manager->menuContainer().displayedTag(), MenuManager::kFindIconTag);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
  RunLoop::main().runFor(0.6);
  EXPECT_EQ(menu->displayedViewContent(), menu->catalogSearchListView());
  EXPECT_TRUE(menu->searchBar()->isClosed());
  EXPECT_GE(menu->catalogSearchListView()->tableView()->numberOfSections(), 3);
  manager->menuContainer().removeMenu(false);
}

// A search asked for by the program (--search) opens the menu on a page that may come into
// view after its look-up failed, a failure that comes at once: once shown, the page says so
// below its results all the same. On both devices; a look-up that answers says nothing.
TEST_F(SearchPageTest, ASearchRequestSaysItsFailedLookUpWheneverThePageComes) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    const char* text;
    bool failureSaid;
  } cases[] = {
      {ui::UserInterfaceIdiom::Pad, "Venus", true},  // the service answers with an error status
      {ui::UserInterfaceIdiom::Pad, "Mars", false},  // found
      {ui::UserInterfaceIdiom::Phone, "Venus", true},
      {ui::UserInterfaceIdiom::Phone, "Mars", false},
  };
  for (const Case& c : cases) {
    const bool pad = c.idiom == ui::UserInterfaceIdiom::Pad;
    SCOPED_TRACE(std::string(pad ? "tablet, " : "phone, ") + c.text);
    ui::Screen::main().configure(c.idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    auto manager = std::make_shared<MenuManager>();
    manager->view();
    registerCatalogBrowser(*manager);
    NotificationCenter::defaultCenter().post(kCatalogSearchRequested, nullptr,
                                             Value(Value::Dictionary{{"text", Value(c.text)}}));
    std::shared_ptr<CatalogSearchListView> page;
    std::function<bool()> pageShown;
    if (pad) {
      auto* menu = dynamic_cast<CatalogsMenuIPad*>(manager->menuContainer().menu());
      ASSERT_TRUE(menu);
      page = menu->catalogSearchListView();
      pageShown = [menu, page] { return menu->listViewContent() == page && page->isViewLoaded(); };
    } else {
      auto* menu = dynamic_cast<CatalogsMenuIPhone*>(manager->menuContainer().menu());
      ASSERT_TRUE(menu);
      page = menu->catalogSearchListView();
      pageShown = [menu, page] { return menu->displayedViewContent() == page && page->isViewLoaded(); };
    }
    ASSERT_TRUE(page);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return !CatalogSearch::sharedCatalog().isSearching() && page->hasSearchedOnce() && pageShown(); }, 120.0))
        << "the search never ended on its page";
    RunLoop::main().runFor(0);
    const ui::Label& note = *page->onlineFailureLabel();
    EXPECT_EQ(!note.isHidden(), c.failureSaid);
    if (c.failureSaid) {
      ui::TableView& table = *page->tableView();
      table.layoutIfNeeded();
      ASSERT_GT(table.numberOfSections(), 0);
      const ui::Rect rows = table.convertRectTo(table.rectForSection(table.numberOfSections() - 1), page->view().get());
      const ui::Rect noteFrame = note.convertRectTo(note.bounds(), page->view().get());
      EXPECT_GE(noteFrame.y(), rows.maxY()) << "the note below the rows";
      EXPECT_GT(noteFrame.height(), 0);
    }
    manager->menuContainer().removeMenu(false);
  }
}

// The field reopened over the results of its last text: that text is selected, so typing
// replaces it (not "M31Kochab"); the results shown are always those of the field's text:
// a changed or emptied field takes the old ones away.
TEST_F(SearchPageTest, AReopenedFieldIsReplacedByTypingAndTheResultsFollowIt) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto menu = std::make_shared<CatalogsMenuIPhone>();
  window->addSubview(menu->view());
  menu->layoutSubviews();
  SearchBar& bar = *menu->searchBar();
  CatalogSearchListView& page = *menu->catalogSearchListView();
  const auto searchTyped = [&](const std::string& typed) {
    ASSERT_TRUE(ui::Application::shared().typeText(typed));
    ASSERT_TRUE(ui::Application::shared().typeText("\n"));  // the keyboard's search key
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
    RunLoop::main().runFor(0.6);
  };
  bar.magnifierButtonPressed();
  RunLoop::main().runFor(0.6);
  ASSERT_TRUE(bar.searchedText()->isEditing());
  searchTyped("M31");
  EXPECT_GT(page.tableView()->numberOfSections(), 0);
  EXPECT_EQ(page.searchedText(), std::optional<std::string>("M31"));

  bar.magnifierButtonPressed();
  RunLoop::main().runFor(0.6);
  ASSERT_TRUE(bar.searchedText()->isEditing());
  EXPECT_EQ(bar.text(), "M31");
  EXPECT_TRUE(bar.searchedText()->isAllSelected());
  ASSERT_TRUE(ui::Application::shared().typeText("K"));
  EXPECT_EQ(bar.text(), "K");
  // The field no longer says M31: its results are gone, the list says how to search.
  EXPECT_EQ(shown(page), (std::vector<std::string>{"[]", localized("Press Return to search.")}));
  searchTyped("ochab");
  EXPECT_EQ(bar.text(), "Kochab");
  EXPECT_EQ(page.searchedText(), std::optional<std::string>("Kochab"));
  EXPECT_GT(page.tableView()->numberOfSections(), 0);

  // Reopened and emptied (a backspace over the selected text, then the search key): no
  // results stay under the empty field.
  bar.magnifierButtonPressed();
  RunLoop::main().runFor(0.6);
  ASSERT_TRUE(ui::Application::shared().pressKey(ui::KeyboardKey::Backspace));
  EXPECT_EQ(bar.text(), "");
  EXPECT_EQ(page.tableView()->numberOfSections(), 0);
  ASSERT_TRUE(ui::Application::shared().typeText("\n"));
  RunLoop::main().runFor(0.6);
  EXPECT_EQ(page.tableView()->numberOfSections(), 0);
}

// The search runs on Return only: while a typed name waits for it, the list says so
// rather than staying blank, on both devices; the results of a search replace the hint,
// and an emptied field shows nothing at all.
TEST_F(SearchPageTest, ATypedNameNotYetSearchedShowsHowToSearch) {
  const std::vector<std::string> hint{"[]", localized("Press Return to search.")};
  for (ui::UserInterfaceIdiom idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
    SCOPED_TRACE(idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone");
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::Portrait, 1);
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    std::shared_ptr<Menu> menu;
    SearchBar* bar = nullptr;
    CatalogSearchListView* page = nullptr;
    if (idiom == ui::UserInterfaceIdiom::Pad) {
      auto pad = std::make_shared<CatalogsMenuIPad>();
      window->addSubview(pad->view());
      pad->layoutSubviews();
      bar = pad->searchBar().get();
      page = pad->catalogSearchListView().get();
      menu = pad;
    } else {
      auto phone = std::make_shared<CatalogsMenuIPhone>();
      window->addSubview(phone->view());
      phone->layoutSubviews();
      bar = phone->searchBar().get();
      page = phone->catalogSearchListView().get();
      menu = phone;
    }
    ASSERT_TRUE(bar && page);
    auto& app = ui::Application::shared();
    ASSERT_TRUE(app.typeText("Mar"));
    RunLoop::main().runFor(0.6);
    ASSERT_EQ(bar->text(), "Mar");
    EXPECT_FALSE(CatalogSearch::sharedCatalog().isSearching()) << "typing alone searches nothing";
    EXPECT_EQ(shown(*page), hint);
    ASSERT_TRUE(app.typeText("s"));
    EXPECT_EQ(shown(*page), hint);

    app.pressKey(ui::KeyboardKey::Return);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !CatalogSearch::sharedCatalog().isSearching(); }, 120.0));
    RunLoop::main().runFor(0.6);
    const std::vector<std::string> found = shown(*page);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(std::count(found.begin(), found.end(), hint[1]), 0);

    // Another name: the old results go, the hint is back until Return.
    ASSERT_TRUE(app.typeText("Saturn"));
    EXPECT_EQ(shown(*page), hint);
    // Emptied: nothing to search, nothing to say.
    bar->deleteButtonPressed();
    EXPECT_EQ(page->tableView()->numberOfSections(), 0);
    // A name typed, then the bar put away with Esc: there is no Return to press any more.
    ASSERT_TRUE(app.typeText("Vega"));
    EXPECT_EQ(shown(*page), hint);
    app.pressKey(ui::KeyboardKey::Escape);  // the editing ends
    EXPECT_TRUE(menu->goBack());            // the bar closes
    RunLoop::main().runFor(0.6);
    EXPECT_TRUE(bar->isClosed());
    EXPECT_TRUE(shown(*page).empty()) << "the hint stayed after the bar was put away";
    EXPECT_EQ(page->tableView()->numberOfSections(), 0);
    menu->view()->removeFromSuperview();
  }
}
