/*
 * Builds the settings menu from two tables of items, each a switch that is stored when pressed or
 * a label with a list that opens. In landscape both sets share one column; in portrait they stand
 * in two, and further copies of the lists wait in two extension columns below them. A press ends
 * in itemPressed, which records the open list and its column in expandedItem_ and
 * columnWithExpandedItem_; layoutSubviews chooses the arrangement from that column. createLayout
 * has to run before any layout, and clearLayout drops columns, entries and both pointers together,
 * as a rotation does before building anew.
 */
#include "settingsmenus/SettingsMenu.h"

#include <functional>

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

using ListMaker = std::function<std::shared_ptr<SettingsSelectionList>()>;
// Defers the making of a list to the call, and each call gives a new one. In portrait a subject
// needs two: one under its label and a twin in an extension column.
template <typename T>
ListMaker maker() {
  return [] { return std::make_shared<T>(); };
}

// A filled list makes the item a list item; otherwise key is used and must not be null. text is
// the title before translation and also the name by which entry() finds the item, so it has to be
// unique over both sets.
struct ItemDefinition {
  const char* text;
  const char* key;  // switches
  ListMaker list;   // list items
};

// The order here is the order in the column. The texts are repeated in the extension orders, in
// displayHelp and in the test for "Horizon", so a changed text has to be changed there too.
const std::vector<ItemDefinition>& firstSet() {
  static const std::vector<ItemDefinition> items = {
      {"Night vision", kNightVision, {}},
      {"Grids", nullptr, maker<GridsSelectionList>()},
      {"Ecliptic", "Ecliptic", {}},
      {"Meridian", "MeridianCircle", {}},
      {"Time", nullptr, maker<TimesSelectionList>()},
      {"Field of view", "FOVDisplay", {}},
      {"Stars", nullptr, maker<StarsSelectionList>()},
      {"Milky way", nullptr, maker<MilkywaySelectionList>()},
      {"Zodiacal signs", nullptr, maker<ZodiacSelectionList>()},
      {"Meteors", "Meteors", {}},
  };
  return items;
}

// The right column in portrait; in landscape these items follow the first set in the single
// column.
const std::vector<ItemDefinition>& secondSet() {
  static const std::vector<ItemDefinition> items = {
      {"Cardinal points", "Cardinals", {}},
      {"Zenith circle", "ZenithCircle", {}},
      {"Coordinates", nullptr, maker<CoordinatesSelectionList>()},
      {"Horizon", nullptr, maker<HorizonsSelectionList>()},
      {"Equators", nullptr, maker<EquatorsSelectionList>()},
      {"Nearest cities", "Cities", {}},
      {"Constellations", nullptr, maker<ConstellationsSelectionList>()},
      {"Deep sky", nullptr, maker<DeepskySelectionList>()},
      {"Trajectories", nullptr, maker<TrajectoriesSelectionList>()},
      {"Path finder", "PathFinder", {}},
  };
  return items;
}

// The order in which the twins fill the extension columns.
constexpr const char* kRightExtensionOrder[] = {"Grids", "Time", "Stars", "Zodiacal signs", "Milky way"};
// A text that matches no list item is skipped by createExtensions. A list item left out of these
// orders gets no twin, and itemPressed then opens its list in place, under the label.
constexpr const char* kLeftExtensionOrder[] = {"Coordinates",    "Horizon",      "Equators",
                                               "Constellations", "Trajectories", "Deep sky"};

}  // namespace

