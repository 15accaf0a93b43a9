/*
 * Shows the sky map themes as table rows and loads the one touched. The list read in the
 * constructor supplies the row count, the cells and the selection, so a row number is an index
 * into it. In portrait the menu turns the whole table and each cell turns its picture and name the
 * rest of the way round, so the two angles must change together. Every layout pass reloads the
 * table, which configures the rows again with the current theme and night vision setting.
 */
#include "settingsmenus/MapAppearanceMenu.h"

#include <cmath>

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceProxy.h"

namespace velmora {

namespace {

// Themes whose parameter file the bundle holds: one it lacks could not be loaded.
std::vector<Value> listedThemes() {
  std::vector<Value> themes;
  const Value& catalogue = MapAppearanceProxy::sharedProxy().availableThemes();
  // Without a catalogue array the menu simply has no rows.
  if (!catalogue.isArray()) return themes;
  for (const Value& theme : catalogue.array()) {
    const std::string& base = theme["fileBaseName"].string();
    if (base.empty() || Paths::bundleResource(base + ".bin").empty()) {
      logLine("MapAppearanceMenu: theme \"%s\" has no file in the bundle; not listed", base.c_str());
      continue;
    }
    themes.push_back(theme);
  }
  return themes;
}

}  // namespace

// --- cell -------------------------------------------------------------------------------------

MapAppearanceCell::MapAppearanceCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  contentView().setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  appearanceIcon_ = std::make_shared<ui::ImageView>();
  appearanceIcon_->setContentMode(ui::ContentMode::ScaleAspectFit);
  appearanceIcon_->setClipsToBounds(true);
  appearanceIcon_->setBorderWidth(1);
  appearanceIcon_->setBorderColor(proxy.baseColor());
  contentView().addSubview(appearanceIcon_);
  label_ = std::make_shared<ui::Label>();
  label_->setTextAlignment(graphics::TextAlignment::Center);
  label_->setBackgroundColor(std::nullopt);
  label_->setOpaque(false);
  label_->setTextColor(proxy.textColor());
  label_->setFont(graphics::Font::named("HelveticaNeue-Light", 20));
  contentView().addSubview(label_);
}

void MapAppearanceCell::setThemeDictionary(const Value& theme) {
  themeDictionary_ = theme;
  label_->setText(theme["name"].string());
  const bool night = SettingsManager::sharedManager().boolForKey(kNightVision);
  previewName_ = theme["fileBaseName"].string() + (night ? "_NV.jpg" : ".jpg");
  appearanceIcon_->setImage(menuImage(previewName_));
  // The theme in use is marked: its preview ringed and its name in the actuator colour.
  chosen_ = theme["fileBaseName"].string() == MapAppearanceProxy::sharedProxy().loadedTheme();
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  // Both cases are written out each time because a reused cell may still carry the ring and colour
  // of the theme it showed before.
  appearanceIcon_->setBorderWidth(chosen_ ? kChosenBorderWidth : 1);
  appearanceIcon_->setBorderColor(chosen_ ? proxy.actuatorColor() : proxy.baseColor());
  label_->setTextColor(chosen_ ? proxy.actuatorColor() : proxy.textColor());
  setNeedsLayout();
}

void MapAppearanceCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect c = contentView().frame();
  if (ui::mainScreenIsLandscape()) {
    // The list runs down the menu: previews stand as they are.
    appearanceIcon_->setTransform({});
    // A cell last laid out in portrait still carries its quarter turn, which has to go before the
    // upright frames are set.
    label_->setTransform({});
    // A row 100 high gives a picture 70 across, and the 40-point label below starts at 60, over
    // the picture's last 10 points. Rows under 30 high give a size of zero, not a negative one.
    const double d = std::max(0.0, c.height() - 30);
    appearanceIcon_->setFrame({(c.width() - d) / 2, 0, d, d});
    appearanceIcon_->setCornerRadius(d / 2);
    label_->setFrame({c.x(), c.y() + c.height() - 40, c.width(), 40});
    return;
  }
  // The list is turned into a horizontal strip: the rows turn back to stand upright. The
  // preview takes the strip's breadth less a margin, and no more than its row's length.
  const ui::View* table = superview();
  // The table's bounds width is the strip's breadth, since the table is turned. A cell not yet in
  // a table falls back on its own width.
  const double tw = table ? table->bounds().width() : c.width();
  const double margin = MenuAppearanceProxy::proxy().isIPad() ? 100 : 60;
  // With a breadth of 200, the phone's margin of 60 and a row 160 long, the preview is min(140,
  // 150) = 140 across.
  const double d = std::max(0.0, std::min(tw - margin, c.height() - 10));
  // A quarter turn on top of the table's three quarters makes a full turn, so picture and name
  // stand upright.
  const auto upright = ui::AffineTransform::rotation(M_PI / 2);
  appearanceIcon_->setTransform(upright);
  // Size and place are given as bounds and centre, which are independent of the turn; a frame
  // would describe the turned box.
  appearanceIcon_->setBounds({0, 0, d, d});
  appearanceIcon_->setCenter({c.x() + tw / 2, c.y() + c.height() / 2});
  appearanceIcon_->setCornerRadius(d / 2);
  label_->setTransform(upright);
  // The name reads along the strip, so its width is the row's height.
  label_->setBounds({0, 0, c.height(), 40});
  // The row's left edge becomes the bottom of the strip once the table is turned, so the name sits
  // under the picture, as in landscape.
  label_->setCenter({c.x() + 20, c.y() + c.height() / 2});
}

