/*
 * Keeps one product list and the views that stand in for it while the shop's list is being fetched
 * or has failed. loadView builds the views, viewWillAppear asks the manager for the list, and the
 * manager's reports then switch between spinner, ring and text by hiding and showing them.
 * Positions are worked out in layoutSubviews, which reads failureShown_, failureWithList_ and
 * layoutHasIcons_, so these have to be set before it runs. Its last step offers the next first-use
 * help, and acknowledging a help lays out again, which leads through the helps one at a time.
 */
#include "shopmenus/ShopMenu.h"

#include <algorithm>
#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "menus/RetryButton.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "services/ContentServer.h"
#include "services/Reachability.h"

namespace velmora {

namespace {
// displayHelp asks for a help by its key and helpHasBeenAcknownleged marks the same key; if the
// two used different keys, the help would come back at the next layout.
constexpr char kHelpOrangeBar[] = "MenuClose_OrangeBar_help";
constexpr char kHelpActiveIcon[] = "MenuClose_ActiveIcon_help";

graphics::Font shopFontOf(const graphics::TextAttributes& attributes) {
  return attributes.font.value_or(graphics::Font::systemFont(12));
}
}  // namespace

ShopMenu::ShopMenu(std::string screenName, int tag, ProductManager& manager, std::string ownHelpKey)
    : Menu(std::move(screenName)), manager_(manager), ownHelpKey_(std::move(ownHelpKey)) {
  manager_.addObserver(this);
  observing_ = true;
  // Has to agree with the icons being there at the start: setLayoutWithIcons and
  // setLayoutWithoutIcons return at once when the flag already has their value.
  layoutHasIcons_ = true;
  hasPermanentHeader_ = false;
  tag_ = tag;
  // Room for 30 products without reallocation, not a limit.
  products_.reserve(30);
  // Both behaviours span the screen's long side, whatever the orientation now.
  const ui::Rect screen = ui::Screen::main().bounds();
  // On a 320 by 568 screen this is 568 both ways: the height in portrait, the width in landscape.
  const float size = static_cast<float>(landscape() ? screen.width() : screen.height());
  useFullOnlyBehaviors(size, size, size);
}

ShopMenu::~ShopMenu() {
  // The title sits in the header view, not in this menu's root view, so it is taken out by hand.
  if (menuTitle_) menuTitle_->removeFromSuperview();
  if (tableView_) {
    // The table holds this menu as its data source and delegate and is shared, so it may live
    // longer; both links are cut before the menu goes.
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
  if (observing_) manager_.removeObserver(this);
}

bool ShopMenu::landscape() const { return ui::isLandscape(ui::Screen::main().orientation()); }

void ShopMenu::loadView() {
  auto root = installClearRootView(*this);

  menuTitle_ = std::make_shared<MenuTitle>(ui::Rect{});
  menuTitle_->setTitle(localized(screenName() == "DownloadsMenu" ? "Downloads" : "Stories"), "");
  if (headerView_) headerView_->addSubview(menuTitle_);

  catalogStarsBackground_ = CatalogStarsBackground::make(ui::Rect{});
  catalogGridBackground_ = std::make_shared<CatalogGridBackground>(ui::Rect{});
  catalogGradientBackground_ = std::make_shared<CatalogGradientBackground>(ui::Rect{});
  for (const std::shared_ptr<ui::View>& background : std::initializer_list<std::shared_ptr<ui::View>>{
           catalogStarsBackground_, catalogGridBackground_, catalogGradientBackground_}) {
    background->setHidden(true);
    root->addSubview(background);
  }

  tableView_ = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Grouped);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->setBackgroundColor(std::nullopt);
  tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setHidden(true);
  root->addSubview(tableView_);

  errorDisplay_ = std::make_shared<ui::Label>();
  errorDisplay_->setTextColor(proxy_.textColor());
  errorDisplay_->setFont(shopFontOf(proxy_.catalogListFontAttributes()));
  errorDisplay_->setText(localized("noNetworkForShopHint"));
  errorDisplay_->setNumberOfLines(4);
  errorDisplay_->setTextAlignment(graphics::TextAlignment::Center);
  errorDisplay_->setBackgroundColor(std::nullopt);
  errorDisplay_->setHidden(true);
  root->addSubview(errorDisplay_);

  versionCheckDisplay_ = std::make_shared<ui::Label>();
  versionCheckDisplay_->setTextColor(proxy_.textColor());
  versionCheckDisplay_->setFont(shopFontOf(proxy_.catalogListSmallFontAttributes()));
  versionCheckDisplay_->setText(localized("Update"));
  versionCheckDisplay_->setNumberOfLines(1);
  versionCheckDisplay_->setTextAlignment(graphics::TextAlignment::Center);
  versionCheckDisplay_->setBackgroundColor(std::nullopt);
  versionCheckDisplay_->setHidden(true);
  root->addSubview(versionCheckDisplay_);

  activityIndicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
  activityIndicator_->setColor(proxy_.titleColor());
  activityIndicator_->setHidesWhenStopped(true);
  activityIndicator_->setHidden(true);
  root->addSubview(activityIndicator_);

  circleProgressView_ = std::make_shared<CircleProgressView>();
  circleProgressView_->setHidden(true);
  root->addSubview(circleProgressView_);

  // A touch makes the same request as viewWillAppear, so a retry runs through the same reports as
  // a first load.
  retryButton_ =
      makeRetryButton(shopFontOf(proxy_.catalogListFontAttributes()), [this] { manager_.requestProducts(); });
  root->addSubview(retryButton_);

  createIconSeparator();
  // Comes last so that an override finds every view built. It is pure virtual, so the constructor
  // could not call it.
  refreshProducts(false);
}

void ShopMenu::viewWillAppear(bool) { manager_.requestProducts(); }

void ShopMenu::reloadTable() {
  if (tableView_) tableView_->reloadData();
}

// --- shop-list reports ----------------------------------------------------------------------

void ShopMenu::showListFailure(bool withList) {
  // Without views nothing is recorded either: failureShown_ stays as it was.
  if (!isViewLoaded()) return;
  const bool network = Reachability::sharedReachability().internetConnectionStatus() != 0;
  // Without a server named the shop's address is the built-in one, where nothing answers.
  const bool serverNamed = contentServerIsNamed() || productsShopURL().rfind(contentServerBaseURL(), 0) != 0;
  // Without a server nothing can answer, network or not: the menu says so and offers no
  // retry, which could never succeed.
  errorDisplay_->setText(localized(!serverNamed ? "shopNoServerHint"
                                   : !network   ? "noNetworkForShopHint"
                                                : "shopServerFailedHint"));
  errorDisplay_->setHidden(false);
  retryButton_->setHidden(!serverNamed);
  // The ring shows its warning only when there is a network and no list. No network leaves the
  // text alone in the middle; with a list the ring stays hidden, since text and button go in a
  // band above the rows.
  circleProgressView_->setShowError(network);
  circleProgressView_->setHidden(!network || withList);
  failureShown_ = true;
  failureWithList_ = withList;
  // Runs after the flags, the text and the ring's visibility are set, because layoutListFailure
  // measures the text and asks whether the ring is hidden.
  layoutSubviews();
}

void ShopMenu::hideListFailure() {
  // The flags are cleared even when no view is loaded, so a later layout does not place a failure
  // that is over.
  failureShown_ = false;
  failureWithList_ = false;
  if (!isViewLoaded()) return;
  retryButton_->setHidden(true);
  circleProgressView_->setShowError(false);
  errorDisplay_->setText(localized("noNetworkForShopHint"));
}

void ShopMenu::productManagerStartsShopRequests(ProductManager&) {
  if (!isViewLoaded()) return;
  hideListFailure();
  // With failureShown_ now false this gives the table and the text their normal frames back,
  // undoing the band that layoutListFailure may have cut from the top of the list.
  layoutSubviews();
  activityIndicator_->startAnimating();
  circleProgressView_->setHidden(true);
  tableView_->setHidden(true);
  errorDisplay_->setHidden(true);
}

void ShopMenu::productManagerPercentLoaded(ProductManager&, float percent) {
  if (!isViewLoaded()) return;
  activityIndicator_->stopAnimating();
  circleProgressView_->setHidden(false);
  circleProgressView_->setPercent(percent);
  versionCheckDisplay_->setHidden(false);
  tableView_->setHidden(true);
  errorDisplay_->setHidden(true);
}

void ShopMenu::productManagerStopsShopRequests(ProductManager&) {
  if (!isViewLoaded()) return;
  activityIndicator_->stopAnimating();
  circleProgressView_->setHidden(true);
  versionCheckDisplay_->setHidden(true);
  tableView_->setHidden(true);
  // Shows whatever text the label holds: hideListFailure put the no-network hint there when the
  // request started, and showListFailure replaces it with a more exact reason.
  errorDisplay_->setHidden(false);
}

// --- layout -------------------------------------------------------------------------------

float ShopMenu::availableHeight() {
  const ui::Rect screen = ui::Screen::main().bounds();
  const float h = static_cast<float>(screen.height());
  if (landscape()) return h;
  // With a screen height of 568, an icon container of 60 and a handle of 20, this gives 528 with
  // icons and 588 without.
  return h - (layoutHasIcons_ ? proxy_.iconContainerSize() : 0) + proxy_.menuHandleHeight();
}

void ShopMenu::layoutSubviews() {
  // The manager or a rotation may ask for a layout before loadView has made the views.
  if (!tableView_) return;
  const bool land = landscape();
  const double sw = ui::Screen::main().bounds().width(), H = availableHeight();
  const double icc = proxy_.iconContainerSize(), gap = proxy_.topScreenGapSize(), m = proxy_.menuItemsMargin(),
               mh = proxy_.menuHandleHeight(), bw = proxy_.shopButtonWidth();
  // In landscape the icons take a strip on the left. With sw 568 and icc 60 the content starts at
  // 60 and is 508 wide; the downloads list also leaves gap free on the right, so a gap of 44 makes
  // it 464 wide.
  const double x0 = land ? icc : 0, w = land ? sw - icc : sw;
  for (const std::shared_ptr<ui::View>& background : std::initializer_list<std::shared_ptr<ui::View>>{
           catalogStarsBackground_, catalogGridBackground_, catalogGradientBackground_}) {
    background->setFrame({x0, 0, w, H});
    // Repeated at each layout, so a background shown elsewhere disappears again at the next pass.
    background->setHidden(true);
  }
  if (land)
    tableView_->setFrame({x0, 0, screenName() == "DownloadsMenu" ? sw - gap - icc : w, H});
  else
    tableView_->setFrame({0, 0, sw, H - icc + mh});
  if (isIPad_)
    errorDisplay_->setFrame({x0 + w / 4, 0, w / 2, H});
  else
    errorDisplay_->setFrame({x0 + m, 0, w - 2 * m, H});
  // On a phone in portrait the spinner's area is shortened by half the icon container, which lifts
  // its centre by a quarter: with H 528 and icc 60 the centre is at 249 instead of 264. The ring
  // is centred on the same area and "Update" hangs below the ring.
  const double spinnerHeight = !isIPad_ && !land ? H - icc / 2 : H;
  activityIndicator_->setFrame({x0, 0, w, spinnerHeight});
  const ui::Rect spinner = activityIndicator_->frame();
  circleProgressView_->setFrame(
      {spinner.x() + (spinner.width() - bw) / 2, spinner.y() + (spinner.height() - bw) / 2, bw, bw});
  versionCheckDisplay_->setFrame({spinner.x(), circleProgressView_->frame().maxY(), spinner.width(), 20});
  // Has to follow the frames above: it starts from the normal frames of text, table and ring and
  // overwrites some of them. As they are set afresh on each pass, the list does not shrink further
  // with every layout.
  if (failureShown_) layoutListFailure(x0, w);

  if (menuTitle_) {
    const double vw = view()->frame().width();
    if (isIPad_) {
      // The icons are only on the left, but the same margin is kept on both sides so that the
      // title's frame stays centred in the view: a width of 1024 with gap 44 and icc 60 gives 104
      // to 920.
      menuTitle_->setFrame(land ? ui::Rect{gap + icc, 0, vw - 2 * (gap + icc), gap} : ui::Rect{0, 0, vw, gap});
      menuTitle_->setTextAlignment(1);
    } else {
      const double x = land ? icc + m : m, right = land ? 0 : gap;
      menuTitle_->setFrame({x, 0, vw - x - right, gap});
      menuTitle_->setTextAlignment(0);
    }
  }
  layoutIconSeparator();
  defineTitleVisitility();
  displayHelp();
}

void ShopMenu::layoutListFailure(double x0, double w) {
  const bool land = landscape();
  const double m = proxy_.menuItemsMargin(), gap = proxy_.topScreenGapSize();
  const ui::Rect text = errorDisplay_->frame();
  const double buttonWidth = 180, buttonHeight = 36;
  const double textWidth = failureWithList_ ? w - 2 * m : text.width();
  // Measured at the width the text will get, so the line breaks match; the height is rounded up
  // with 4 points to spare.
  const double textHeight = std::ceil(errorDisplay_->sizeThatFits({textWidth, 1000}).height) + 4;
  if (failureWithList_) {
    // A band above the installed products: the text, the button, then the list.
    const double top = land ? m : gap;
    // With top 44, a text height of 40 and a margin of 10, the button spans 84 to 120 and the list
    // starts at 130. The list keeps its bottom edge, so only its height shrinks, and never below
    // zero.
    errorDisplay_->setFrame({x0 + m, top, w - 2 * m, textHeight});
    retryButton_->setFrame({x0 + (w - buttonWidth) / 2, top + textHeight, buttonWidth, buttonHeight});
    const ui::Rect table = tableView_->frame();
    const double listTop = retryButton_->frame().maxY() + m;
    tableView_->setFrame({table.x(), listTop, table.width(), std::max(0.0, table.maxY() - listTop)});
    return;
  }
  // In the middle: under the ring when it shows its warning, else centred.
  const ui::Rect spinner = activityIndicator_->frame();
  const double centreY = spinner.y() + spinner.height() / 2;
  // Without the ring the text ends at the centre and the button follows below: centre 249 and
  // height 40 put the text at 209 to 249 and, with a margin of 10, the button at 259.
  const double textTop =
      circleProgressView_->isHidden() ? centreY - textHeight : circleProgressView_->frame().maxY() + m;
  errorDisplay_->setFrame({text.x(), textTop, text.width(), textHeight});
  retryButton_->setFrame(
      {text.x() + (text.width() - buttonWidth) / 2, errorDisplay_->frame().maxY() + m, buttonWidth, buttonHeight});
}

void ShopMenu::defineTitleVisitility() {
  if (!menuTitle_) return;
  if (landscape())
    menuTitle_->setAlpha(0);
  else if (!isInLiveResize())
    menuTitle_->setAlpha(dynamicBehavior()->opening() >= 1 ? 1 : 0);
}

void ShopMenu::showMenuTitle(bool animated) {
  if (!menuTitle_ || menuTitle_->alpha() == 1) return;
  if (animated)
    ui::View::animate(0.4, [this] { menuTitle_->setAlpha(1); });
  else
    menuTitle_->setAlpha(1);
}

void ShopMenu::hideMenuTitle(bool animated) {
  if (!menuTitle_ || menuTitle_->alpha() == 0) return;
  if (animated)
    ui::View::animate(0.4, [this] { menuTitle_->setAlpha(0); });
  else
    menuTitle_->setAlpha(0);
}

void ShopMenu::setLayoutWithIcons(bool animated) {
  if (layoutHasIcons_) return;
  Menu::setLayoutWithIcons(animated);
  // Set before the animation block, because layoutSubviews reads it through availableHeight; the
  // block then animates the move to the new height.
  layoutHasIcons_ = true;
  ui::View::animate(0.2, [this] { layoutSubviews(); });
}

void ShopMenu::setLayoutWithoutIcons(bool animated) {
  if (!layoutHasIcons_) return;
  Menu::setLayoutWithoutIcons(animated);
  layoutHasIcons_ = false;
  ui::View::animate(0.5, [this] { layoutSubviews(); });
}

void ShopMenu::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  synchronizeBehaviors();
  if (iconSeparator_) iconSeparator_->setHidden(true);
}

