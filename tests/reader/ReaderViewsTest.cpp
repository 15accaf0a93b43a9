// The reader's own views on their own: the start panel's choices and texts, the
// messages that are dropped while another shows, the contents' bookmark row, and the
// picture's slow zoom.
#include "ReaderTestSupport.h"
#include "platform/ui/TableView.h"
#include "stories/Book.h"

namespace velmora::testing {
namespace {

// Built with the fixture's default arguments, so each test begins on a portrait tablet. The tests
// that need other screens reconfigure the shared screen themselves; the fixture's constructor sets
// it again for the next test.
class ReaderViewsTest : public ReaderTest {};

// Reads the choice from the panel at the moment it reports, so the list holds both how often it
// reported and which mode it reported each time.
struct ModeRecorder : BookReaderModeViewDelegate {
  std::vector<bool> reports;
  void bookReaderModeViewIsFinished(BookReaderModeView& view) override { reports.push_back(view.bookInRealTime()); }
};

TEST_F(ReaderViewsTest, TheStartPanelOffersLiveModeOnlyWhenItCanAndReportsOnce) {
  BookReaderModeView panel(ui::Rect(0, 0, 768, 1024));
  ModeRecorder recorder;
  panel.setDelegate(&recorder);

  // This call says whether live mode can be offered, and it also sets the starting choice: false
  // hides the live button and leaves the couch chosen, true shows the button and preselects live
  // mode.
  panel.setBookInRealTime(false);
  EXPECT_TRUE(panel.liveModeIcon().isHidden());
  EXPECT_EQ(panel.couchModeIcon().frame(), ui::Rect(150, 150, 200, 200)) << "the couch button alone, larger";
  EXPECT_EQ(panel.modeLabel().text(), localized("bookNotInRealTimeHint"));
  EXPECT_EQ(panel.modeExplainLabel().text(), localized("bookNotInRealTimeHintSecond"));
  panel.liveModeButtonPressed();  // not offered (a launch's "live"): the story stays on the couch
  EXPECT_FALSE(panel.bookInRealTime());
  EXPECT_EQ(panel.modeLabel().text(), localized("bookNotInRealTimeHint"));
  EXPECT_EQ(panel.modeExplainLabel().text(), localized("bookNotInRealTimeHintSecond"));
  panel.couchModeButtonPressed();
  EXPECT_FALSE(panel.bookInRealTime());

  panel.setBookInRealTime(true);
  EXPECT_TRUE(panel.bookInRealTime()) << "live mode is preselected when offered";
  EXPECT_FALSE(panel.liveModeIcon().isHidden());
  EXPECT_EQ(panel.modeLabel().text(), localized("bookInRealTimeHint"));
  EXPECT_EQ(panel.modeExplainLabel().text(), localized("bookInRealTimeHintSecond"));
  // The couch chosen is explained as the couch, not with the live mode's words.
  panel.couchModeButtonPressed();
  EXPECT_EQ(panel.modeLabel().text(), localized("bookNotInRealTimeHint"));
  EXPECT_EQ(panel.modeExplainLabel().text(), localized("bookCouchHintSecond"));
  EXPECT_NE(panel.modeExplainLabel().text(), localized("bookInRealTimeHintSecond"));
  panel.liveModeButtonPressed();
  EXPECT_EQ(panel.modeExplainLabel().text(), localized("bookInRealTimeHintSecond"));
  panel.couchModeButtonPressed();

  // The couch was the last choice pressed, so the one report expected is false, although live mode
  // is on offer and was chosen in between.
  panel.playButtonPressed();
  panel.playButtonPressed();
  EXPECT_EQ(recorder.reports, std::vector<bool>{false}) << "a second press reports nothing";
}

// The panel's title ("From your couch: the story's best night") and its explanation show
// whole on every screen, one above the other.
TEST_F(ReaderViewsTest, TheStartPanelsTitleFitsThePanelOnEveryScreen) {
  const struct {
    const char* name;
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
  } screens[] = {
      {"tablet, portrait", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait},
      {"tablet, landscape", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight},
      {"phone, portrait", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait},
      {"phone, landscape", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft},
  };
  // Measures the text with a second label of the same font, with no line limit and practically
  // unlimited height, at the width the real label has. Comparing that need with the real bounds
  // finds text that would be cut off, which the label's own frame cannot show.
  const auto whole = [](const ui::Label& label) {
    ui::Label measure;
    measure.setFont(label.font());
    measure.setNumberOfLines(0);
    measure.setLineBreakMode(ui::LineBreakMode::WordWrap);
    measure.setText(label.text());
    const graphics::Size need = measure.sizeThatFits({label.bounds().width(), 1e6});
    return need.width <= label.bounds().width() && need.height <= label.bounds().height();
  };
  for (const auto& s : screens)
    for (const bool live : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (live ? ", live offered" : ", couch only"));
      // The screen must be configured before its bounds are read, since the panel's frame is taken
      // from them.
      ui::Screen::main().configure(s.idiom, s.orientation, 1);
      const graphics::Size size = ui::Screen::main().bounds().size;
      BookReaderModeView panel(ui::Rect(0, 0, size.width, size.height));
      panel.setBookInRealTime(live);
      // With live mode offered the panel would start on the live texts, so the couch is pressed to
      // bring up the title under test in both rounds.
      panel.couchModeButtonPressed();
      // Makes sure the right text is measured; a fit proved for some other title would say nothing
      // about this one.
      ASSERT_EQ(panel.modeLabel().text(), localized("bookNotInRealTimeHint"));
      EXPECT_TRUE(whole(panel.modeLabel())) << panel.modeLabel().font().size;
      EXPECT_TRUE(whole(panel.modeExplainLabel()));
      EXPECT_LE(panel.modeLabel().frame().maxY(), panel.modeExplainLabel().frame().minY());
      // The label's frame is relative to its parent view, so its bounds are converted into the
      // panel's coordinates before they are compared with the panel's edges.
      const ui::Rect title = panel.modeLabel().convertRectTo(panel.modeLabel().bounds(), &panel);
      EXPECT_TRUE(panel.bounds().contains(title.origin) && title.maxX() <= panel.bounds().maxX());
    }
}

TEST_F(ReaderViewsTest, AMessageWhoseBoxIsShownIsDroppedAndAnActionSendsTheSectionAway) {
  auto messages = std::make_shared<BookMessageView>(ui::Rect(0, 0, 768, 1024));
  messages->showMessage("Orion", 2, BookMessageView::kChapter);
  advance(1.0);
  // Both calls come one second in, while the chapter box is still up. Neither is queued: "Orion"
  // stays, and no section box turns up.
  messages->showMessage("Taurus", 2, BookMessageView::kChapter);
  messages->showMessage("The belt", 2, BookMessageView::kSection);
  EXPECT_EQ(messages->chapterLabel().text(), "Orion");
  EXPECT_FALSE(messages->sectionIsShown()) << "no section heading over a chapter heading";
  // The chapter box goes 3.4 s after it finished appearing.
  advance(2.3);
  // At 3.3 s after the call the box must still be there, even if its appearing took no time at
  // all.
  EXPECT_TRUE(messages->chapterIsShown());
  advance(0.9);
  // At 4.2 s it must be gone, which leaves 0.8 s for the box to appear before its 3.4 s begin.
  EXPECT_FALSE(messages->chapterIsShown());

  // The chapter box has gone by now, so it is the empty or absent text that keeps these headings
  // away and not the rule about a box already shown.
  messages->showMessage("", 2, BookMessageView::kSection);
  messages->showMessage(std::nullopt, 2, BookMessageView::kSection);
  EXPECT_FALSE(messages->sectionIsShown()) << "an empty heading shows nothing";
  messages->showMessage("The belt", 2, BookMessageView::kSection);
  advance(0.5);
  ASSERT_TRUE(messages->sectionIsShown());
  EXPECT_EQ(messages->sectionMessageContainer().frame().y(), 10);
  // An action is not held back by a section heading as a section is by a chapter heading: it takes
  // the heading's place without any time passing.
  messages->showMessage("Find Betelgeuse", 0, BookMessageView::kAction);
  EXPECT_FALSE(messages->sectionIsShown()) << "the section box vanishes at once";
  // Far longer than the chapter box lasted, to show that no timer takes the action message away.
  advance(10);
  EXPECT_TRUE(messages->actionIsShown()) << "an action message stays until it is hidden";
  int presses = 0;
  messages->setTargetButtonDelegate([&] { ++presses; });
  const ui::Rect box = messages->actionMessageContainer().frame();
  EXPECT_EQ(messages->hitTest(ui::Point{box.midX(), box.midY()}, nullptr), &messages->targetButton());
  // The view spans the whole frame, so outside the button it must answer the hit test with null;
  // otherwise it would swallow touches meant for what lies beneath it.
  EXPECT_EQ(messages->hitTest(ui::Point{10, 500}, nullptr), nullptr) << "elsewhere the touch goes below";
  // The delegate answers to the touch going down, without waiting for the finger to lift.
  messages->targetButton().sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_EQ(presses, 1);
  // Half a second is allowed for the box to go, since hiding need not be finished when the call
  // returns.
  messages->hideMessage();
  advance(0.5);
  EXPECT_FALSE(messages->actionIsShown());
}

TEST_F(ReaderViewsTest, TheContentsMarkTheHeadingOverTheBookmarkedParagraph) {
  // Chapter 1: section 1.1 (paragraphs 0, 1), section 1.2 (2); chapter 2: section 2.1 (3, 4, 5).
  writeReaderBook(book_.path(), {});
  // No picture is copied into the folder: the book loads without it, and nothing in this test
  // displays one.
  auto book = Book::create(book_.path());
  ASSERT_NE(book, nullptr);
  const std::string key = bookmarkKey(book->identifier());
  // Chapter headings take up rows but are never the marked row. Paragraph 3 opens chapter 2, whose
  // heading is row 3, yet the mark belongs to section 2.1 on row 4. The cases cover the first and
  // last paragraphs of the longer sections, and -1 stands for no marked row.
  struct Case {
    // An absent key is different from a stored 0, which is a real bookmark on the first paragraph.
    std::optional<int> stored;
    int row;  // rows: 0 chapter 1, 1 section 1.1, 2 section 1.2, 3 chapter 2, 4 section 2.1
  } cases[] = {{std::nullopt, -1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 4}};
  for (const Case& c : cases) {
    if (c.stored)
      SettingsManager::sharedManager().setValue(key, Value(*c.stored));
    else
      SettingsManager::sharedManager().removeObjectForKey(key);
    // A new view for each case, made after the store has changed, so that the row comes from the
    // stored value and not from the case before.
    BookContentView contents(ui::Rect(0, 0, 768, 1024));
    contents.setBook(book.get());
    EXPECT_EQ(contents.bookmarkedCellIndex(), c.row) << c.stored.value_or(-1);
  }

  // The rows as shown: a chapter 120 points high and named, a section numbered with its bookmark.
  SettingsManager::sharedManager().setValue(key, Value(2));
  // With paragraph 2 stored, the mark belongs to section 1.2, which is row 2 of the table.
  BookContentView contents(ui::Rect(0, 0, 768, 1024));
  contents.setBook(book.get());
  contents.layoutIfNeeded();
  ui::TableView& table = contents.tableView();
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 120);
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).height(), 40);
  // Chapters and sections use different cell classes, so the cast also checks that the row is of
  // the right kind.
  auto* chapter = dynamic_cast<BookChapterToCCell*>(table.cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(chapter, nullptr);
  EXPECT_EQ(chapter->entryLabel().text(), localized("Chapter") + " 1: Chapter title 1");
  auto* section = dynamic_cast<BookSectionToCCell*>(table.cellForRowAtIndexPath({0, 2}));
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->numberingLabel().text(), "1.2");
  EXPECT_FALSE(section->bookmarkView().isHidden());
  // The section above holds paragraphs 0 and 1, so its mark must stay hidden.
  EXPECT_TRUE(dynamic_cast<BookSectionToCCell*>(table.cellForRowAtIndexPath({0, 1}))->bookmarkView().isHidden());
}

