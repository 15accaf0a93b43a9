/*
 * Builds the "Tonight" page: two columns of menu labels that show and edit settings kept by the
 * settings manager. The left column pairs labels with expandable option lists, the right one holds
 * on/off labels made from a table. Every press writes its setting at once, so there is no
 * confirming step. Creating the layout first clears the old one, then fills the columns from the
 * stored settings and sets the frames. At most one option list is open at a time, tracked by a raw
 * pointer to the list and one to its column, which must be reset whenever the layout is torn down.
 */
#include "browser/BestObjectsFiltersModalView.h"

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// Both pointers refer to string literals, which live for the whole process, so label actions and
// the page's toggle records can keep them without copying.
struct TonightKind {
  const char* text;  // localisation key
  const char* key;
};

// The right column, top to bottom.
constexpr TonightKind kTonightKinds[] = {
    {"Stars", "Tonight_showsStars"},
    {"Planets", "Tonight_showsPlanets"},
    {"Constellations", "Tonight_showsConstellations"},
    {"Galaxies", "Tonight_showsGalaxies"},
    {"Nebulae", "Tonight_showsNebulae"},
    {"Planetary nebulae", "Tonight_showsPlanetaryNebulae"},
    {"Open clusters", "Tonight_showsOpenClusters"},
    {"Globular clusters", "Tonight_showsGlobularClusters"},
    {"Meteors", "Tonight_showsMeteors"},
    {"Double stars", "Tonight_showsDoubleStars"},
};

// Kept apart from the table above because its label stands in the left column, between the option
// lists.
constexpr char kShowsCircumpolar[] = "Tonight_showsCircumpolar";

}  // namespace

// --- option lists ------------------------------------------------------------------------------

TonightSelectionList::TonightSelectionList(const char* key, std::vector<TonightOption> table, bool localizes)
    : key_(key), table_(std::move(table)) {
  const std::int64_t stored = settingsManager_.integerForKey(key_);
  bool marked = false;
  for (std::size_t i = 0; i < table_.size(); ++i) {
    auto label = std::make_shared<SelectionListLabel>(localizes ? localized(table_[i].text) : table_[i].text);
    // Rows are matched by value, not by position: in the observation times a stored 6 marks the
    // second row, "8pm – 6am", and a stored 1 the third.
    label->setSelected(table_[i].value == stored);
    marked = marked || table_[i].value == stored;
    label->addTarget([this, i](ui::Control&) { optionPressed(i); }, ui::kTouchDown);
    addItem(label);
    options_.push_back(std::move(label));
  }
  // With an unknown value, such as 7 for the observation times, no row is marked and the setting
  // stays as it is until a row is pressed.
  if (!marked) logLine("Tonight filters: %s holds %lld, which no option offers", key_, static_cast<long long>(stored));
}

// Looks a row up by the table's own text, not by the translated text on the label, so the result
// doesn't depend on the language. The list keeps ownership of the label; an unknown text gives
// null.
SelectionListLabel* TonightSelectionList::option(const std::string& text) const {
  for (std::size_t i = 0; i < table_.size(); ++i)
    if (text == table_[i].text) return options_[i].get();
  return nullptr;
}

// Clears every mark before setting one, so the rows behave as a single choice. What is stored is
// the row's value, not its index: pressing "8pm – 10pm", index 2, stores 1.
void TonightSelectionList::optionPressed(std::size_t index) {
  if (index >= options_.size()) return;
  for (const auto& o : options_) o->setSelected(false);
  options_[index]->setSelected(true);
  settingsManager_.setInteger(key_, table_[index].value);
}

OrderSelectionList::OrderSelectionList()
    : TonightSelectionList("Tonight_displayOrder", {{"Rise time", 0}, {"Set time", 1}, {"Magnitude", 2}, {"Best", 3}},
                           true) {}

ObservationMeansList::ObservationMeansList()
    : TonightSelectionList(
          "Tonight_observationMean",
          {{"Naked eye", 0}, {"Binoculars", 1}, {"Small telescope", 2}, {"Large telescope", 3}, {"Photo", 4}}, true) {}

// The hours read the same in every language: shown as written.
ObservationTimesList::ObservationTimesList()
    : TonightSelectionList("Tonight_observationTimes",
                           {{"Now", 0},
                            {"8pm – 6am", 6},
                            {"8pm – 10pm", 1},
                            {"10pm – 12am", 2},
                            {"12am – 2am", 3},
                            {"2am – 4am", 4},
                            {"4am – 6am", 5}},
                           false) {}

