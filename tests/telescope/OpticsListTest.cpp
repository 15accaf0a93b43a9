// The configuration list, the kind selector and the one-line summary, driven by touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OpticsTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/ModalViewController.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/ResourceFiles.h"
#include "telescope/OpticElementKindSelectorView.h"
#include "telescope/OpticsConfigurationCells.h"
#include "telescope/OpticsConfigurationSelector.h"
#include "telescope/OpticsModalPage.h"
#include "telescope/OpticsSummaryView.h"
#include "telescope/TelescopeInfoText.h"

namespace velmora::testing {
namespace {

// Counts the requests to edit, so a test can tell one tap from none or two. The list is given its
// address, so it has to be detached from the list before it goes out of scope.
class RecordingListDelegate : public OpticsConfigurationSelectorDelegate {
 public:
  void opticsConfigurationSelectorRequiresEdition() override { ++requests; }
  int requests = 0;
};

class OpticsListTest : public OpticsViewFixture {
 protected:
  // The presenter collects the pages instead of showing them, which lets a test check what a tap
  // would open. Without a projection the list works on the optics alone.
  OpticsConfigurationSelector& makeList(ProjectionManager* projection = nullptr) {
    list_ = std::make_shared<OpticsConfigurationSelector>(ui::Rect(0, 0, 384, 768), optics(), projection,
                                                          OpticsLook::forIdiom(true, false));
    list_->setPagePresenter([this](std::shared_ptr<OpticsPage> page) { pages_.push_back(page); });
    window_->addSubview(list_);
    list_->layoutIfNeeded();
    return *list_;
  }
  // The list is built on the base fixture's optics and window, so it is taken out and released
  // before the base is torn down. A test that has already released it leaves a null pointer here.
  void TearDown() override {
    if (list_) list_->removeFromSuperview();
    list_.reset();
    OpticsViewFixture::TearDown();
  }
  // Row r of the list (0: the first row), scrolled into view.
  ui::Point rowCentre(int row) {
    ui::TableView& table = list_->tableView();
    table.scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::None, false);
    table.layoutIfNeeded();
    ui::Rect r = table.rectForRowAtIndexPath({0, row});
    return table.convertPointTo({r.midX(), r.midY()}, list_.get());
  }
  void tapRow(int row) { tapIn(*list_, rowCentre(row)); }
  // The table has cells just for rows in view, so the call to rowCentre is needed for its
  // scrolling and its result is dropped. Null means that the row shows another type of cell.
  OpticsElementCell* cellOf(int row) {
    rowCentre(row);
    return dynamic_cast<OpticsElementCell*>(list_->tableView().cellForRowAtIndexPath({0, row}));
  }
  // Row 0 is the edit or add row, so the element at index i stands in row i + 1. Among equal
  // labels the first wins, and -1 means that no element has the label.
  int rowOf(const std::string& label) {
    const auto& elements = optics().opticElements();
    for (std::size_t i = 0; i < elements.size(); ++i)
      if (elementLabel(*elements[i]) == label) return int(i) + 1;
    return -1;
  }

