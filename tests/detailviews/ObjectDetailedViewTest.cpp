// The detailed page base: its stack of sections, the opening of a section, and the online
// lookup against a loopback service answering as the real one does, with errors and garbage.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "DetailViewsTestSupport.h"
#include "detailviews/CharacteristicsDetailedView.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/EphemerisDetailedView.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "detailviews/YearVisibilityDetailedViewGraph.h"
#include "platform/ui/ScrollView.h"
#include "services/Formatters.h"
#include "support/Fingers.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;
using velmora::testing::LookupPage;
using velmora::testing::LoopbackHttpServer;

namespace {

// One answer of the service: 26 fields after the data marker.
std::string pageAnswer(const std::string& ids, const std::string& pmRa, const std::string& fk5Ra,
                       const std::string& fluxes = "B=4.36 (mag):V=3.44 (mag):") {
  // Each field not assigned below stays "~", so a test chooses what the answer gives and what it
  // lacks.
  std::vector<std::string> f(26, "~");
  f[0] = "M  31";
  f[1] = "G";
  f[2] = "G";
  f[3] = "Galaxy";
  f[5] = "SA(s)b";
  const char* frames[10] = {"10.68470833", "+41.26875000", "10.68470833", "+41.26875000", "121.1743",
                            "-21.5733",    "336.1890",     "12.5463",     "27.8497",      "33.3488"};
  // The ten values fill fields 6 to 15 as pairs, one pair for each coordinate frame.
  for (int k = 0; k < 10; ++k) f[6 + k] = frames[k];
  // This must follow the loop, because it overwrites the first value the loop wrote. Field 8 keeps
  // 10.68470833, which lets a test spoil the FK5 right ascension while the ICRS one still parses.
  f[6] = fk5Ra;
  f[16] = pmRa;
  f[17] = "-1.2";
  f[18] = "0.0130";
  f[19] = "-300";
  f[20] = fluxes;
  f[23] = ids;
  f[25] = "~\n";
  std::string text = "C.D.S.  -  SIMBAD4\n\n::data" + std::string(74, ':') + "\n\n";
  // The separator goes before each field but the first, so 26 fields give 25 semicolons. The
  // identifiers keep their own line breaks inside one field.
  for (int k = 0; k < 26; ++k) text += (k ? ";" : "") + f[k];
  return text;
}

// The catalogue's record of the object, with angles in radians: 0.18648 is about 10.68 degrees and
// 0.72028 about 41.27, the same place the service gives in degrees. The magnitude and distance set
// here are what a failed look-up must leave on the page.
Value andromeda() {
  Value::Dictionary d;
  d.set("kind", "D");
  d.set("name", "M 31");
  d.set("rightAscension", 0.18648);
  d.set("declination", 0.72028);
  d.set("altitude", 0.5);
  d.set("azimuth", 1.0);
  d.set("magnitude", 3.44);
  d.set("distance", 2.5e6);
  d.set("dimAMin", 190.0);
  d.set("dimBMin", 60.0);
  return Value(std::move(d));
}

// Each test gets its own loopback service, and the look-up is pointed at it through an environment
// variable. The name in the request's script picks the answer, so a test selects a case just by
// setting lookupName.
class PageLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/simbad/sim-script", [](const httplib::Request& req, httplib::Response& res) {
      const std::string script = req.get_param_value("script");
      // The space and carriage return after the name are part of the match, so a longer name such
      // as "M 310" would not get this answer.
      if (script.find("query id M 31 \r") != std::string::npos)
        res.set_content(pageAnswer("M 31\nNGC 224\n", "12.5", "10.68470833"), "text/plain");
      else if (script.find("query id M 32 \r") != std::string::npos)
        res.set_content(pageAnswer("M 32\nNGC 221\nPGC 2555\n", "4.5", "10.67"), "text/plain");
      else if (script.find("query id partial") != std::string::npos)
        res.set_content(pageAnswer("X 1\n", "fast", "not a number", "V=abc (mag):B=5.5 (mag):"), "text/plain");
      else if (script.find("query id garbage") != std::string::npos)
        res.set_content(std::string("\x89PNG\r\n\x1a\n\xff\xfe;;;", 12), "application/octet-stream");
      else {
        // A name that matches no branch ends here. The name "error" has no branch of its own and
        // relies on this.
        res.status = 500;
        res.set_content("Internal error", "text/plain");
      }
    });
    server_.start();
    setenv("VELMORA_SIMBAD_SERVER", server_.base().c_str(), 1);
  }
  // The variable belongs to the whole process, so it is removed lest a later test look for a
  // server that is gone.
  void TearDown() override { unsetenv("VELMORA_SIMBAD_SERVER"); }

  // Builds a laid-out page with no look-up started. The object is set before the view is loaded,
  // and the sections are used only after that. The three tags are ordinary labels, not the
  // look-up's own, so waiting for simbadLabels to fill still detects an answer.
  std::shared_ptr<LookupPage> openPage() {
    auto page = std::make_shared<LookupPage>();
    page->setObject(andromeda());
    page->view();
    page->identifiersDetailedView()->addIdentifiers({"M 31", "NGC 224", "UGC 454"});
    page->identifiersDetailedView()->detailedViewSectionHeader()->setHeaderHasPlusButton(false);
    page->layoutSubviews();
    return page;
  }
  // Turns the loop until the page's look-up has ended (answer or failure), then a little more.
  void waitForLookup(LookupPage& page, const std::function<bool()>& done) {
    // A wait that runs out is recorded as a failure but does not stop the test, so the checks
    // after it still report what the page shows.
    EXPECT_TRUE(RunLoop::main().runUntil(done, 20.0));
    RunLoop::main().runFor(0.05);
    (void)page;
  }

  // Declared before the server, so the environment is built first and destroyed last.
  DetailEnvironment env_;
  LoopbackHttpServer server_;
};

}  // namespace

