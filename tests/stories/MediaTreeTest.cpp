// The media tree: commands walk down the chain of present children, events walk up
// the delegates, refusals are re-addressed at every level, and a bad position is
// refused with a warning. A book, a chapter and a section are the base node with a
// present child; the paragraph is a stand-in that reports what the test makes it.
#include "StoriesTestSupport.h"
#include "support/LogCapture.h"

namespace velmora::testing {
namespace {

// A level of the tree that picks its one child by the path element at its level.
class Container : public MediaController {
 public:
  Container(unsigned level, std::string name, unsigned children = 1) : name_(std::move(name)) {
    level_ = level;
    nbMedias_ = children;
  }
  std::string description() const override { return delegateDescription() + " " + name_; }
  void adopt(std::unique_ptr<MediaController> child) { setPresentMedia(std::move(child)); }
  bool loadMedia(const std::vector<int>& orderIndex) override {
    if (!indexAtLevel(orderIndex)) return false;
    return MediaController::loadMedia(orderIndex);
  }

 private:
  std::string name_;
};

// The paragraph: remembers the commands it gets; loaded and playing as the test says.
class ParagraphNode : public MediaController {
 public:
  ParagraphNode() { level_ = kParagraphLevel; }
  bool loaded = true, playing = false, loadAnswer = true;
  std::vector<std::string> commands;
  void play() override { commands.push_back("play"); }
  void stop() override { commands.push_back("stop"); }
  void pause() override { commands.push_back("pause"); }
  void unpause() override { commands.push_back("unpause"); }
  bool isLoaded() const override { return loaded; }
  bool isPlaying() const override { return playing; }
  bool unload() override { return true; }
  bool loadMedia(const std::vector<int>&) override { return loadAnswer; }
};

struct Tree {
  ReportLog reader;
  std::unique_ptr<Container> book = std::make_unique<Container>(MediaController::kBookLevel, "book");
  Container* chapter;
  Container* section;
  ParagraphNode* paragraph;

  Tree() {
    auto c = std::make_unique<Container>(MediaController::kChapterLevel, "chapter");
    auto s = std::make_unique<Container>(MediaController::kSectionLevel, "section", 2);
    auto p = std::make_unique<ParagraphNode>();
    chapter = c.get();
    section = s.get();
    paragraph = p.get();
    s->adopt(std::move(p));
    c->adopt(std::move(s));
    book->adopt(std::move(c));
    book->setDelegate(&reader);
    reader.names = {{book.get(), "book"}, {chapter, "chapter"}, {section, "section"}, {paragraph, "paragraph"}};
  }
};

TEST(MediaTree, EventsReachTheReaderAsTheParagraphAndRefusalsAsTheBook) {
  Tree tree;
  ASSERT_TRUE(tree.book->loadMedia({0, 0, 1}));
  EXPECT_EQ(tree.paragraph->delegate(), tree.section) << "each level becomes its loaded child's delegate";
  EXPECT_EQ(tree.section->delegate(), tree.chapter);
  EXPECT_EQ(tree.chapter->delegate(), tree.book.get());

  MediaController& p = *tree.paragraph;
  p.delegate()->didStartPlaying(p);
  p.delegate()->didPausePlaying(p);
  p.delegate()->didUnpausePlaying(p);
  p.delegate()->didFinishedPlaying(p);
  p.delegate()->cannotPlay(p);
  p.delegate()->cannotStop(p);
  p.delegate()->cannotPause(p);
  p.delegate()->cannotUnpause(p);
  EXPECT_EQ(tree.reader.reports,
            (std::vector<std::string>{"didStartPlaying paragraph", "didPausePlaying paragraph",
                                      "didUnpausePlaying paragraph", "didFinishedPlaying paragraph", "cannotPlay book",
                                      "cannotStop book", "cannotPause book", "cannotUnpause book"}));
  EXPECT_EQ(tree.paragraph->delegateDescription(), "[reader] book chapter section");
}

TEST(MediaTree, CommandsReachTheParagraphOnlyWhenItCanTakeThem) {
  struct Case {
    const char* command;
    bool loaded, playing;
    const char* reaches;  // what the paragraph gets ("" nothing)
    const char* report;   // what the reader hears ("" nothing)
  } cases[] = {
      {"play", true, false, "play", ""},
      {"play", false, false, "", ""},  // not loaded: nothing at all
      // Every level asks its child, which asks its own: the book is the one that refuses.
      {"stop", true, true, "stop", ""},
      {"stop", true, false, "", "cannotStop book"},
      {"pause", true, true, "pause", ""},
      {"pause", true, false, "", "cannotPause book"},
      {"unpause", true, false, "unpause", ""},
      {"unpause", true, true, "", "cannotUnpause book"},
  };
  for (const Case& c : cases) {
    Tree tree;
    ASSERT_TRUE(tree.book->loadMedia({0, 0, 0}));
    tree.paragraph->loaded = c.loaded;
    tree.paragraph->playing = c.playing;
    const std::string command = c.command;
    if (command == "play") tree.book->play();
    if (command == "stop") tree.book->stop();
    if (command == "pause") tree.book->pause();
    if (command == "unpause") tree.book->unpause();
    EXPECT_EQ(tree.paragraph->commands.empty() ? "" : tree.paragraph->commands.front(), std::string(c.reaches))
        << c.command << " loaded " << c.loaded << " playing " << c.playing;
    EXPECT_EQ(tree.reader.last(), std::string(c.report).empty() ? "" : c.report) << c.command;
  }
}

TEST(MediaTree, ANodeWithoutAPresentChildRefusesEverything) {
  ReportLog reader;
  MediaController node;
  node.setDelegate(&reader);
  reader.names = {{&node, "node"}};
  node.play();
  node.stop();
  node.pause();
  node.unpause();
  EXPECT_EQ(reader.reports,
            (std::vector<std::string>{"cannotPlay node", "cannotStop node", "cannotPause node", "cannotUnpause node"}));
  EXPECT_FALSE(node.isLoaded());
  EXPECT_FALSE(node.isPlaying());
  EXPECT_FALSE(node.unload());
  EXPECT_FALSE(node.loadMedia({0}));
  EXPECT_EQ(node.duration(), 0.0f);
  EXPECT_EQ(node.description(), "");
}

TEST(MediaTree, ABadPositionIsRefusedWithAWarningAndChangesNothing) {
  LogCapture log;
  struct Case {
    std::vector<int> path;
    const char* warning;
  } cases[] = {
      {{0, 0, 2}, "MediaController: <[reader] book chapter section> has bad index 2"},
      {{0, 0, -1}, "MediaController: <[reader] book chapter section> has bad index -1"},
      {{1, 0, 0}, "MediaController: <[reader] book> has bad index 1"},
      {{0, 0}, "MediaController: <[reader] book chapter section> has bad index -1"},  // too short
  };
  for (const Case& c : cases) {
    Tree tree;
    ASSERT_TRUE(tree.book->loadMedia({0, 0, 0}));  // the tree in place: each level names its path
    log.clear();
    EXPECT_FALSE(tree.book->loadMedia(c.path));
    EXPECT_EQ(log.count(c.warning), 1u) << log.text();
    EXPECT_EQ(tree.section->presentMedia(), tree.paragraph) << "the present child stays";
  }
  Tree refusing;
  refusing.paragraph->loadAnswer = false;
  EXPECT_FALSE(refusing.book->loadMedia({0, 0, 0}));
  EXPECT_EQ(refusing.paragraph->delegate(), nullptr) << "no delegate for a child that did not load";
}

}  // namespace
}  // namespace velmora::testing