  std::shared_ptr<OpticsConfigurationSelector> list_;
  std::vector<std::shared_ptr<OpticsPage>> pages_;
};

TEST_F(OpticsListTest, SelectionModeTapsSelectByTheRules) {
  OpticsConfigurationSelector& list = makeList();
  RecordingListDelegate delegate;
  list.setDelegate(&delegate);
  // One edit row and 14 elements.
  ASSERT_EQ(list.tableView().numberOfRowsInSection(0), 15);
  auto* first = dynamic_cast<OpticsConfigurationEditionCell*>(list.tableView().cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first) << "the edit row comes first";
  EXPECT_EQ(first->label().text(), "edit");
  tapRow(0);
  EXPECT_EQ(delegate.requests, 1);

  // The default train uses the 9 mm eyepiece. A finder is looked through by itself, so selecting
  // it deselects the eyepiece, and the reverse happens below.
  tapRow(rowOf("my Finder"));
  EXPECT_TRUE(element("my Finder")->isSelected());
  EXPECT_FALSE(element("9mm")->isSelected());
  OpticsElementCell* finder = cellOf(rowOf("my Finder"));
  ASSERT_TRUE(finder);
  EXPECT_EQ(finder->label().text(), "my Finder") << "short labels in selection mode";
  // The selected row is drawn in the title colour and in a thin font, the others in the text
  // colour.
  EXPECT_EQ(finder->icon().tintColor(), OpticsLook::forIdiom(true, false).titleColor);
  ASSERT_TRUE(finder->label().attributedText());
  EXPECT_EQ(finder->label().attributedText()->runs()[0].attributes.font->name, "HelveticaNeue-UltraLight");
  tapRow(rowOf("9mm"));
  EXPECT_TRUE(element("9mm")->isSelected());
  EXPECT_FALSE(element("my Finder")->isSelected());
  // The cell is asked for again because the taps and scrolling since then may have replaced the
  // earlier one.
  EXPECT_EQ(cellOf(rowOf("my Finder"))->icon().tintColor(), OpticsLook::forIdiom(true, false).textColor);

  // The Barlow is optional in a train, so a second tap takes it out again.
  tapRow(rowOf("2x"));
  EXPECT_TRUE(element("2x")->isSelected());
  tapRow(rowOf("2x"));
  EXPECT_FALSE(element("2x")->isSelected()) << "the selected Barlow is deselected by a tap";
  // The delegate is a local object, while the list lives on in the fixture until TearDown.
  list.setDelegate(nullptr);
}

TEST_F(OpticsListTest, EditionModeEditsAddsAndDeletesEditableRowsOnly) {
  OpticsConfigurationSelector& list = makeList();
  list.setMode(OpticsConfigurationSelector::kEditionMode);
  // Called for its scrolling: the first row must be in view for the table to have a cell for it.
  rowCentre(0);
  auto* first = dynamic_cast<OpticsConfigurationAddCell*>(list.tableView().cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label().text(), "add element");
  EXPECT_EQ(cellOf(rowOf("my Camera"))->label().text(), "my Camera\n24mm \u00d7 16mm ") << "long labels";

  // Only the rows of editable elements swipe; the first row never does.
  std::vector<std::string> swipeable;
  // Row 0 has to answer false: for it, row - 1 would turn into a huge index in the body of the
  // loop.
  for (int row = 0; row < list.tableView().numberOfRowsInSection(0); ++row)
    if (list.canEditRowAtIndexPath(list.tableView(), {0, row}))
      swipeable.push_back(elementLabel(*optics().opticElements()[std::size_t(row - 1)]));
  EXPECT_EQ(swipeable, (std::vector<std::string>{"22mm", "9mm", "my Camera", "my Telescope", "my Finder",
                                                 "my Binocular", "2x", "f/6.3"}));
  list.setMode(OpticsConfigurationSelector::kSelectionMode);
  EXPECT_FALSE(list.canEditRowAtIndexPath(list.tableView(), {0, 1})) << "nothing swipes in selection mode";
  list.setMode(OpticsConfigurationSelector::kEditionMode);

  // A swipe and the delete button remove the 22 mm eyepiece; on a reticle a swipe shows nothing.
  ui::Point at = rowCentre(rowOf("22mm"));
  // The drag runs 240 to the left along the row's centre line, which uncovers the delete button at
  // the right edge. The tap then aims at the middle of that button.
  dragIn(list, {at.x + 120, at.y}, {at.x - 120, at.y});
  ASSERT_TRUE(list.tableView().indexPathForDeleteConfirmation());
  tapIn(list, {384 - ui::TableViewCell::kDeleteButtonWidth / 2, at.y});
  EXPECT_EQ(rowOf("22mm"), -1);
  // The position is computed again since the deletion has moved the rows up.
  at = rowCentre(rowOf("Simple Reticle"));
  dragIn(list, {at.x + 120, at.y}, {at.x - 120, at.y});
  EXPECT_FALSE(list.tableView().indexPathForDeleteConfirmation());

  // Rows open their editor; reticles and image flips open nothing.
  tapRow(rowOf("9mm"));
  ASSERT_EQ(pages_.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<EyePieceEditorView>(pages_[0]));
  // The editor opened by the tap before is the one page collected so far, and a flip must leave
  // that count at 1. The add row then brings the second page.
  tapRow(rowOf("Vertical"));
  EXPECT_EQ(pages_.size(), 1u);
  tapRow(0);
  ASSERT_EQ(pages_.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<OpticElementKindSelectorView>(pages_[1]));
}

TEST_F(OpticsListTest, PagesOpenInAModalPanel) {
  OpticsConfigurationSelector& list = makeList();
  // Replaces the collecting presenter of makeList with the one that wraps a page in a modal panel
  // and announces it by a notification.
  list.setPagePresenter(presentOpticsPageInModalPanel);
  list.setMode(OpticsConfigurationSelector::kEditionMode);
  std::vector<std::string> titles;
  // Held by pointer, because the new focal length changes the label by which the eyepiece was
  // found.
  OpticElementPtr nine = element("9mm");
  // The observer plays the part of the screen: it takes the panel from the notification and, for
  // an editor, fills in the entry and leaves the page. A failed ASSERT here leaves just the
  // lambda, so the list of titles checked at the end also shows whether a panel got through.
  ObserverToken token =
      NotificationCenter::defaultCenter().addObserver(kShowModalView, nullptr, [&](const Notification& n) {
        ModalViewController* panel = ModalViewController::fromNotificationObject(n.object);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->displayedViewContent());
        titles.push_back(panel->title());
        // Leaving the editor's page writes its entries and recomputes.
        auto* page = dynamic_cast<OpticsModalPage*>(panel->displayedViewContent());
        ASSERT_TRUE(page);
        // The kind grid is no editor, so for it nothing is typed and its title alone is recorded.
        if (auto* editor = dynamic_cast<OpticElementEditorView*>(page->page().get())) {
          editor->fieldForKey("focal")->textField().setText("18");
          page->viewWillDisappear(false);
        }
      });
  tapRow(rowOf("9mm"));
  tapRow(0);
  EXPECT_EQ(titles, (std::vector<std::string>{"Eye piece", "Kind"}));
  EXPECT_EQ(nine->number("focal"), 18);
  // 900 mm over 18 mm is 50.
  EXPECT_NEAR(nine->number("magnification"), 50, 1e-4);
}