SettingsMenu::SettingsMenu() : Menu("SettingsMenu") {
  tag_ = kTag;
  hasPermanentHeader_ = false;
  layoutHasIcons_ = true;
  const ui::Rect screen = ui::Screen::main().bounds();
  // Width in landscape, height in portrait: where the bounds turn with the device, both behaviours
  // get the same length either way. For example, 1024 by 768 and 768 by 1024 both give 1024.
  const float upright = static_cast<float>(ui::mainScreenIsLandscape() ? screen.width() : screen.height());
  auto landscape = std::make_unique<MinimalOnlyBehavior>(upright, isIPad_ ? 300.0f : 160.0f);
  landscape->setLandscapeMode(true);
  landscape->setArrowAnchorSize(0);
  landscape->setInitialPosition(160);
  auto portrait =
      std::make_unique<MinimalToFullBehavior>(upright, isIPad_ ? 300.0f : 200.0f, isIPad_ ? 350.0f : 300.0f);
  // A stored 0 counts as no position, and the menu then starts from the height of the screen
  // bounds.
  const float stored = settingsManager_.floatForKey(kSettingsMenuPortraitPosition);
  portrait->setInitialPosition(stored != 0 ? stored : static_cast<float>(screen.height()));
  dynamicBehaviorLandscape_ = std::move(landscape);
  dynamicBehaviorPortrait_ = std::move(portrait);
  // Asked only once both behaviours are in place. The answer decides whether availableHeight
  // leaves room for the icons and whether lists may open in the extension columns.
  layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();
}

// The positions are read from the behaviours while these still exist. clearLayout then takes the
// press targets off the labels, as they hold a pointer to this menu.
SettingsMenu::~SettingsMenu() {
  settingsManager_.setFloat(kSettingsMenuPortraitPosition, dynamicBehaviorPortrait_->rememberedPosition());
  settingsManager_.setFloat(kSettingsMenuLandscapePosition, dynamicBehaviorLandscape_->rememberedPosition());
  clearHeaderBar();
  clearLayout();
}

void SettingsMenu::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  root->setClipsToBounds(true);
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The root has to be set before createLayout, which adds its container to view().
  setView(root);
  createLayout();
}

// --- building ---------------------------------------------------------------------------------

void SettingsMenu::createLayout() {
  // Makes a repeated call harmless: without it entries_ would hold each item twice and entry()
  // would find the old ones.
  clearLayout();
  nbColumns_ = ui::mainScreenIsLandscape() ? 1 : 2;
  mainContainer_ = std::make_shared<ui::View>(ui::Rect{});
  mainContainer_->setClipsToBounds(true);
  mainContainer_->setBackgroundColor(std::nullopt);
  view()->addSubview(mainContainer_);
  // clearLayout does not reset menuTitle_, so the old title is taken out of its superview here,
  // before the pointer is overwritten.
  clearHeaderBar();
  menuTitle_ = std::make_shared<MenuTitle>(ui::Rect{});
  menuTitle_->setTitle(localized("Settings"), "");
  if (headerView_) headerView_->addSubview(menuTitle_);
  leftScrollview_ = std::make_shared<MenuColumnLayout>();
  leftScrollview_->setAlignment(2);
  mainContainer_->addSubview(leftScrollview_);
  // In landscape the right column, both extensions and the central separator stay null after
  // clearLayout. Code that uses them has to test nbColumns_ or the pointer first.
  if (nbColumns_ == 1) {
    createIconSeparator();
    addItemSet(*leftScrollview_, true);
    addItemSet(*leftScrollview_, false);
    return;
  }
  rightScrollview_ = std::make_shared<MenuColumnLayout>();
  rightScrollview_->setAlignment(0);
  leftScrollviewExtension_ = std::make_shared<MenuColumnLayout>();
  leftScrollviewExtension_->setAlignment(2);
  rightScrollviewExtension_ = std::make_shared<MenuColumnLayout>();
  rightScrollviewExtension_->setAlignment(0);
  centralSeparator_ = std::make_shared<ui::View>(ui::Rect{});
  centralSeparator_->setBackgroundColor(proxy_.baseColor());
  mainContainer_->addSubview(rightScrollview_);
  mainContainer_->addSubview(leftScrollviewExtension_);
  mainContainer_->addSubview(rightScrollviewExtension_);
  mainContainer_->addSubview(centralSeparator_);
  createIconSeparator();
  addItemSet(*leftScrollview_, true);
  addItemSet(*rightScrollview_, false);
  // Comes after both item sets, because the twins are found through the entries and linked to
  // their labels.
  createExtensions();
}