TEST_F(PageLookup, SectionsStackInTheirOrderTwentyPointsApart) {
  auto page = openPage();
  const auto& sections = page->detailedViewElements();
  // Asserted rather than expected, since the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(sections.size(), 6u);
  EXPECT_EQ(sections[0], page->identifiersDetailedView());
  EXPECT_EQ(sections[1], page->coordinatesDetailedView());
  EXPECT_EQ(sections[2], page->ephemerisDetailedView());
  EXPECT_EQ(sections[3], page->visibilityGraph());
  EXPECT_EQ(sections[4], page->yearVisibilityGraph());
  EXPECT_EQ(sections[5], page->characteristicsDetailedView());
  // Running top of the next visible section. With a first section 60 high, the second is expected
  // at 20 + 60 + 20 = 100.
  double y = 20;
  for (const auto& s : sections) {
    // The graphs wait hidden, taking no room, until their samples arrive.
    if (s->isHidden()) continue;
    EXPECT_EQ(s->frame().origin.y, y);
    EXPECT_EQ(s->frame().size.height, s->neededHeight());
    EXPECT_GT(s->neededHeight(), 0);
    y += s->neededHeight() + 20;
  }
  // The sum already holds the gap after the last visible section, so the scrolled content ends 20
  // points below it.
  EXPECT_EQ(page->scrollView()->contentSize().height, y);
  EXPECT_EQ(page->coordinatesDetailedView()->rightAscensionLine().value(),
            HMSFormatter::stringForAngleInRadian(0.18648f));

  // A section of alpha 0 is placed but takes no room.
  page->coordinatesDetailedView()->setAlpha(0);
  page->layoutSubviews();
  // Equal tops mean that the transparent section gives up its 20-point gap as well as its height.
  EXPECT_EQ(sections[1]->frame().origin.y, sections[2]->frame().origin.y);
  EXPECT_EQ(sections[2]->frame().origin.y, 20 + sections[0]->neededHeight() + 20);
  EXPECT_TRUE(page->isObjectDetailedView());
  EXPECT_TRUE(page->hasBackButton());
}