TEST_F(OpticsListTest, DisabledRowsFadeAndIncompleteOnesSaySo) {
  OpticsConfigurationSelector& list = makeList();
  // Without a telescope an eyepiece has nothing to magnify, so its row fades to 0.2. Binoculars
  // need no telescope and stay at full strength.
  optics().deleteOpticElement(element("my Telescope"));
  // A field of zero makes the finder incomplete. The value is set directly on the element, so the
  // refresh after it is needed to bring the rows up to date.
  element("my Finder")->setNumber("field", 0);
  optics().refreshOpticalCharacteristics();
  EXPECT_EQ(cellOf(rowOf("9mm"))->icon().alpha(), 0.2);
  EXPECT_EQ(cellOf(rowOf("9mm"))->label().alpha(), 0.2);
  EXPECT_EQ(cellOf(rowOf("my Binocular"))->icon().alpha(), 1.0);
  EXPECT_EQ(cellOf(rowOf("my Finder"))->label().text(), "my Finder (incomplete)");
  (void)list;
}

TEST_F(OpticsListTest, TheListReappliesTheEyepieceView) {
  FOVComputer fovComputer;
  // A notification centre of the test's own serves the projection in place of the default one.
  NotificationCenter center;
  ProjectionManager::Services s;
  s.settings = &settings();
  s.fovComputer = &fovComputer;
  s.frame = ui::Rect(0, 0, 1024, 768);
  s.defaultCenter = &center;
  s.optics = &optics().eyepieceOptics();
  ProjectionManager projection(s);
  projection.applyOpticsConfiguration();
  makeList(&projection);
  // The 9 mm eyepiece gives 900 / 9 = 100 times, and its field of 55° divided by 100 is 0.55°.
  EXPECT_NEAR(projection.fov(), 0.55 * M_PI / 180, 1e-6);
  tapRow(rowOf("my Binocular"));
  EXPECT_NEAR(projection.fov(), 7 * M_PI / 180, 1e-6) << "a tap in the list changes the eyepiece view at once";
  // The list was given the address of the projection, a local that ends with this test. TearDown
  // would come too late, so the list is released here.
  list_->removeFromSuperview();
  list_.reset();
}

