// The element framework: stacking and needed heights, the extended state, object and
// holder handed down, the section header's plus button, and the identifier tags' rows.
#include <gtest/gtest.h>

#include "DetailViewsTestSupport.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "menus/ColoredImageView.h"
#include "support/Fingers.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;
using velmora::testing::RecordingHolder;

namespace {

// A section as every section is built: a header, then lines, the third kept for the extension.
struct SampleSection {
  // The header and the lines are children of this section. Tests reach them through these handles
  // instead of searching the section's element list.
  std::shared_ptr<DetailedViewElement> section = std::make_shared<DetailedViewElement>();
  std::shared_ptr<DetailedViewSectionHeader> header = std::make_shared<DetailedViewSectionHeader>();
  std::shared_ptr<DetailedViewLine> lines[3] = {
      std::make_shared<DetailedViewLine>(), std::make_shared<DetailedViewLine>(), std::make_shared<DetailedViewLine>()};
  // The header gets its section as a raw pointer, so the fixture must keep the section alive as
  // long as the header is used. The frame's height is 0 because the tests read the height from
  // neededHeight(); just the width of 320 matters to the layout.
  SampleSection() {
    section->addElement(header);
    header->setSection(section.get());
    for (const auto& l : lines) section->addElement(l);
    // The flag makes the line count only while the section is open: 20 for the header and 2 * 30
    // for the lines make 80 closed, and the third line makes it 110 open.
    lines[2]->setVisibleOnExtension(true);
    section->setFrame({0, 0, 320, 0});
  }
};

}  // namespace

TEST(DetailElements, ClosedAndOpenHeightsAndTheirStack) {
  DetailEnvironment env;
  SampleSection s;
  EXPECT_EQ(s.section->neededHeight(), 20 + 60);
  s.section->layoutSubviews();
  EXPECT_EQ(s.lines[2]->alpha(), 0);
  // The second line starts below the header and the first line: 20 + 30 = 50.
  EXPECT_EQ(s.lines[1]->frame().origin.y, 50);
  EXPECT_EQ(s.section->neededHeight(), 20 + 60);  // the closed extension line takes no room

  // Opening the section passes the state on to its children at once. The needed height has grown
  // before any layout; alpha and frames are read after layoutSubviews().
  s.section->setExtented(true);
  EXPECT_TRUE(s.lines[2]->extented());
  EXPECT_EQ(s.section->neededHeight(), 20 + 90);
  s.section->layoutSubviews();
  EXPECT_EQ(s.lines[2]->alpha(), 1);
  // The extension line lies below the header and two lines, 20 + 30 + 30 = 80, and takes the
  // section's full width although the section's own height is still 0.
  EXPECT_EQ(s.lines[2]->frame(), (ui::Rect{0, 80, 320, 30}));

  // A hidden child never counts and gets alpha 0, in an open section too.
  s.lines[0]->setHidden(true);
  // The result is 80 as in the closed section, but it comes from other lines: the second and the
  // third now count, the first does not.
  EXPECT_EQ(s.section->neededHeight(), 20 + 60);
  s.section->layoutSubviews();
  EXPECT_EQ(s.lines[0]->alpha(), 0);
  // No gap is left for the hidden line, so the second moves up from 50 to 20, right under the
  // header.
  EXPECT_EQ(s.lines[1]->frame().origin.y, 20);
  s.lines[2]->setHidden(true);
  EXPECT_EQ(s.section->neededHeight(), 20 + 30);

  // A mini line is 17 points high.
  EXPECT_EQ(DetailedViewLine(true).neededHeight(), 17);
}

// Checks the hand-down both ways round: children already present when the object and holder are
// set, and a child added afterwards.
TEST(DetailElements, ObjectAndHolderGoDownButANullObjectStaysUp) {
  DetailEnvironment env;
  SampleSection s;
  RecordingHolder holder;
  auto early = std::make_shared<DetailedViewLine>();
  s.section->addElement(early);
  EXPECT_TRUE(early->object().isNull());  // nothing to give yet

  Value::Dictionary d;
  d.set("name", "Vega");
  const Value vega(std::move(d));
  s.section->setObject(vega);
  s.section->setDetailedViewElementHolder(&holder);
  EXPECT_EQ(s.lines[1]->object(), vega);
  // The holder passes through two levels, from the section to its header and from there to the
  // header's plus button.
  EXPECT_EQ(s.header->plusButton()->detailedViewElementHolder(), &holder);
  auto late = std::make_shared<DetailedViewLine>();
  s.section->addElement(late);
  EXPECT_EQ(late->object(), vega);
  EXPECT_EQ(late->detailedViewElementHolder(), &holder);

  // The section itself takes the null, but its children keep the last real object, so a line may
  // hold an object its section no longer has.
  s.section->setObject(Value());
  EXPECT_TRUE(s.section->object().isNull());
  EXPECT_EQ(s.lines[0]->object(), vega);
  s.section->removeElement(late.get());
  EXPECT_EQ(late->superview(), nullptr);
  // Left are the header, the three lines and the early one; the late one is gone.
  EXPECT_EQ(s.section->detailedViewElements().size(), 5u);
}