TEST_F(PageLookup, AnAnswerFillsTheSectionsAndASecondLookupReplacesTheFirst) {
  auto page = openPage();
  auto& coordinates = *page->coordinatesDetailedView();
  auto& characteristics = *page->characteristicsDetailedView();
  // The kind of object decides which extra frames the section offers: galactic here, so the
  // supergalactic lines must stay invisible even once the section is opened.
  coordinates.setGalacticObject(page->object());
  page->lookupName = "M 31";
  page->requestSimbadData();
  // The loop has not turned since the request, so these placeholders were written by
  // requestSimbadData itself and not by an answer.
  EXPECT_EQ(characteristics.properMotionRaDetailedViewLine().value(), " __.__ mas/yr");
  EXPECT_EQ(coordinates.galacticLatitude().value(), " __\u00b0 __' __\"");
  EXPECT_FALSE(coordinates.detailedViewSectionHeader()->headerHasPlusButton());
  page->lookupName = "M 32";
  page->requestSimbadData();  // stops the first
  // Either answer would fill these labels, so the wait alone does not tell which look-up ended.
  // The exact list below does: the first would show two names, the second shows three.
  waitForLookup(*page, [&] { return !page->identifiersDetailedView()->simbadLabels().empty(); });

  std::vector<std::string> shown;
  for (const auto& l : page->identifiersDetailedView()->simbadLabels()) shown.push_back(l->identifier());
  EXPECT_EQ(shown, (std::vector<std::string>{"M 32", "NGC 221", "PGC 2555"}));
  // Only a lower bound holds, because the stopped look-up may or may not have reached the server.
  EXPECT_EQ(server_.requestCount.load() >= 1, true);
  // The answer's "4.5" is shown with two decimals. The first look-up's value would have read
  // 12.50.
  EXPECT_EQ(characteristics.properMotionRaDetailedViewLine().value(), "4.50 mas/yr");
  EXPECT_EQ(characteristics.kindDetailedViewLine().value(), "Galaxy");
  EXPECT_EQ(characteristics.flux(0).value(), "B 4.36");
  // The service gives degrees, so the expected text comes from the degree formatter, while the
  // catalogue's own line is formatted from radians.
  EXPECT_EQ(coordinates.rightAscensionLineFK5().value(), "FK5 " + HMSFormatter::stringForAngleInDegree(10.67f));
  EXPECT_EQ(coordinates.galacticLatitude().value(), DMSFormatter::stringForDeclinationInDegree(-21.5733f));
  EXPECT_TRUE(coordinates.detailedViewSectionHeader()->headerHasPlusButton());
  // The parallax of the answer replaces the catalogue's distance for the space view.
  EXPECT_NEAR(coordinates.distanceForSpaceMapSearch(), characteristics.objectDistance(), 1e-3);
  EXPECT_NE(characteristics.objectDistance(), 2.5e6f);

  // Opening the coordinates shows the extra frames, and the sections below move down.
  const double below = page->ephemerisDetailedView()->frame().origin.y;
  // A short touch near the section's corner stands for a tap. No layout is asked for afterwards,
  // so the move of the sections below must come from the tap itself.
  velmora::testing::Fingers finger(coordinates);
  finger.begin({{5, 5}}, 0);
  finger.end({0}, 0.1);
  EXPECT_TRUE(coordinates.extented());
  EXPECT_GT(page->ephemerisDetailedView()->frame().origin.y, below);
  EXPECT_EQ(coordinates.galacticLatitude().alpha(), 1);
  EXPECT_EQ(coordinates.superGalacticLatitude().alpha(), 0);  // not a frame of a galactic object
}

// Each field is judged alone: one that does not parse empties or hides its own line, and its
// neighbours are still filled.
TEST_F(PageLookup, PartialAnswersFillWhatParses) {
  auto page = openPage();
  auto& coordinates = *page->coordinatesDetailedView();
  auto& characteristics = *page->characteristicsDetailedView();
  coordinates.setIntergalacticObject(page->object());
  page->lookupName = "partial";
  page->requestSimbadData();
  waitForLookup(*page, [&] { return !page->identifiersDetailedView()->simbadLabels().empty(); });
  // The service answered "fast" here, which is no number, so the line is hidden instead of keeping
  // its placeholder.
  EXPECT_TRUE(characteristics.properMotionRaDetailedViewLine().isHidden());
  EXPECT_EQ(characteristics.properMotionDecDetailedViewLine().value(), "-1.20 mas/yr");
  // The answer lists V first with the value "abc". That entry is dropped without leaving a gap, so
  // B takes the first flux line and the second stays hidden.
  EXPECT_EQ(characteristics.flux(0).value(), "B 5.50");
  EXPECT_TRUE(characteristics.flux(1).isHidden());
  EXPECT_EQ(coordinates.rightAscensionLineFK5().value(), "FK5 ");  // no place the answer never gave
  EXPECT_EQ(coordinates.rightAscensionLineICRS().value(), "ICRS " + HMSFormatter::stringForAngleInDegree(10.68470833f));
}

