#pragma once
// The full-screen pages of the visibility graphs: a catalogue-menu page holding a second
// copy of the graph in full-screen mode, a menu title (the object's name over the graph's
// name) and a close button. The data are copies taken when the page opens; data given
// before the view exists reach the graph when it is built, later data at once.
//
// Contents
//   VisibilityFullScreenGraph       the night graph: riseAndSetTimes, twilights; "Night Visibility"
//   YearVisibilityFullScreenGraph   the year graph: altitudesAtMidnight; "Year Visibility"
//   layoutSubviews                  graph over the whole view, close button 40 x 40 at the top
//                                   right, title across the top (hidden on a phone in landscape)
//   closeButtonPressed              asks the menu to hide the page; nothing without a menu
// Main thread only.
#include <memory>

#include "browser/CatalogsMenuContent.h"
#include "platform/foundation/Value.h"

namespace velmora {

class MenuTitle;
class VisibilityDetailedViewGraph;
class YearVisibilityDetailedViewGraph;
namespace ui {
class Button;
}

class FullScreenGraphPage : public CatalogsMenuContent {
 public:
  FullScreenGraphPage(std::string className, std::string subtitleKey);
  void layoutSubviews() override;
  void closeButtonPressed();
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<MenuTitle>& menuTitle() const { return menuTitle_; }

 protected:
  // Builds the view with `graph` under the title and the close button.
  void buildView(const std::shared_ptr<ui::View>& graph);

 private:
  std::string subtitleKey_;
  std::shared_ptr<ui::View> graph_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<MenuTitle> menuTitle_;
};

class VisibilityFullScreenGraph : public FullScreenGraphPage {
 public:
  VisibilityFullScreenGraph();
  ~VisibilityFullScreenGraph() override;
  void setRiseAndSetTimes(const Value& times);
  const Value& riseAndSetTimes() const { return riseAndSetTimes_; }
  void setTwilights(const Value& twilights);
  const Value& twilights() const { return twilights_; }
  void loadView() override;
  const std::shared_ptr<VisibilityDetailedViewGraph>& graph() const { return graph_; }

 private:
  Value riseAndSetTimes_, twilights_;
  std::shared_ptr<VisibilityDetailedViewGraph> graph_;
};

class YearVisibilityFullScreenGraph : public FullScreenGraphPage {
 public:
  YearVisibilityFullScreenGraph();
  ~YearVisibilityFullScreenGraph() override;
  void setAltitudesAtMidnight(const Value& altitudes);
  const Value& altitudesAtMidnight() const { return altitudes_; }
  void loadView() override;
  const std::shared_ptr<YearVisibilityDetailedViewGraph>& graph() const { return graph_; }

 private:
  Value altitudes_;
  std::shared_ptr<YearVisibilityDetailedViewGraph> graph_;
};

}  // namespace velmora