TEST_F(ReaderViewsTest, AnAnimatedPictureStartsEnlargedAndSettlesOverItsDuration) {
  auto view = std::make_shared<ImageMediaDisplayView>(ui::Rect(0, 0, 768, 1024));
  view->setDuration(5.0);
  // The frames come from the view's own layout, so no image is needed. The duration is set first
  // because setting the image is what starts the zoom.
  view->setImage(nullptr);
  // The 320 by 480 picture area is centred: (768 - 320) / 2 = 224 and (1024 - 480) / 2 = 272.
  EXPECT_EQ(view->imageViewContainer().frame(), ui::Rect(224, 272, 320, 480));
  // The picture starts 1.3125 times as large about the same centre: 420 / 320 = 630 / 480 =
  // 1.3125, and -50 + 420 / 2 = 160 is the middle of the 320 points. The presentation frame is
  // read because it follows the running animation.
  EXPECT_EQ(view->imageView().presentationFrame(), ui::Rect(-50, -75, 420, 630));
  advance(2.5);
  const ui::Rect halfway = view->imageView().presentationFrame();
  // Halfway through the five seconds the left edge must be strictly between its start and its end;
  // the exact place is left open, as it depends on the animation's curve.
  EXPECT_GT(halfway.x(), -50);
  EXPECT_LT(halfway.x(), 0);
  advance(2.6);
  // 5.1 s have passed in all, just beyond the duration.
  EXPECT_EQ(view->imageView().presentationFrame(), ui::Rect(0, 0, 320, 480));

  // Without a duration, no zoom; an empty caption hides the caption block even with a subtitle.
  view->setDuration(0);
  view->setImage(nullptr);
  // The clock has not moved since the image was set, so the final frame must be in place at once.
  EXPECT_EQ(view->imageView().presentationFrame(), ui::Rect(0, 0, 320, 480));
  view->showImageCaption("", "A subtitle");
  EXPECT_EQ(view->imageTitleContainer().alpha(), 0);
  view->showImageCaption("M42", "The Orion Nebula");
  // Gives the caption block time to appear before its opacity is read.
  advance(0.6);
  EXPECT_EQ(view->imageTitleContainer().alpha(), 1);
}