// --- the page ----------------------------------------------------------------------------------

BestObjectsFiltersModalView::BestObjectsFiltersModalView() { setTitle(localized("Tonight")); }

// The label actions hold a raw pointer to this page, so they are removed here in case a label
// outlives it.
BestObjectsFiltersModalView::~BestObjectsFiltersModalView() { clearLayout(); }

void BestObjectsFiltersModalView::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  root->setClipsToBounds(true);
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The root must be set before the layout is made: creating the layout adds to the view, and the
  // frame pass returns early while no view is loaded.
  setView(root);
  createLayout();
}

// Also runs before anything has been built, hence the null checks. Actions are detached first,
// while the labels can still be reached through the members.
void BestObjectsFiltersModalView::clearLayout() {
  // The labels' actions point back at this page.
  for (auto* label : {&orderLabel_, &circumpolarLabel_, &observationMeansLabel_, &observationTimesLabel_})
    if (*label) (*label)->removeAllTargets();
  for (KindToggle& k : kindLabels_) k.label->removeAllTargets();
  kindLabels_.clear();
  if (isViewLoaded()) {
    // A copy of the list, since removing a view from its parent changes the parent's own list
    // during the loop.
    auto subviews = view()->subviews();
    for (auto& v : subviews) v->removeFromSuperview();
  }
  leftScrollview_.reset();
  rightScrollview_.reset();
  centralSeparator_.reset();
  mainContainer_.reset();
  // Neither pointer owns its target. Left set, they would dangle once the column and the lists are
  // replaced, and the next press would use them.
  expandedItem_ = nullptr;
  columnWithExpandedItem_ = nullptr;
}

void BestObjectsFiltersModalView::createLayout() {
  clearLayout();
  mainContainer_ = std::make_shared<ui::View>(ui::Rect{});
  mainContainer_->setClipsToBounds(true);
  mainContainer_->setBackgroundColor(std::nullopt);
  view()->addSubview(mainContainer_);
  leftScrollview_ = std::make_shared<MenuColumnLayout>();
  leftScrollview_->setAlignment(2);
  rightScrollview_ = std::make_shared<MenuColumnLayout>();
  rightScrollview_->setAlignment(0);
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  centralSeparator_ = std::make_shared<ui::View>(ui::Rect{});
  centralSeparator_->setBackgroundColor(proxy.baseColor());
  mainContainer_->addSubview(leftScrollview_);
  mainContainer_->addSubview(rightScrollview_);
  // Added after both columns, so the line is drawn over them where they meet.
  mainContainer_->addSubview(centralSeparator_);
  addFirstItemSetTo(*leftScrollview_);
  addSecondItemSetTo(*rightScrollview_);
  layoutSubviews();
}

void BestObjectsFiltersModalView::addFirstItemSetTo(MenuColumnLayout& column) {
  SettingsManager& settings = SettingsManager::sharedManager();
  orderLabel_ = std::make_shared<StandardMenuLabel>(localized("Sorting"));
  orderSelectionList_ = std::make_shared<OrderSelectionList>();
  circumpolarLabel_ = std::make_shared<StandardMenuLabel>(localized("Circumpolar"));
  circumpolarLabel_->setSelected(settings.boolForKey(kShowsCircumpolar));
  observationMeansLabel_ = std::make_shared<StandardMenuLabel>(localized("Observation means"));
  observationMeansList_ = std::make_shared<ObservationMeansList>();
  observationTimesLabel_ = std::make_shared<StandardMenuLabel>(localized("Time of observation"));
  observationTimesList_ = std::make_shared<ObservationTimesList>();

  orderSelectionList_->setLinkedMenuItem(orderLabel_.get());
  observationMeansList_->setLinkedMenuItem(observationMeansLabel_.get());
  observationTimesList_->setLinkedMenuItem(observationTimesLabel_.get());
  column.addItem(orderLabel_);
  column.addItem(orderSelectionList_);
  column.addItem(circumpolarLabel_);
  column.addItem(observationMeansLabel_);
  column.addItem(observationMeansList_);
  column.addItem(observationTimesLabel_);
  column.addItem(observationTimesList_);

  // The action captures raw pointers on purpose: a label holding a shared pointer to itself in its
  // own action would never be freed. The page's members keep both the label and its list alive.
  auto listAction = [this](StandardMenuLabel* label, TonightSelectionList* list) {
    return [this, label, list](ui::Control&) { listLabelPressed(*label, *list); };
  };
  orderLabel_->addTarget(listAction(orderLabel_.get(), orderSelectionList_.get()), ui::kTouchDown);
  observationMeansLabel_->addTarget(listAction(observationMeansLabel_.get(), observationMeansList_.get()),
                                    ui::kTouchDown);
  observationTimesLabel_->addTarget(listAction(observationTimesLabel_.get(), observationTimesList_.get()),
                                    ui::kTouchDown);
  StandardMenuLabel* circumpolar = circumpolarLabel_.get();
  circumpolarLabel_->addTarget(
      [this, circumpolar](ui::Control&) { toggleLabelPressed(*circumpolar, kShowsCircumpolar); }, ui::kTouchDown);
}