// Safe to call with nothing built. The targets go first, while the entries still give access to
// the labels.
void SettingsMenu::clearLayout() {
  for (Entry& e : entries_) e.label->removeAllTargets();
  entries_.clear();
  // The destructor may come here with a view that was never loaded.
  if (isViewLoaded()) {
    // A copy of the list, so that removing a view does not disturb the loop.
    auto subviews = view()->subviews();
    for (auto& v : subviews) v->removeFromSuperview();
  }
  leftScrollview_.reset();
  rightScrollview_.reset();
  leftScrollviewExtension_.reset();
  rightScrollviewExtension_.reset();
  centralSeparator_.reset();
  mainContainer_.reset();
  iconSeparator_.reset();
  iconsMask_.reset();
  // Plain pointers into the lists and columns released above; left set, they would dangle and the
  // next press or layout would use them.
  expandedItem_ = nullptr;
  columnWithExpandedItem_ = nullptr;
}

void SettingsMenu::clearHeaderBar() {
  if (menuTitle_) menuTitle_->removeFromSuperview();
  menuTitle_.reset();
}

// Appends one set to the column and to entries_. Each list is added straight after its label, so
// it opens beneath it.
void SettingsMenu::addItemSet(MenuColumnLayout& column, bool first) {
  for (const ItemDefinition& item : first ? firstSet() : secondSet()) {
    Entry e;
    e.text = item.text;
    e.key = item.key;
    e.firstSet = first;
    e.label = std::make_shared<StandardMenuLabel>(localized(item.text));
    column.addItem(e.label);
    if (item.list) {
      e.list = item.list();
      column.addItem(e.list);
      e.list->setLinkedMenuItem(e.label.get());
      // The item shows whether anything of its subject is on as stored; the horizon
      // shows whether any horizon is drawn.
      if (e.text == "Horizon")
        e.label->setSelected(settingsManager_.boolForKey(kVisibleOnly));
      else
        e.label->setSelected(e.list->anyStoredMark());
    } else {
      // The start state of night vision is read from the settings too, although a press on it goes
      // through proxy_.
      e.label->setSelected(settingsManager_.boolForKey(item.key));
    }
    entries_.push_back(std::move(e));
  }
  // Bound once the vector is complete: the entries no longer move.
  for (Entry& e : entries_)
    if (e.label && e.firstSet == first) {
      e.label->removeAllTargets();
      // The target keeps the text and not the address of the entry: the call for the second set
      // lets entries_ grow, which may move the entries of the first. A press that finds no entry
      // does nothing.
      const std::string text = e.text;
      e.label->addTarget(
          [this, text](ui::Control&) {
            if (Entry* pressed = entry(text)) itemPressed(*pressed);
          },
          ui::kTouchDown);
    }
}

void SettingsMenu::createExtensions() {
  auto place = [this](MenuColumnLayout& column, const char* text) {
    Entry* e = entry(text);
    if (!e || !e->list) return;
    // The twin is made by the same maker as the list in the column, so it shows the same subject
    // but is a separate object with its own expanded state.
    for (const ItemDefinition& item : e->firstSet ? firstSet() : secondSet())
      if (e->text == item.text) e->twin = item.list();
    e->twin->setLinkedMenuItem(e->label.get());
    column.addItem(e->twin);
  };
  for (const char* text : kRightExtensionOrder) place(*rightScrollviewExtension_, text);
  for (const char* text : kLeftExtensionOrder) place(*leftScrollviewExtension_, text);
}

// The pointer holds only until entries_ next grows or is cleared, so it is looked up at each use
// and not stored.
SettingsMenu::Entry* SettingsMenu::entry(const std::string& text) {
  for (Entry& e : entries_)
    if (e.text == text) return &e;
  return nullptr;
}

// --- presses ----------------------------------------------------------------------------------

