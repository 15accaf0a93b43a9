// A story of 30 paragraphs (3 chapters of 2 sections of 5 paragraphs, each paragraph
// a picture, a sky animation and an action on coordinates) in a temporary folder:
//   BM_BookLoadAndStart   what opening it costs the reader: the book and its
//                         descriptor, the table of contents, the chapters checked and
//                         built, the first paragraph loaded and played to its first tick
//                         (its items started). Target: 100 ms or less.
//   BM_BookLoadParagraph  moving on to another paragraph: loaded and started.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "stories/Book.h"

using namespace velmora;

namespace {

using D = Value::Dictionary;
using A = Value::Array;

// The story's folder, written once for the program's life.
const std::string& storyFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/velmora-book-bench-XXXXXX";
    std::string dir = ::mkdtemp(pattern) ? pattern : "";
    if (dir.empty()) return dir;
    A line{Value(D{{"Type", "Line"},
                   {"Referential", "Equatorial"},
                   {"Duration", 4.0},
                   {"StartPosition", Value(D{{"ra", 80.0}, {"de", 0.0}})},
                   {"StopPosition", Value(D{{"ra", 90.0}, {"de", 5.0}})}})};
    writePropertyListFile(dir + "/line.plist", Value(line));
    A chapters;
    for (int c = 0; c < 3; ++c) {
      A sections;
      for (int s = 0; s < 2; ++s) {
        A paragraphs;
        for (int p = 0; p < 5; ++p) {
          A medias{Value(D{{"type", "image"},
                           {"startTime", 0},
                           {"fileRef", "picture.jpg"},
                           {"caption", "Orion"},
                           {"duration", 5.0}}),
                   Value(D{{"type", "animation"}, {"startTime", 0}, {"fileRef", "line.plist"}, {"duration", 4.0}}),
                   Value(D{{"type", "action"},
                           {"startTime", 0},
                           {"actionType", "locate"},
                           {"objectType", "coordinates"},
                           {"ra", 83.8},
                           {"de", -5.4},
                           {"actionMessage", "Find the nebula"}})};
          paragraphs.emplace_back(D{{"title", "Paragraph " + std::to_string(p)},
                                    {"medias", Value(std::move(medias))},
                                    {"mapSettings", Value(D{{"NightVision", false}})}});
        }
        const std::string name = "section" + std::to_string(c) + std::to_string(s) + ".plist";
        writePropertyListFile(dir + "/" + name, Value(D{{"title", "Section " + std::to_string(s)},
                                                        {"paragraphs", Value(std::move(paragraphs))}}));
        sections.emplace_back(name);
      }
      chapters.emplace_back(D{{"title", "Chapter " + std::to_string(c)}, {"sectionsRef", Value(std::move(sections))}});
    }
    writePropertyListFile(dir + "/productDescription.xml", Value(D{{"id", "com.example.bench"},
                                                                   {"title", "Thirty paragraphs"},
                                                                   {"bestMonth", 1},
                                                                   {"bestHour", 21},
                                                                   {"chapters", Value(std::move(chapters))}}));
    return dir;
  }();
  return folder;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    if (!storyFolder().empty()) std::filesystem::remove_all(storyFolder(), ec);
  }
} cleanup;

// The story's clock: the paragraph's first tick is reached without waiting for it.
struct ManualClockScope {
  std::shared_ptr<Clock> previous = Clock::current();
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(800000000.0);
  ManualClockScope() { Clock::setCurrent(clock); }
  ~ManualClockScope() { Clock::setCurrent(previous); }
  void firstTick() {
    clock->advance(0.1);
    RunLoop::main().runFor(0);
  }
};

void BM_BookLoadAndStart(benchmark::State& state) {
  if (storyFolder().empty()) return state.SkipWithError("no temporary folder");
  LogSink previousSink = setLogSink([](std::string_view) {});
  ManualClockScope time;
  for (auto _ : state) {
    std::unique_ptr<Book> book = Book::create(storyFolder());
    Value toc = book->tableOfContent();
    if (toc["ToC"].size() != 3 + 6 + 30 || !book->prepareToPlay() || !book->loadMedia({0, 0, 0}))
      return state.SkipWithError("the story did not load");
    book->play();
    time.firstTick();
    benchmark::DoNotOptimize(toc);
  }
  setLogSink(previousSink);
}
BENCHMARK(BM_BookLoadAndStart)->Unit(benchmark::kMillisecond);

void BM_BookLoadParagraph(benchmark::State& state) {
  if (storyFolder().empty()) return state.SkipWithError("no temporary folder");
  LogSink previousSink = setLogSink([](std::string_view) {});
  ManualClockScope time;
  std::unique_ptr<Book> book = Book::create(storyFolder());
  if (!book->prepareToPlay()) return state.SkipWithError("the story did not load");
  int n = 0;
  for (auto _ : state) {
    // Through every paragraph in reading order, so that sections and chapters change too.
    const int p = n % 30;
    ++n;
    if (!book->loadMedia({p / 10, (p / 5) % 2, p % 5})) return state.SkipWithError("a paragraph did not load");
    book->play();
    time.firstTick();
  }
  setLogSink(previousSink);
}
BENCHMARK(BM_BookLoadParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