TEST_F(OpticsListTest, TheKindGridComesFromTheFile) {
  // The bundle's file: the seven kinds in order, with their big icons.
  {
    // Runs before the repository copy is written, since from then on the selector would read that
    // copy.
    OpticElementKindSelectorView selector(optics(), OpticsLook::forIdiom(true, false));
    std::vector<std::string> texts, icons;
    for (const auto& b : selector.opticsButtons()) {
      texts.push_back(b->text());
      icons.push_back(b->iconName());
    }
    // These texts stand in the order of the kind numbers 0 to 6 that the bundle's file yields.
    EXPECT_EQ(texts, (std::vector<std::string>{"Eye piece", "Camera", "Telescope", "Finder scope", "Binoculars",
                                               "Barlow", "Focal reducer"}));
    EXPECT_EQ(icons[0], "singleOccularBigIconIpad.png");
    EXPECT_EQ(selector.title(), "Kind");
  }
  // A downloaded copy replaces it; an unknown kind shows "Reticle" without an icon and does nothing.
  const std::string repository = ResourceFiles::filesRepositoryFolder();
  std::filesystem::create_directories(repository);
  std::ofstream(repository + "/opticElementKinds.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
         "<dict><key>kind</key><string>camera</string></dict>"
         "<dict><key>kind</key><string>periscope</string></dict>"
         "<dict><key>kind</key><string>eyePiece</string></dict></array></plist>\n";
  OpticsManager& m = optics();
  auto selector = std::make_shared<OpticElementKindSelectorView>(m, OpticsLook::forIdiom(true, false));
  std::vector<std::shared_ptr<OpticsPage>> pushed;
  selector->setPagePusher([&pushed](std::shared_ptr<OpticsPage> p) { pushed.push_back(p); });
  window_->addSubview(selector);
  selector->setFrame(ui::Rect(0, 0, 1024, 768));
  selector->layoutIfNeeded();
  const auto& buttons = selector->opticsButtons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[1]->text(), "Reticle");
  EXPECT_EQ(buttons[1]->iconName(), "");
  // A centred grid of four columns in landscape, buttons of 150 spaced by 13.
  const double gridWidth = 4 * 150 + 3 * 13;
  EXPECT_EQ(buttons[0]->frame(), ui::Rect((1024 - gridWidth) / 2, (768 - 150) / 2.0, 150, 150));
  EXPECT_EQ(buttons[2]->frame().origin.x, (1024 - gridWidth) / 2 + 2 * 163);

  const std::size_t count = m.opticElements().size();
  // The button of the unknown kind is real and takes the tap, but no element is added and no page
  // follows.
  tapIn(*buttons[1], {75, 75});
  EXPECT_EQ(m.opticElements().size(), count);
  EXPECT_TRUE(pushed.empty());
  // The camera is in the list at once, before anything is typed, and its editor follows.
  tapIn(*buttons[0], {75, 75});
  EXPECT_EQ(m.opticElements().size(), count + 1);
  // Two eyepieces and the first camera fill the indexes 0 to 2, so the new camera lands at 3. It
  // has the same default name as the first, so its place in the list is what tells them apart.
  EXPECT_EQ(elementLabel(*m.opticElements()[3]), "my Camera") << "after the first camera, in kind order";
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<CameraEditorView>(pushed[0]));
  EXPECT_FALSE(m.opticElements()[3]->isSelected());
  // The new element is already saved, so it stays even if its editor is left without an entry.
  EXPECT_EQ(settings().objectForKey(kOpticElementsKey).size(), count + 1);
  selector->removeFromSuperview();
}