void SettingsMenu::itemPressed(Entry& e) {
  // A switch first closes any open list, then flips what its label shows and stores the result.
  if (!e.list) {
    closeExtendedItem();
    const bool on = !e.label->isSelected();
    e.label->setSelected(on);
    // Compared as a string, since comparing two char pointers would compare addresses.
    if (e.key == std::string(kNightVision))
      proxy_.setNightVision(on);
    else
      settingsManager_.setBool(e.key, on);
    if (auto tracker = Analytics::sharedInstance().defaultTracker())
      tracker->send(
          AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", e.key, on).build());
    return;
  }
  // The list may be open under its label or as the twin; in both cases a second press on the item
  // only closes it.
  if (expandedItem_ && (expandedItem_ == e.list.get() || expandedItem_ == e.twin.get())) {
    closeExtendedItem();
    return;
  }
  if (useExtensions_ && e.twin) {
    // The twin takes the place of the opposite column, so the pressed item stays in sight.
    // "Horizon" is in the second set, on the right, so left is true and its twin replaces the left
    // column.
    const bool left = !e.firstSet;
    // Called before the two pointers change, because it reads them to collapse the previous list
    // and to see whether this extension is already showing.
    animateExtensionIn(left, *e.twin);
    expandedItem_ = e.twin.get();
    columnWithExpandedItem_ = left ? leftScrollviewExtension_.get() : rightScrollviewExtension_.get();
    return;
  }
  MenuColumnLayout* own = (nbColumns_ == 1 || e.firstSet) ? leftScrollview_.get() : rightScrollview_.get();
  if (expandedItem_) expandedItem_->setIsExpanded(false);
  e.list->setIsExpanded(true);
  own->animateLayoutSubviews(e.label.get(), e.list.get());
  // If the previous list was open in another column, that column has to close the gap as well; own
  // has just been laid out.
  if (columnWithExpandedItem_ && columnWithExpandedItem_ != own) columnWithExpandedItem_->animateLayoutSubviews();
  expandedItem_ = e.list.get();
  columnWithExpandedItem_ = own;
}

void SettingsMenu::closeExtendedItem() {
  if (!expandedItem_) return;
  auto* list = dynamic_cast<SettingsSelectionList*>(expandedItem_);
  // A twin in an extension column has to slide out so that the main column can return. A list open
  // in place is only collapsed and its column laid out again.
  if (useExtensions_ && list &&
      (columnWithExpandedItem_ == leftScrollviewExtension_.get() ||
       columnWithExpandedItem_ == rightScrollviewExtension_.get())) {
    animateExtensionOut(columnWithExpandedItem_ == leftScrollviewExtension_.get(), *list);
  } else {
    expandedItem_->setIsExpanded(false);
    if (columnWithExpandedItem_) columnWithExpandedItem_->animateLayoutSubviews();
  }
  // Cleared so that the layoutSubviews at the end of the slide finds no extension in use and
  // chooses dualColumnLayout.
  expandedItem_ = nullptr;
  columnWithExpandedItem_ = nullptr;
}

// Answers whether there was an open list to close, so the caller can tell if the step back was
// used up here.
bool SettingsMenu::goBack() {
  if (!expandedItem_) return false;
  closeExtendedItem();
  return true;
}

void SettingsMenu::animateExtensionIn(bool left, SettingsSelectionList& twin) {
  MenuColumnLayout* extension = left ? leftScrollviewExtension_.get() : rightScrollviewExtension_.get();
  twin.setIsExpanded(true);
  if (expandedItem_ && expandedItem_ != &twin) expandedItem_->setIsExpanded(false);
  // The extension already shows another list: the old twin is collapsed above and the new one
  // expanded, so nothing has to slide.
  if (columnWithExpandedItem_ == extension) {
    extension->animateLayoutSubviews();
    return;
  }
  // The content is arranged while the extension is still out of place. Then the main column slides
  // aside, and a second animation runs layoutSubviews, which brings the extension in.
  extension->layoutSubviews();
  const double w = view()->frame().width(), h = availableHeight(), hh = proxy_.menuHandleHeight();
  std::shared_ptr<MenuColumnLayout> main = left ? leftScrollview_ : rightScrollview_;
  ui::View::animate(
      kSlideDuration,
      [main, left, w, h, hh] {
        // With w = 768 the left column goes to x = -384 and the right one to x = 768, each 384
        // wide and just outside the view.
        main->setFrame({left ? -w / 2 : w, hh / 2, w / 2, h});
      },
      [this, left, main](bool) {
        // The menu may have been rebuilt meanwhile: only the column still shown goes on.
        if (main != (left ? leftScrollview_ : rightScrollview_)) return;
        ui::View::animate(kSlideDuration, [this] { layoutSubviews(); });
      });
}

void SettingsMenu::animateExtensionOut(bool left, SettingsSelectionList& twin) {
  MenuColumnLayout* extension = left ? leftScrollviewExtension_.get() : rightScrollviewExtension_.get();
  twin.setIsExpanded(false);
  extension->layoutSubviews();
  const double w = view()->frame().width(), h = availableHeight();
  std::shared_ptr<MenuColumnLayout> column = left ? leftScrollviewExtension_ : rightScrollviewExtension_;
  ui::View::animate(
      kSlideDuration,
      [column, left, w, h] {
        // The extension moves down to y = h; the second animation then brings the main column
        // back.
        column->setFrame({left ? 0 : w / 2, h, w / 2, h});
      },
      [this, column, left](bool) {
        // After a rebuild the member holds another column or null, so a slide of the old column
        // ends here. The captured shared_ptr keeps that column alive until then.
        if (column != (left ? leftScrollviewExtension_ : rightScrollviewExtension_)) return;
        ui::View::animate(kSlideDuration, [this] { layoutSubviews(); });
      });
}

// --- layout -----------------------------------------------------------------------------------

float SettingsMenu::availableHeight() const {
  // The cast is needed because view() cannot be called on a const menu. Only two columns with
  // icons give up room: a frame 1024 high with an icon container of 100 leaves 924.
  const float h = static_cast<float>(const_cast<SettingsMenu*>(this)->view()->frame().height());
  if (nbColumns_ == 1 || !layoutHasIcons_) return h;
  return h - proxy_.iconContainerSize();
}

void SettingsMenu::layoutMainContainer() {
  if (!mainContainer_) return;
  const double w = view()->frame().width(), h = availableHeight();
  // The two columns begin half a handle height down, so the container is that much taller. With h
  // = 924 and a handle of 40 it is 944 high, and a column from 20 to 944 just fits.
  mainContainer_->setFrame({0, 0, w, nbColumns_ == 1 ? h : h + proxy_.menuHandleHeight() / 2});
}

void SettingsMenu::layoutMenuTitle() {
  if (!menuTitle_) return;
  const double w = view()->frame().width(), m = proxy_.menuItemsMargin();
  menuTitle_->setFrame({m, 0, w - 2 * m, proxy_.topScreenGapSize()});
  menuTitle_->setHidden(nbColumns_ == 1);
}

void SettingsMenu::layoutCommon(bool twoColumns) {
  layoutMainContainer();
  if (centralSeparator_) centralSeparator_->setHidden(!twoColumns);
  layoutIconSeparator();
  layoutMenuTitle();
  // Worked out anew at each layout, so itemPressed and closeExtendedItem go by the last layout and
  // not by a later change of layoutHasIcons_.
  useExtensions_ = twoColumns && !layoutHasIcons_;
}

void SettingsMenu::layoutSubviews() {
  // Between the two rotation calls nothing is built, and a layout asked for then has to do
  // nothing.
  if (!mainContainer_) return;
  if (nbColumns_ == 1)
    singleColumLayout();
  else if (columnWithExpandedItem_ && columnWithExpandedItem_ == leftScrollviewExtension_.get())
    dualColumnLayoutWithLeftExtension();
  else if (columnWithExpandedItem_ && columnWithExpandedItem_ == rightScrollviewExtension_.get())
    dualColumnLayoutWithRightExtension();
  else
    dualColumnLayout();
}

void SettingsMenu::singleColumLayout() {
  layoutCommon(false);
  const double w = view()->frame().width();
  leftScrollview_->setFrame({0, 0, w - proxy_.menuItemsMargin(), availableHeight()});
  leftScrollview_->layoutSubviews();
}

void SettingsMenu::dualColumnLayout() {
  layoutCommon(true);
  const double w = view()->frame().width(), half = w / 2, h = availableHeight(), hh = proxy_.menuHandleHeight();
  leftScrollview_->setFrame({0, hh / 2, half, h});
  rightScrollview_->setFrame({half, hh / 2, half, h});
  centralSeparator_->setFrame({half, 0, 1, h + hh});
  // Both extensions wait at the lower edge of the container, which clips them. With h = 924 and hh
  // = 40 they start at y = 944, the container's height.
  leftScrollviewExtension_->setFrame({0, h + hh / 2, half, h});
  rightScrollviewExtension_->setFrame({half, h + hh / 2, half, h});
  for (auto* c :
       {leftScrollview_.get(), rightScrollview_.get(), leftScrollviewExtension_.get(), rightScrollviewExtension_.get()})
    c->layoutSubviews();
  // Shown after the columns are laid out, because displayHelpFor needs the frame of the label it
  // points at.
  displayHelp();
}

// The left column stands just outside, from -half to 0, and the extension takes its place. Only
// the extension's content is laid out, and no help is shown while a twin is open.
void SettingsMenu::dualColumnLayoutWithLeftExtension() {
  layoutCommon(true);
  const double w = view()->frame().width(), half = w / 2, h = availableHeight(), hh = proxy_.menuHandleHeight();
  leftScrollview_->setFrame({-half, hh / 2, half, h});
  rightScrollview_->setFrame({half, hh / 2, half, h});
  centralSeparator_->setFrame({half, 0, 1, h});
  leftScrollviewExtension_->setFrame({0, hh / 2, half, h});
  rightScrollviewExtension_->setFrame({half, h, half, h});
  leftScrollviewExtension_->layoutSubviews();
}

// The mirror of the left case: the right column starts at x = w, just past the edge, and the right
// extension stands in its place.
void SettingsMenu::dualColumnLayoutWithRightExtension() {
  layoutCommon(true);
  const double w = view()->frame().width(), half = w / 2, h = availableHeight(), hh = proxy_.menuHandleHeight();
  leftScrollview_->setFrame({0, hh / 2, half, h});
  rightScrollview_->setFrame({w, hh / 2, half, h});
  centralSeparator_->setFrame({half, 0, 1, h});
  leftScrollviewExtension_->setFrame({0, h, half, h});
  rightScrollviewExtension_->setFrame({half, hh / 2, half, h});
  rightScrollviewExtension_->layoutSubviews();
}

// --- icon bar, title, appearance, rotation ------------------------------------------------------

void SettingsMenu::setLayoutWithIcons(bool animated) {
  if (layoutHasIcons_) return;
  // Closed while useExtensions_ still describes the layout in which the list was opened. The
  // layout below sets it to false, and a twin would then be treated as a list open in place.
  closeExtendedItem();
  Menu::setLayoutWithIcons(animated);
  layoutHasIcons_ = true;
  ui::View::animate(0.2, [this] { layoutSubviews(); });
}

void SettingsMenu::setLayoutWithoutIcons(bool animated) {
  if (!layoutHasIcons_) return;
  // A list opened in place is closed first, because after the layout below, presses in portrait
  // open the twins instead.
  closeExtendedItem();
  Menu::setLayoutWithoutIcons(animated);
  layoutHasIcons_ = false;
  ui::View::animate(0.5, [this] { layoutSubviews(); });
}

void SettingsMenu::showMenuTitle(bool animated) {
  // The alpha also tells whether there is anything to do. The animation holds its own share of the
  // title, so a rebuild meanwhile cannot take it away.
  if (!menuTitle_ || menuTitle_->alpha() == 1) return;
  if (animated)
    ui::View::animate(0.4, [t = menuTitle_] { t->setAlpha(1); });
  else
    menuTitle_->setAlpha(1);
}

void SettingsMenu::hideMenuTitle(bool animated) {
  if (!menuTitle_ || menuTitle_->alpha() == 0) return;
  if (animated)
    ui::View::animate(0.4, [t = menuTitle_] { t->setAlpha(0); });
  else
    menuTitle_->setAlpha(0);
}

void SettingsMenu::defineTitleVisitility() {
  if (!menuTitle_) return;
  if (nbColumns_ == 1) {
    menuTitle_->setAlpha(0);
    return;
  }
  // During a live resize the alpha stays as it is. Otherwise the title is seen only when the menu
  // is fully open: an opening of 0.9 gives 0, and 1 gives 1.
  if (isInLiveResize_) return;
  menuTitle_->setAlpha(dynamicBehavior()->opening() >= 1 ? 1 : 0);
}

void SettingsMenu::updateAppearance() {
  // The separator was given its colour when it was created, so a change of appearance has to set
  // it again. It is null in landscape.
  if (centralSeparator_) centralSeparator_->setBackgroundColor(proxy_.baseColor());
  Menu::updateAppearance();
}

void SettingsMenu::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  // Everything is torn down before the turn, since the number of columns depends on the
  // orientation. An open list is not reopened afterwards.
  synchronizeBehaviorsWithoutPosition();
  clearHeaderBar();
  clearLayout();
  helpDisplayManager_->clearHelpScreen();
}