// A picture's caption block lies along the picture's top edge once shown, on every screen,
// and covers at most its top 60 points however long its texts (the bundled story's chart
// writes its names below that band); the shown picture and its zoom stay as they were.
TEST_F(ReaderViewsTest, ThePicturesCaptionBlockLiesAlongItsTopEdgeOnEveryScreen) {
  const struct {
    const char* name;
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
    double blockWidth;  // 0: the screen's width
  } screens[] = {
      {"tablet, landscape", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 320},
      {"tablet, portrait", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 320},
      {"phone, portrait", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 0},
      {"phone, landscape", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft, 480},
  };
  // One pair that is short and one in which both texts are too long, so that the height limit is
  // tried when title and subtitle both need more room.
  const std::pair<const char*, const char*> captions[] = {
      {"Orion", "The hunter of the winter sky"},
      {"A caption far too long to stand on one line of the picture's width",
       "A subtitle that runs on and on, over two lines and more, far past what the block shows of it"},
  };
  for (const auto& screen : screens)
    for (const auto& [caption, subtitle] : captions) {
      SCOPED_TRACE(std::string(screen.name) + ": " + caption);
      ui::Screen::main().configure(screen.idiom, screen.orientation, 1);
      const graphics::Size size = ui::Screen::main().bounds().size;
      auto view = std::make_shared<ImageMediaDisplayView>(ui::Rect(0, 0, size.width, size.height));
      view->setDuration(6);
      view->setImage(nullptr);
      advance(1);
      // One second into a zoom of six, the picture is still moving. The clock stands still from
      // here to the last check, so a changed frame could only come from showing the caption.
      const ui::Rect zooming = view->imageView().presentationFrame();
      view->showImageCaption(caption, subtitle);
      const ui::Rect picture = view->imageViewContainer().frame(), block = view->imageTitleContainer().frame();
      // Equal origins put the block at the picture's top left corner, so it shares both the top
      // and the left edge.
      EXPECT_EQ(block.origin, picture.origin);
      EXPECT_EQ(block.width(), screen.blockWidth > 0 ? screen.blockWidth : size.width);
      EXPECT_GT(block.height(), 0);
      EXPECT_LE(block.height(), 60);
      // Limiting the block's height is not enough: the subtitle has to end inside it, or a long
      // title could push it out over the picture.
      EXPECT_LE(view->imageSubtitle().frame().maxY(), block.height());
      EXPECT_EQ(view->imageView().presentationFrame(), zooming) << "the zoom goes on";
    }
}

}  // namespace
}  // namespace velmora::testing