TEST(DetailElements, PlusButtonAsksOnlyWithHolderAndSection) {
  DetailEnvironment env;
  RecordingHolder holder;
  SampleSection s;
  auto& plus = *s.header->plusButton();
  // The button lacks first its section and then its holder. Each press comes with one of the two
  // present, which shows that neither suffices alone.
  plus.setSection(nullptr);
  plus.setDetailedViewElementHolder(&holder);
  plus.button()->sendActionsForControlEvents(ui::kTouchUpInside);
  plus.setSection(s.section.get());
  plus.setDetailedViewElementHolder(nullptr);
  plus.button()->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_TRUE(holder.requests.empty());

  // Setting the holder on the section reaches the button, whose section was put back above. One
  // press then both files a single request and opens the section.
  s.section->setDetailedViewElementHolder(&holder);
  plus.button()->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(holder.requests, std::vector<std::string>{"extension"});
  EXPECT_TRUE(s.section->extented());

  s.header->setHeaderHasPlusButton(false);
  EXPECT_TRUE(plus.isHidden());
  EXPECT_EQ(DetailedViewPlusButton::imageName(true, true, false), "minusButtonNightvisionIphone.png");
  EXPECT_EQ(DetailedViewPlusButton::imageName(false, false, true), "plusButtonIpad.png");
  // The header's height does not depend on the button; without it the header still needs 20
  // points.
  EXPECT_EQ(s.header->neededHeight(), 20);
}

TEST(DetailElements, IdentifierTagsFlowInCentredRows) {
  DetailEnvironment env;
  RecordingHolder holder;
  IdentifiersDetailedView ids;
  // A label that never got an identifier needs no width at all, unlike one given an empty string,
  // which needs 10 points.
  EXPECT_EQ(IdentifierLabel().neededWidth(), 0);
  ids.setFrame({0, 0, 320, 0});
  ids.layoutSubviews();
  EXPECT_EQ(ids.neededHeight(), 20 + 15);  // the header and the gap

  ids.addIdentifiers({"HD 172167", "HIP 91262", "SAO 67174", "alpha Lyr"});
  const auto& tags = ids.labels();
  ASSERT_EQ(tags.size(), 4u);
  IdentifierLabel empty;
  empty.setIdentifier("");
  EXPECT_EQ(empty.neededWidth(), 10);
  for (const auto& t : tags) EXPECT_GT(t->neededWidth(), 10);
  // Room for the first three with their gaps, not for the fourth.
  double three = 0;
  // Each tag takes its own width and a gap of 5 points, the last in a row included.
  for (int i = 0; i < 3; ++i) three += tags[i]->neededWidth() + 5;
  // The 2 spare points absorb rounding in the sum, yet cannot admit the fourth tag, since each tag
  // was just found to need more than 10.
  const double width = 2 * ids.margin() + three + 2;
  ids.setFrame({0, 0, width, 0});
  ids.layoutSubviews();
  EXPECT_EQ(tags[0]->frame().origin.y, 35);
  EXPECT_EQ(tags[2]->frame().origin.y, 35);
  // The first row lies at 20 + 15 = 35, below the header and the gap; rows are 25 apart, so the
  // fourth tag wraps to 60.
  EXPECT_EQ(tags[3]->frame().origin.y, 60);
  EXPECT_EQ(ids.neededHeight(), 20 + 15 + 25 + 25);
  // Each row is centred in the width less the margins.
  const double left = tags[0]->frame().origin.x - ids.margin();
  // The gap after the last tag belongs to the row's width, so it is taken off here too. With 2
  // points to spare a centred row has about 1 on each side; a row flush left would have 0 and 2
  // and miss the tolerance.
  const double right = width - ids.margin() - (tags[2]->frame().origin.x + tags[2]->neededWidth() + 5);
  EXPECT_NEAR(left, right, 1.0);
  const double alone = tags[3]->frame().origin.x - ids.margin();
  EXPECT_NEAR(alone, width - ids.margin() - (tags[3]->frame().origin.x + tags[3]->neededWidth() + 5), 1.0);

  // The lookup's list shows instead while the section is open; an empty one shows the header only.
  ids.setDetailedViewElementHolder(&holder);
  velmora::testing::Fingers finger(ids);
  finger.begin({{10, 10}}, 0);
  finger.end({0}, 0.1);
  EXPECT_TRUE(ids.extented());
  EXPECT_TRUE(ids.detailedViewSectionHeader()->headerIsOpen());
  ids.layoutSubviews();
  // Opening hides the tags, so their two rows of 25 no longer count: 85 falls back to 20 + 15.
  EXPECT_EQ(ids.neededHeight(), 35);
  for (const auto& t : tags) EXPECT_TRUE(t->isHidden());

  // Without the plus button, a touch opens nothing.
  ids.detailedViewSectionHeader()->setHeaderHasPlusButton(false);
  finger.begin({{10, 10}}, 0.2);
  finger.end({0}, 0.3);
  // The section was already open from the first tap. What this shows is that the second touch does
  // not close it either, and the single request proves it asked the holder for nothing.
  EXPECT_TRUE(ids.extented());
  EXPECT_EQ(holder.requests.size(), 1u);
}

