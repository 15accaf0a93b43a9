#pragma once
// The search results page of the catalogue menus: it starts the shared name search and
// lists what it finds, one section per kind ("Planets", "Constellations", "Stars", "Deep
// sky", "Comets", "Asteroids", then "Web" when the online look-up answered), growing
// while the search runs; once a search has ended with nothing found, one row "No items
// found." under an empty header (not while a search runs, even after an earlier one).
// A row, once shown, stays where it is until the user scrolls, so that a click aimed at
// it lands on it: the list only grows at its end. The online answer, which may come
// before, during or after the local scan, joins below the local sections once the scan
// has ended, and the failure note stands below the last row.
// While the field holds a text not yet searched (the search runs on Return), the list
// shows one row "Press Return to search." instead of staying blank; the row goes with
// the search bar.
// A search whose online look-up failed says so once, in a line below its results.
// A chosen result files its recent entry and opens its object page.
//
//   startSearching(text)     searches for the text, stripped of control characters and of
//                            the spaces round it and cut to kMaximumSearchLength characters
//                            (logged when it had to be); an empty text searches nothing
//                            and empties the list
//   searchFieldChanged       the list keeps only results of the field's own text
//   objectHasBeenSelected    the recent entry by kind (a deep-sky object without a name is
//                            filed under its catalogue number, with the attributed name kept
//                            as runs of text and font); other kinds are ignored
//   CatalogSearchCell        a result row: its "name" in the list font
// The page is the search's delegate from its creation and stops being it when it goes,
// so a search still running calls nothing once the page is gone. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogsMenuContent.h"
#include "catalogues/CatalogSearch.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Text.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace velmora {

class CatalogSearchCell : public ui::TableViewCell {
 public:
  static std::string reuseIdentifier();
  CatalogSearchCell();
  void setDataDictionary(const Value& entry);
  void layoutSubviews() override;
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};

class CatalogSearchListView : public CatalogsMenuContent,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public CatalogSearchDelegate {
 public:
  static constexpr std::size_t kMaximumSearchLength = 100;  // characters

  explicit CatalogSearchListView(CatalogSearch& search = CatalogSearch::sharedCatalog());
  ~CatalogSearchListView() override;

  std::string holographicImageName() const override { return "catalogueStarHoloIphone.png"; }
  // The text searched for `typed`, or nothing.
  static std::optional<std::string> searchText(const std::string& typed);
  void startSearching(const std::string& text);
  // The search field's text changed: results of another text than the field's go (an
  // emptied field shows none); a text not yet searched shows the Return hint.
  void searchFieldChanged(const std::string& text);
  // The search bar was put away without a search (Esc, the magnifier): there is no Return
  // to press any more, so the hint goes.
  void searchBarClosed();
  // The text the shown results were searched for; none when no results are shown.
  const std::optional<std::string>& searchedText() const { return searchedText_; }
  void stopSearching() {}
  void objectHasBeenSelected(const Value& entry);
  bool hasSearchedOnce() const { return hasSearchedOnce_; }
  // The name a deep-sky entry is shown and filed under.
  static graphics::AttributedString attributedDeepSkyName(const Value& entry);
  // An attributed name as property-list runs {string, runs: [{start, length, font, size}]}.
  static Value archivedAttributedName(const graphics::AttributedString& name);

  void catalogSearchIsNowSearching(const std::optional<std::string>& sectionName) override;
  void catalogSearchHasUpdated() override;
  void catalogSearchIsComplete() override;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void layoutSubviews() override;
  void swipesDetected();

  int numberOfSectionsInTableView(ui::TableView&) override;
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ActivityIndicator>& activityIndicator() const { return activityIndicator_; }
  // Below the last result (in the table's footer, above the room kept for the keyboard)
  // once a search has ended whose online look-up failed; hidden while a search runs and
  // after one whose look-up did not fail.
  const std::shared_ptr<ui::Label>& onlineFailureLabel() const { return onlineFailureLabel_; }

 private:
  const Value::Array& results() const { return search_.searchedResults(); }
  // The result section shown as table section `section`, or null: the local sections in
  // the search's order, then the online one once nothing more can join above it. Worked
  // out from the search's array at each call, since the search may add to it between
  // two reloads.
  const Value* shownSection(int section) const;
  int shownSectionCount() const;
  const Value* entryAt(ui::IndexPath path) const;
  bool showsSearchHint() const;
  bool showsNothingFound() const;
  void reload();
  void showOnlineFailure(bool shown);
  void clearResults();

  CatalogSearch& search_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<CatalogGradientBackground> gradient_;
  std::shared_ptr<ui::ActivityIndicator> activityIndicator_;
  std::shared_ptr<ui::Label> onlineFailureLabel_;
  std::shared_ptr<ui::View> footer_;  // the failure note, then the keyboard's room
  double keyboardRoom_ = 0;           // points kept free below the last row
  std::shared_ptr<ui::SwipeGestureRecognizer> swipe_;
  bool hasSearchedOnce_ = false;
  // The failure note is wanted: kept apart from the label, which a search that ends before
  // the page comes into view has not made yet.
  bool onlineFailureShown_ = false;
  std::optional<std::string> searchedText_;
  // The field's text while it is not the one searched; none once searched or emptied.
  std::optional<std::string> unsearchedText_;
};

}  // namespace velmora