void BestObjectsFiltersModalView::addSecondItemSetTo(MenuColumnLayout& column) {
  SettingsManager& settings = SettingsManager::sharedManager();
  for (const TonightKind& kind : kTonightKinds) {
    auto label = std::make_shared<StandardMenuLabel>(localized(kind.text));
    label->setSelected(settings.boolForKey(kind.key));
    StandardMenuLabel* raw = label.get();
    const char* key = kind.key;
    label->addTarget([this, raw, key](ui::Control&) { toggleLabelPressed(*raw, key); }, ui::kTouchDown);
    column.addItem(label);
    // The label is moved only here, after its last other use; the raw pointer taken earlier still
    // points at the same object.
    kindLabels_.push_back(KindToggle{kind.key, std::move(label)});
  }
}

// Finds labels of the right column only, so the circumpolar key gives null. Keys are compared by
// content.
StandardMenuLabel* BestObjectsFiltersModalView::kindLabel(const std::string& key) const {
  for (const KindToggle& k : kindLabels_)
    if (key == k.key) return k.label.get();
  return nullptr;
}

double BestObjectsFiltersModalView::availableHeight() { return isViewLoaded() ? view()->frame().height() : 0.0; }

// Does nothing until both the view and the container exist. The columns split the view's full
// width: in portrait, 320 points give two columns of 160 with the separator at x = 160. In
// landscape the container alone is narrowed by the menu margin.
void BestObjectsFiltersModalView::layoutSubviews() {
  if (!isViewLoaded() || !mainContainer_) return;
  const double W = view()->bounds().width(), H = availableHeight();
  const bool landscape = ui::isLandscape(ui::Screen::main().orientation());
  mainContainer_->setFrame({0, 0, landscape ? W - MenuAppearanceProxy::proxy().menuItemsMargin() : W, H});
  centralSeparator_->setHidden(false);
  centralSeparator_->setFrame({W / 2, 0, 1, H});
  leftScrollview_->setFrame({0, 0, W / 2, H});
  rightScrollview_->setFrame({W / 2, 0, W / 2, H});
}

// Pressing the label of the open list closes it. Pressing another label swaps the lists: with
// "Sorting" open, a press on "Observation means" collapses the first and expands the second before
// the column is laid out, so one animation shows both changes.
void BestObjectsFiltersModalView::listLabelPressed(StandardMenuLabel& label, TonightSelectionList& list) {
  if (expandedItem_ == &list) {
    closeExtendedItem();
    return;
  }
  MenuColumnLayout* own = leftScrollview_.get();
  if (expandedItem_) expandedItem_->setIsExpanded(false);
  list.setIsExpanded(true);
  own->animateLayoutSubviews(&label, &list);
  if (columnWithExpandedItem_ && columnWithExpandedItem_ != own) columnWithExpandedItem_->animateLayoutSubviews();
  expandedItem_ = &list;
  columnWithExpandedItem_ = own;
}

// Any open list is closed first. The new state is the opposite of what the label shows, not of a
// fresh read of the setting, so the label must be in step with the setting from its creation.
void BestObjectsFiltersModalView::toggleLabelPressed(StandardMenuLabel& label, const char* key) {
  closeExtendedItem();
  const bool on = !label.isSelected();
  label.setSelected(on);
  SettingsManager::sharedManager().setBool(key, on);
}

// Callers needn't check whether a list is open. The flag changes before the column is laid out, so
// that the layout sees the list collapsed.
void BestObjectsFiltersModalView::closeExtendedItem() {
  if (!expandedItem_) return;
  expandedItem_->setIsExpanded(false);
  if (columnWithExpandedItem_) columnWithExpandedItem_->animateLayoutSubviews();
  expandedItem_ = nullptr;
  columnWithExpandedItem_ = nullptr;
}

}  // namespace velmora