TEST_F(PageLookup, FailedOrUnreadableLookupsLeaveNoPlaceholders) {
  for (const char* name : {"garbage", "error", "refused"}) {
    // This case must come last: the variable keeps the new address for the rest of the test, and
    // the other two names need the loopback server.
    if (std::string(name) == "refused") setenv("VELMORA_SIMBAD_SERVER", "http://127.0.0.1:9", 1);
    auto page = openPage();
    auto& characteristics = *page->characteristicsDetailedView();
    auto& coordinates = *page->coordinatesDetailedView();
    coordinates.setGalacticObject(page->object());
    // Created before the request so that it catches whatever the look-up logs.
    velmora::testing::LogCapture log;
    page->lookupName = name;
    page->requestSimbadData();
    // A failed look-up brings no labels to wait for, so the end is recognised by the parallax line
    // losing the placeholder the request put there.
    waitForLookup(*page, [&] { return !characteristics.parallaxDetailedViewLine().value().starts_with(" __"); });
    // An unreadable answer is read and refused; an error status or a refused connection
    // is a failed look-up.
    EXPECT_TRUE(log.contains(std::string(name) == "garbage" ? "could not be read" : "SIMBAD look-up failed")) << name;
    EXPECT_TRUE(characteristics.parallaxDetailedViewLine().isHidden()) << name;
    EXPECT_TRUE(characteristics.flux(0).isHidden()) << name;
    EXPECT_EQ(coordinates.galacticLatitude().value(), "") << name;
    EXPECT_FALSE(coordinates.detailedViewSectionHeader()->headerHasPlusButton()) << name;
    // The catalogue's values stay.
    EXPECT_EQ(characteristics.objectDistance(), 2.5e6f) << name;
    EXPECT_EQ(characteristics.magnitudeDetailedViewLine().value(), "3.44") << name;
  }
}

TEST_F(PageLookup, APageGoneStopsItsLookup) {
  auto page = openPage();
  page->lookupName = "M 31";
  page->requestSimbadData();
  // Without a look-up under way, destroying the page would prove nothing, so the test stops here
  // if none was started.
  ASSERT_NE(page->simbadRequester(), nullptr);
  page.reset();
  RunLoop::main().runFor(0.3);  // the answer, if any came, would reach a destroyed page
  // There is no value to compare: the test passes if the loop has run without a crash.
  SUCCEED();
}

TEST_F(PageLookup, NoLookupNameMarksNothing) {
  auto page = openPage();
  page->requestSimbadData();
  // With no name set, the request must create no requester, and so must write no placeholders that
  // nothing would later replace.
  EXPECT_EQ(page->simbadRequester(), nullptr);
  EXPECT_NE(page->characteristicsDetailedView()->properMotionRaDetailedViewLine().value(), " __.__ mas/yr");
}

namespace {

// A page that names its object while its view loads, before the first layout.
class TaggedOnLoadPage : public LookupPage {
 public:
  // Adds the tags before the base class refreshes, and only if the section exists and has none, so
  // repeated refreshes do not duplicate them.
  void refreshInterface() override {
    if (identifiersDetailedView() && identifiersDetailedView()->labels().empty())
      identifiersDetailedView()->addIdentifiers({"M 31", "NGC 224"});
    LookupPage::refreshInterface();
  }
};

}  // namespace

TEST_F(PageLookup, TheFirstLayoutMeasuresTagsAtThePageWidth) {
  auto page = std::make_shared<TaggedOnLoadPage>();
  // Loading the view is the only step here. No layout is requested by hand, so the sizes below
  // come from the page's own first pass.
  page->view();
  // Two short tags share one row from the first layout on.
  EXPECT_EQ(page->identifiersDetailedView()->neededHeight(), 20 + 15 + 25);
  // The second tag's top is 20 + 15 = 35, with 25 points left below it in a section 60 high. On a
  // second row it would sit lower and the section would be taller.
  EXPECT_EQ(page->identifiersDetailedView()->labels()[1]->frame().origin.y, 35);
  EXPECT_EQ(page->coordinatesDetailedView()->frame().origin.y, 20 + 60 + 20);
}