void ShopMenu::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  layoutSubviews();
  defineTitleVisitility();
  if (iconSeparator_) iconSeparator_->setHidden(false);
}

void ShopMenu::willStartResizing() {
  if (catalogStarsBackground_) catalogStarsBackground_->pauseAnimation();
  Menu::willStartResizing();
}

void ShopMenu::didStopResizing() {
  if (catalogStarsBackground_) catalogStarsBackground_->restartAnimation();
  Menu::didStopResizing();
}

// --- first-use helps -------------------------------------------------------------------------

void ShopMenu::displayHelp() {
  // The helps wait until the list is visible. One is offered per call, in a fixed order, and the
  // last number passed is the tag that comes back to helpHasBeenAcknownleged.
  if (!tableView_ || tableView_->isHidden() || !helpDisplayManager_) return;
  HelpDisplayManager& help = *helpDisplayManager_;
  const bool land = landscape();
  const double vw = view()->frame().width(), vh = view()->frame().height(), gap = proxy_.topScreenGapSize();
  if (help.helpNeededForKey(kHelpOrangeBar)) {
    if (land) {
      help.displayHelp(localized("helpMessage1", "text"), ui::Point{vw - 150, vh / 2}, 2, 1, this, 0);
      help.displayTouchDescriptor(4, ui::Point{vw - 70, vh / 2}, this, 0);
    } else {
      help.displayHelp(localized("helpMessage2", "text"), ui::Point{vw / 2, gap + 100}, 1, 0, this, 0);
      help.displayTouchDescriptor(3, ui::Point{vw / 2, gap}, this, 0);
    }
  } else if (help.helpNeededForKey(kHelpActiveIcon)) {
    if (land)
      help.displayHelp(localized("helpMessage3", "text"),
                       ui::Point{proxy_.compassIconSize(), vh / 2 - proxy_.iconSize()}, 6, this, 1);
    else
      help.displayHelp(localized("helpMessage3", "text"), ui::Point{vw / 2 - proxy_.iconSize(), vh}, 4, this, 1);
  } else if (!products_.empty() && help.helpNeededForKey(ownHelpKey_)) {
    help.displayHelp(ownHelpText(), ownHelpTarget(land), ownHelpOrientation(land), this, 2);
  }
}

void ShopMenu::helpHasBeenAcknownleged(int helpTag) {
  if (!helpDisplayManager_) return;
  HelpDisplayManager& help = *helpDisplayManager_;
  if (helpTag == 0) {
    help.helpHasBeenDisplayedForKey(kHelpOrangeBar);
    help.clearHelpScreen();
  } else if (helpTag == 1) {
    help.helpHasBeenDisplayedForKey(kHelpActiveIcon);
    help.clearHelpScreen();
  } else {
    help.helpHasBeenDisplayedForKey(ownHelpKey_);
    help.closeHelpSession();
  }
  // Ends in displayHelp, which finds this key marked and goes on to the next help: tag 0, then 1,
  // then 2.
  layoutSubviews();
}

}  // namespace velmora