void SettingsMenu::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  // createLayout reads the new orientation and makes a new title, so the layout and the title's
  // alpha have to follow it.
  createLayout();
  layoutSubviews();
  defineTitleVisitility();
  displayHelp();
}

// --- one-time helps ---------------------------------------------------------------------------

void SettingsMenu::displayHelp() {
  // Helps belong to the fully open portrait menu. One at most is shown per call, in the order
  // night vision, horizon, constellations.
  if (nbColumns_ == 1 || !mainContainer_ || dynamicBehaviorPortrait_->opening() != 1) return;
  HelpDisplayManager& help = *helpDisplayManager_;
  if (help.helpNeededForKey("SettingsMenu_NightVision_help") && entry("Night vision"))
    displayHelpFor("Night vision", leftScrollview_.get(), "helpMessage15", 1, 0, 0);
  else if (help.helpNeededForKey("SettingsMenu_Horizon_help") && entry("Horizon"))
    displayHelpFor("Horizon", rightScrollview_.get(), "helpMessage16", 0, 1, 1);
  else if (help.helpNeededForKey("SettingsMenu_Constellation_help") && entry("Constellations"))
    displayHelpFor("Constellations", rightScrollview_.get(), "helpMessage17", 0, 3, 2);
}

void SettingsMenu::displayHelpFor(const char* text, MenuColumnLayout* column, const char* message, int orientationPad,
                                  int orientationPhone, int tag) {
  Entry* e = entry(text);
  // A label of width 0 has not been laid out yet and would give a wrong target; the help stays
  // pending for a later layout.
  if (!e || !column || e->label->frame().width() == 0) return;
  // The item lies in the column's scrolled content.
  const ui::View* holder = e->label->superview();
  const ui::Rect f = e->label->frame();
  // The frame is in the coordinates of the label's superview, so the conversion starts from there
  // and not from the label.
  const ui::Point target = holder ? holder->convertPointTo(f.center(), nullptr) : f.center();
  helpDisplayManager_->displayHelp(localized(message, "text"), target, isIPad_ ? orientationPad : orientationPhone,
                                   this, tag);
}

// The tags are those displayHelp passes on. Once a help is marked as shown, the layout at the end
// calls displayHelp again if no twin is open: after tag 0 the horizon help can follow, if still
// needed.
void SettingsMenu::helpHasBeenAcknownleged(int helpTag) {
  HelpDisplayManager& help = *helpDisplayManager_;
  switch (helpTag) {
    case 0:
      help.helpHasBeenDisplayedForKey("SettingsMenu_NightVision_help");
      help.clearHelpScreen();
      break;
    case 1:
      help.helpHasBeenDisplayedForKey("SettingsMenu_Horizon_help");
      help.closeHelpSession();
      break;
    case 2:
      help.helpHasBeenDisplayedForKey("SettingsMenu_Constellation_help");
      help.closeHelpSession();
      break;
    // An unknown tag marks nothing and causes no new layout.
    default: return;
  }
  layoutSubviews();
}

}  // namespace velmora