TEST(DetailElements, IdentifierGapOnATablet) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  IdentifiersDetailedView ids;
  ids.setFrame({0, 0, 600, 0});
  ids.layoutSubviews();
  // The gap under the header is 30 points here, twice the phone's 15.
  EXPECT_EQ(ids.neededHeight(), 20 + 30);
  EXPECT_EQ(ids.margin(), 40);
}

// In portrait both devices use 20 points; landscape makes it 40 on a phone and 80 on a tablet.
TEST(DetailElements, MoreButtonSideFollowsTheOrientation) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
    float side;
  } cases[] = {{ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 20},
               {ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 20},
               {ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft, 40},
               {ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 80}};
  for (const Case& c : cases) {
    DetailEnvironment env(c.idiom);
    // The environment is given just the idiom, so the orientation is set after it and before the
    // button is laid out.
    ui::Screen::main().configure(c.idiom, c.orientation, 1);
    RecordingHolder holder;
    ShortViewMoreButton more;
    more.setFrame({0, 0, 300, 100});
    more.layoutSubviews();
    EXPECT_EQ(more.neededHeight(), c.side);
    // The button is a centred square: a side of 40 in 300 by 100 puts it at 130, 30.
    EXPECT_EQ(more.button()->frame(), (ui::Rect{(300 - c.side) / 2, (100 - c.side) / 2, c.side, c.side}));
    more.button()->sendActionsForControlEvents(ui::kTouchUpInside);  // no holder: nothing
    more.setDetailedViewElementHolder(&holder);
    more.button()->sendActionsForControlEvents(ui::kTouchUpInside);
    EXPECT_EQ(holder.requests, std::vector<std::string>{"extension"});
  }
}

TEST(DetailElements, HeaderAndActionButtonPlaces) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  DetailedViewSectionHeader header;
  header.setLegend("Coordinates");
  header.setFrame({0, 0, 600, 20});
  header.layoutSubviews();
  // Counted from the right edge: 600 less a margin of 40 and the button's width of 30 gives 530.
  // The button is 30 high and so reaches below the 20-point header.
  EXPECT_EQ(header.plusButton()->frame(), (ui::Rect{600 - 40 - 30, 0, 30, 30}));
  // The bar is the header's bottom point, 19 to 20.
  EXPECT_EQ(header.sectionBar()->frame(), (ui::Rect{0, 19, 205, 1}));
  header.plusButton()->layoutSubviews();
  EXPECT_EQ(header.plusButton()->button()->frame(), (ui::Rect{0, 0, 17, 17}));

  DetailedViewActionButton action;
  action.setLegend("Show");
  // The checks below are built on the measured text, so an unmeasured legend must stop the test
  // here.
  ASSERT_GT(action.neededSize().width, 0);
  EXPECT_EQ(action.neededHeight(), action.neededSize().height);
  action.setFrame({0, 0, 300, 30});
  action.layoutSubviews();
  const ui::Rect b = action.button()->frame();
  EXPECT_DOUBLE_EQ(b.origin.x + b.size.width, 300);  // right-aligned, 10 points of room each side of the text
  EXPECT_DOUBLE_EQ(b.size.width, action.neededSize().width + 20);
  EXPECT_EQ(action.button()->borderWidth(), 1);
  // A picture takes over from the legend: the height becomes the picture's 16 and the border goes.
  action.setImage(graphics::Image::create(24, 16));
  action.layoutSubviews();
  EXPECT_FALSE(action.isTextMode());
  EXPECT_EQ(action.neededHeight(), 16);
  EXPECT_EQ(action.button()->borderWidth(), 0);
  // Setting an empty legend after the picture leaves nothing to show, so the needed height drops
  // to 0 and not back to 16.
  action.setLegend(std::string());
  EXPECT_EQ(action.neededHeight(), 0);
}