// --- menu -------------------------------------------------------------------------------------

MapAppearanceMenu::MapAppearanceMenu() : Menu("MapAppearanceMenu"), availableThemes_(listedThemes()) {
  tag_ = kTag;
  layoutHasIcons_ = false;
  hasPermanentHeader_ = false;
  hasMenuHandle_ = false;
  alwaysHidesIcons_ = true;
  const ui::Rect screen = ui::Screen::main().bounds();
  const float h = static_cast<float>(screen.height());
  // There is one behaviour for each orientation, both built from the screen height as it is when
  // the menu is made.
  auto landscape = std::make_unique<MinimalOnlyBehavior>(h, isIPad_ ? 200.0f : 170.0f);
  landscape->setLandscapeMode(true);
  auto portrait = std::make_unique<MinimalOnlyBehavior>(h, isIPad_ ? 300.0f : 270.0f);
  // The plain pointers serve this loop only; the menu takes ownership of both behaviours just
  // after it.
  for (DynamicBehavior* b :
       {static_cast<DynamicBehavior*>(landscape.get()), static_cast<DynamicBehavior*>(portrait.get())}) {
    b->setArrowAnchorSize(0);
    b->setInitialPosition(-99);
  }
  dynamicBehaviorLandscape_ = std::move(landscape);
  dynamicBehaviorPortrait_ = std::move(portrait);
}

MapAppearanceMenu::~MapAppearanceMenu() {
  // The table holds this menu as its delegate and data source and may be kept alive elsewhere, so
  // both links are cut here. It is null if the view was never loaded.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void MapAppearanceMenu::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  root->setClipsToBounds(true);
  // The root has to be in place before layoutSubviews runs below, because that reads the frame
  // through view().
  setView(root);
  tableView_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
  tableView_->setDelegate(this);
  tableView_->setDataSource(this);
  tableView_->setBackgroundColor(std::nullopt);
  tableView_->setOpaque(false);
  tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  root->addSubview(tableView_);
  tableView_->reloadData();
  layoutSubviews();
}

void MapAppearanceMenu::layoutSubviews() {
  if (!tableView_) return;
  const ui::Rect f = view()->frame();
  // Any turn from an earlier portrait pass is taken off first, so that the new geometry is set on
  // an upright table.
  tableView_->setTransform({});
  if (ui::mainScreenIsLandscape()) {
    tableView_->setFrame({0, 0, f.width(), f.height()});
  } else {
    // In portrait the vertical list is turned a three-quarter turn into a horizontal strip:
    // its length runs along the menu's width, its breadth is the menu's height.
    tableView_->setBounds({0, 0, f.height(), f.width()});
    // A menu 320 wide and 170 high gives a table 170 wide and 320 long. Turned about the menu's
    // centre (160, 85), it covers the menu exactly.
    tableView_->setCenter({f.width() / 2, f.height() / 2});
    tableView_->setTransform(ui::AffineTransform::rotation(4.712389));
  }
  // Row heights and the cells' arrangement depend on the orientation and the menu's size, so the
  // rows are asked for again.
  tableView_->reloadData();
}

std::shared_ptr<ui::TableViewCell> MapAppearanceMenu::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<MapAppearanceCell>(
      table.dequeueReusableCellWithIdentifier(MapAppearanceCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<MapAppearanceCell>();
  // For a row outside the list the cell is returned without being configured.
  if (path.row >= 0 && static_cast<size_t>(path.row) < availableThemes_.size())
    cell->setThemeDictionary(availableThemes_[static_cast<size_t>(path.row)]);
  return cell;
}

double MapAppearanceMenu::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  // A height asked for before the view is loaded is answered with zero, without touching view().
  if (!isViewLoaded()) return 0;
  const ui::Rect f = view()->frame();
  const double length = ui::mainScreenIsLandscape() ? f.height() : f.width();
  // Five themes fill the strip's length on an iPad and two on a phone: a menu 320 wide gives rows
  // of 160.
  return length / (isIPad_ ? 5 : 2);
}

void MapAppearanceMenu::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= availableThemes_.size()) return;
  MapAppearanceProxy::sharedProxy().loadAppearanceTheme(
      availableThemes_[static_cast<size_t>(path.row)]["fileBaseName"].string(), true);
  // The mark moves to the theme chosen, once the touch that chose it is over.
  RunLoop::main().post([table = std::weak_ptr<ui::TableView>(tableView_)] {
    // The table is held weakly, so if it has gone by the time this runs, nothing is reloaded.
    if (auto shown = table.lock()) shown->reloadData();
  });
  if (auto tracker = Analytics::sharedInstance().defaultTracker())
    tracker->send(AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", "MapAppearance",
                                                                      AnalyticsNumber(path.row))
                      .build());
}

}  // namespace velmora