TEST_F(OpticsListTest, TheKindFileMayBeUnreadable) {
  const std::string repository = ResourceFiles::filesRepositoryFolder();
  std::filesystem::create_directories(repository);
  // Well-formed, but a dictionary where an array of kinds is expected. The grid stays empty and
  // the log names the file; the selector does not fall back on the bundle's good copy.
  std::ofstream(repository + "/opticElementKinds.xml") << "<plist><dict></dict></plist>";
  OpticElementKindSelectorView selector(optics(), OpticsLook::forIdiom(true, false));
  EXPECT_TRUE(selector.opticsButtons().empty());
  EXPECT_TRUE(log_.contains("opticElementKinds.xml"));
}

TEST_F(OpticsListTest, TheSummaryFollowsTheTrain) {
  OpticsManager& m = optics();
  OpticsSummaryView summary(ui::Rect(0, 0, 300, 20), m, OpticsLook::forIdiom(true, false));
  // Reads the icons afresh at every call, as the row is rebuilt when the train changes.
  auto icons = [&summary] {
    std::vector<std::string> names;
    for (const auto& i : summary.icons()) names.push_back(i->imageName());
    return names;
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> icons;
    const char* text;
  };
  // The cases build on one another and must run in this order. The summary is built once and the
  // test does not ask it to update, so it has to follow the optics by itself. The Barlow doubles
  // 100 to 200; selecting the finder then drops the Barlow and the flip along with the eyepiece.
  const std::vector<Case> cases = {
      {"the default train", [] {}, {"telescopeMiniIcon.png", "simpleOccularMiniIcon.png"}, " x100 9mm "},
      {"with the Barlow",
       [&] { m.selectOpticElement(element("2x")); },
       {"telescopeMiniIcon.png", "barlowMiniIcon.png", "simpleOccularMiniIcon.png"},
       " x200 9mm "},
      {"a vertical flip comes last",
       [&] { m.selectOpticElement(element("Vertical")); },
       {"telescopeMiniIcon.png", "barlowMiniIcon.png", "simpleOccularMiniIcon.png", "inverseVMiniIcon.png"},
       " x200 9mm "},
      {"the finder alone",
       [&] { m.selectOpticElement(element("my Finder")); },
       {"finderScopeMiniIcon.png"},
       " x9 my Finder "},
      {"the fraction is cut off",
       [&] {
         // Set directly on the element, so the refresh is needed to make the summary show it. 40.9
         // is cut to 40, not rounded to 41.
         element("my Finder")->setNumber("magnification", 40.9f);
         m.refreshOpticalCharacteristics();
       },
       {"finderScopeMiniIcon.png"},
       " x40 my Finder "},
      {"no element defines the field",
       [&] {
         // With the telescope gone, the selected eyepiece cannot give a field by itself, so the
         // icons and the text are both empty.
         m.deleteOpticElement(element("my Binocular"));
         m.selectOpticElement(element("9mm"));
         m.deleteOpticElement(element("my Telescope"));
       },
       {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(icons(), c.icons);
    EXPECT_EQ(summary.configurationLabel().text(), c.text);
  }
  // The finder was not deleted above, so the summary can be filled again for the layout check.
  m.selectOpticElement(element("my Finder"));
  m.selectOpticElement(element("Horizontal"));
  summary.layoutIfNeeded();
  ASSERT_EQ(summary.icons().size(), 2u);
  // Icons are as wide as the row is high, 20, with gaps of 5: the second is at 25 and the label at
  // 50, taking the remaining 250 of the 300.
  EXPECT_EQ(summary.icons()[1]->frame(), ui::Rect(25, 0, 20, 20));
  EXPECT_EQ(summary.configurationLabel().frame(), ui::Rect(50, 0, 250, 20));
  EXPECT_TRUE(summary.icons()[1]->image()) << "the mini icons are in the bundle";
}

// The views' tests take the look by idiom; the program takes it from the menus' shared look.
TEST_F(OpticsListTest, TheLookByIdiomIsTheSharedLook) {
  // One proxy serves the four combinations, so its look must come from the current screen and
  // night setting and not from those at its construction.
  MenuAppearanceProxy proxy(settings());
  for (bool iPad : {true, false}) {
    for (bool night : {false, true}) {
      SCOPED_TRACE(std::string(iPad ? "tablet" : "phone") + (night ? " at night" : ""));
      ui::Screen::main().configure(iPad ? ui::UserInterfaceIdiom::Pad : ui::UserInterfaceIdiom::Phone,
                                   ui::InterfaceOrientation::Portrait, 1);
      proxy.setNightVision(night);
      const OpticsLook a = OpticsLook::fromProxy(proxy), b = OpticsLook::forIdiom(iPad, night);
      EXPECT_EQ(a.iPad, b.iPad);
      EXPECT_EQ(a.nightVision, b.nightVision);
      EXPECT_EQ(a.menuItemsMargin, b.menuItemsMargin);
      EXPECT_EQ(a.iconSize, b.iconSize);
      EXPECT_EQ(a.topScreenGapSize, b.topScreenGapSize);
      EXPECT_EQ(a.shopButtonWidth, b.shopButtonWidth);
      for (auto [x, y] : {std::pair{a.titleColor, b.titleColor}, std::pair{a.textColor, b.textColor},
                          std::pair{a.altColor, b.altColor}, std::pair{a.actuatorColor, b.actuatorColor}}) {
        // Colours are compared by component within a small tolerance, while the sizes and fonts
        // have to be equal.
        EXPECT_NEAR(x.red, y.red, 1e-6);
        EXPECT_NEAR(x.green, y.green, 1e-6);
        EXPECT_NEAR(x.blue, y.blue, 1e-6);
      }
      EXPECT_EQ(a.listSmallFont, b.listSmallFont);
      EXPECT_EQ(a.listSelectedSmallFont, b.listSelectedSmallFont);
      EXPECT_EQ(a.listSelectedStrokeWidth, b.listSelectedStrokeWidth);
      EXPECT_EQ(a.menuTitleFont, b.menuTitleFont);
      EXPECT_EQ(a.detailedViewFont, b.detailedViewFont);
    }
  }
}

TEST(TelescopeInfoText, TheFieldHasNoSign) {
  // 0.55 of a degree is 33 minutes. The field is an extent, so it has no plus sign, whereas the
  // declination below keeps its minus.
  EXPECT_EQ(telescopeFieldText(float(0.55 * M_PI / 180)), "Fov 00\u00b0 33' 00\"");
  const std::string info = telescopeInfoText(float(M_PI / 2), float(-10 * M_PI / 180), float(M_PI / 180));
  // The field is on the second line. Without a line break, find gives npos, adding 1 makes it 0,
  // and the whole text would be compared and fail.
  EXPECT_EQ(info.substr(info.find('\n') + 1), "Fov 01\u00b0 00' 00\"");
  EXPECT_NE(info.find("De. -10"), std::string::npos);
}

TEST(OpticsBundle, EveryIconAndTheKindsAreInTheBundle) {
  // Loads the files straight from the bundle's folder, so an icon named in the code but left out
  // of the bundle shows up here.
  for (const std::string& name : allOpticsIconNames()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(graphics::Image::load(std::string(VELMORA_BUNDLE_DIR) + "/" + name));
  }
  // The eyepiece's phone icon goes by the same pattern as the others.
  EXPECT_EQ(iconNameForKind(kOpticsElementEyePiece, false), "singleOccularIconIphone.png");
  std::optional<std::vector<int>> kinds =
      opticElementKindsFromFile(std::string(VELMORA_BUNDLE_DIR) + "/" + kOpticElementKindsFile);
  // The optional is empty when the file cannot be read as a list of kinds, so this must hold
  // before the value is taken.
  ASSERT_TRUE(kinds);
  EXPECT_EQ(*kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace velmora::testing
