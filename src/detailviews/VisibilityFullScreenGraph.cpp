/*
 * Builds the full-screen pages of the night and year graphs on one shared base. Each page stores
 * its data as well as its graph, so loadView can create the graph, hand it the stored values and
 * pass it to buildView, which adds the title and the close button. The graph starts with an empty
 * rectangle and gets its real frame from the layoutSubviews call that ends buildView, so it has to
 * accept data before it has a size.
 */
#include "detailviews/VisibilityFullScreenGraph.h"

#include "detailviews/VisibilityDetailedViewGraph.h"
#include "detailviews/YearVisibilityDetailedViewGraph.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/MenuTitle.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"

namespace velmora {

FullScreenGraphPage::FullScreenGraphPage(std::string className, std::string subtitleKey)
    : CatalogsMenuContent(std::move(className)), subtitleKey_(std::move(subtitleKey)) {
  setHasBackButton(false);
  isLeftAligned_ = false;
}

// The graph is added first so that the title and the close button lie above it. title() is read
// once here, which is why the graphs name the page before handing it out.
void FullScreenGraphPage::buildView(const std::shared_ptr<ui::View>& graph) {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setAutoresizesSubviews(true);
  root->setBackgroundColor(proxy_.backgroundColor());
  setView(root);
  graph_ = graph;
  root->addSubview(graph_);
  menuTitle_ = std::make_shared<MenuTitle>();
  root->addSubview(menuTitle_);
  menuTitle_->setTextAlignment(0);
  menuTitle_->setTitle(title(), localized(subtitleKey_));
  closeButton_ = std::make_shared<ui::Button>();
  const bool pad = proxy_.isIPad(), night = proxy_.nightVision();
  closeButton_->setImage(menuImage(pad ? (night ? "closeButtonNightvisionIpad.png" : "closeButtonIpad.png")
                                       : (night ? "closeButtonNightvisionIphone.png" : "closeButtonIphone.png")));
  // Reacts when the finger lands, not when it lifts. The callback holds a plain this: an owning
  // pointer would form a cycle through closeButton_ and keep the page alive.
  closeButton_->addTarget([this](ui::Control&) { closeButtonPressed(); }, ui::kTouchDown);
  closeButton_->setBackgroundColor(std::nullopt);
  root->addSubview(closeButton_);
  layoutSubviews();
}

void FullScreenGraphPage::layoutSubviews() {
  // buildView calls setView before it sets graph_, so a layout arriving between the two stops
  // here.
  if (!isViewLoaded() || !graph_) return;
  const ui::Rect b = view()->bounds();
  const double w = b.size.width, gap = proxy_.topScreenGapSize();
  graph_->setFrame(b);
  closeButton_->setFrame({w - 50, 10, 40, 40});
  menuTitle_->setFrame({10, 0, w, gap});
  menuTitle_->setHidden(!proxy_.isIPad() && ui::isLandscape(ui::Screen::main().orientation()));
}

void FullScreenGraphPage::closeButtonPressed() {
  if (catalogsMenuContentManager()) catalogsMenuContentManager()->hideFullScreenView();
}

// --- night -------------------------------------------------------------------------------------

VisibilityFullScreenGraph::VisibilityFullScreenGraph()
    : FullScreenGraphPage("VisibilityFullScreenGraph", "Night Visibility") {}
VisibilityFullScreenGraph::~VisibilityFullScreenGraph() = default;

void VisibilityFullScreenGraph::setRiseAndSetTimes(const Value& times) {
  riseAndSetTimes_ = times;
  if (graph_) graph_->setRiseAndSetTimes(times);
}

void VisibilityFullScreenGraph::setTwilights(const Value& twilights) {
  twilights_ = twilights;
  if (graph_) graph_->setTwilights(twilights);
}

void VisibilityFullScreenGraph::loadView() {
  // This graph_ is the derived page's own typed pointer; the base class has a separate private
  // graph_, which buildView fills with the same object.
  graph_ = std::make_shared<VisibilityDetailedViewGraph>(ui::Rect{}, true);
  graph_->setTwilights(twilights_);
  graph_->setRiseAndSetTimes(riseAndSetTimes_);
  buildView(graph_);
}

// --- year --------------------------------------------------------------------------------------

YearVisibilityFullScreenGraph::YearVisibilityFullScreenGraph()
    : FullScreenGraphPage("YearVisibilityFullScreenGraph", "Year Visibility") {}
YearVisibilityFullScreenGraph::~YearVisibilityFullScreenGraph() = default;

void YearVisibilityFullScreenGraph::setAltitudesAtMidnight(const Value& altitudes) {
  altitudes_ = altitudes;
  if (graph_) graph_->setAltitudesAtMidnight(altitudes);
}

void YearVisibilityFullScreenGraph::loadView() {
  graph_ = std::make_shared<YearVisibilityDetailedViewGraph>(ui::Rect{}, true);
  graph_->setAltitudesAtMidnight(altitudes_);
  buildView(graph_);
}

}  // namespace velmora