namespace {

// What a menu is asked for full-screen pages.
class FullScreenMenu : public CatalogsMenuContentManager {
 public:
  // Holds shared ownership, so a page handed to the menu stays alive for the comparison.
  std::vector<std::shared_ptr<ui::ViewController>> shown;
  void pushContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void popContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string& title, const std::string&) override { titles.push_back(title); }
  void showFullScreenView(std::shared_ptr<ui::ViewController> page) override { shown.push_back(std::move(page)); }
  void hideFullScreenView() override {}
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override {}
  std::vector<std::string> titles;
};

// A picture section that offers a full-screen page and counts its cancelled downloads.
class PictureSection : public DetailedViewElement {
 public:
  // The counter is borrowed, not owned, and must outlive the section, which may still write to it
  // while its page is being destroyed.
  explicit PictureSection(int* cancelled) : cancelled_(cancelled) {}
  std::shared_ptr<ui::ViewController> fullScreenContent() override { return page; }
  void cancelPendingInternetAccesses() override { ++*cancelled_; }
  float neededHeight() const override { return 150; }
  std::shared_ptr<ui::ViewController> page = std::make_shared<ui::ViewController>();

 private:
  int* cancelled_;
};

class IllustratedPage : public LookupPage {
 public:
  explicit IllustratedPage(int* cancelled) : picture(std::make_shared<PictureSection>(cancelled)) {}
  // Returns the same section on each call, so the test can compare it by pointer with the page's
  // first element.
  std::shared_ptr<DetailedViewElement> illustrationView() override { return picture; }
  std::shared_ptr<PictureSection> picture;
};

}  // namespace

TEST(ObjectDetailedPage, IllustrationFirstFullScreenThroughTheMenuAndAnimatedToggles) {
  DetailEnvironment env;
  FullScreenMenu menu;
  // Declared outside the inner block, because the count is expected to change when the page is
  // destroyed at the block's end.
  int cancelled = 0;
  {
    auto page = std::make_shared<IllustratedPage>(&cancelled);
    page->setCatalogsMenuContentManager(&menu);
    page->setObject(andromeda());
    page->view();
    page->setTitle("Andromeda");
    EXPECT_EQ(menu.titles, std::vector<std::string>{"Andromeda"});
    EXPECT_EQ(page->title(), "Andromeda");
    // The illustration is first, at y = 0, and the sections follow 20 points under it.
    EXPECT_EQ(page->detailedViewElements().front(), page->picture);
    EXPECT_EQ(page->picture->frame().origin.y, 0);
    // The illustration has a fixed height of 150 and starts at 0 without the usual top margin, so
    // the next section begins at 170.
    EXPECT_EQ(page->identifiersDetailedView()->frame().origin.y, 150 + 20);

    page->detailedViewElementRequestsFullScreen(*page->coordinatesDetailedView());  // nothing to show
    EXPECT_TRUE(menu.shown.empty());
    page->detailedViewElementRequestsFullScreen(*page->picture);
    ASSERT_EQ(menu.shown.size(), 1u);
    EXPECT_EQ(menu.shown[0], page->picture->page);

    // Opening a section twice closes it again; the page slides to each state.
    auto& characteristics = *page->characteristicsDetailedView();
    const double closed = characteristics.frame().size.height;
    page->detailedViewElementRequestsExtension(characteristics);
    EXPECT_TRUE(characteristics.extented());
    EXPECT_TRUE(characteristics.hasAnimations());
    // The loop has not turned since the request, so the frame already holds its final height while
    // the animation only plays the way there.
    EXPECT_GT(characteristics.frame().size.height, closed);
    page->detailedViewElementRequestsExtension(characteristics);
    EXPECT_FALSE(characteristics.extented());
    EXPECT_EQ(characteristics.frame().size.height, closed);
    // Neither showing the picture full screen nor opening and closing a section may stop its
    // downloads.
    EXPECT_EQ(cancelled, 0);
  }
  EXPECT_EQ(cancelled, 1);  // the page gone, the picture's downloads stop
}
