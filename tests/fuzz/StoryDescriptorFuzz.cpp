// Story descriptors (stories/Book.h) and the bookmarks kept for them from untrusted
// bytes: the input is the "productDescription.xml" of a story folder whose section list
// reads. The book's table of contents names only files inside its folder; the
// visibility masks give hours of the day; the bookmark row of any stored bookmark is a
// row of the table; and the bookmark, whose key holds the story's identifier, can be
// saved with the settings.
#include <string_view>

#include "StorySupport.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "reader/BookContentView.h"
#include "services/SettingsManager.h"
#include "stories/Book.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    Paths::setHome(fuzz::scratchFolder() + "/home");
    fuzz::writeStoryFile("section0.plist", fuzz::kStorySection);
    return true;
  }();
  (void)ready;
  fuzz::writeStoryFile(Book::kDescriptorName, std::string_view(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<Book> book = Book::create(fuzz::storyFolder());
  if (!book) return 0;
  const Value toc = book->tableOfContent();
  for (const char* key : {"coverIconRef", "coverImageRef"})
    if (toc[key].isString())
      fuzz::require(fuzz::liesInside(toc[key].string(), fuzz::storyFolder()), "a cover lies inside the story");
  std::size_t headings = 0;
  for (const Value& entry : toc["ToC"].array()) {
    if (entry["kind"].toString() != "paragraphTitle") ++headings;
    if (entry["headerRef"].isString())
      fuzz::require(fuzz::liesInside(entry["headerRef"].string(), fuzz::storyFolder()),
                    "a chapter's picture lies inside the story");
  }
  const Value descriptor = book->bookDescription();
  for (int latitude : {-90, -45, 0, 45, 90}) {
    const Value visibility = Book::visibilityForLatitude(descriptor, latitude);
    for (int half = 0; half < 24; half += 5) {
      std::optional<std::string> mask = Book::halfMonthMask(visibility, half);
      if (!mask) continue;
      if (std::optional<Book::Stretch> stretch = Book::visibleStretch(*mask, 1))
        fuzz::require(stretch->start >= 0 && stretch->start < 24 && stretch->stop >= 0 && stretch->stop < 24,
                      "a visible stretch runs between hours of the day");
      (void)Book::maskShowsHour(*mask, 21, -1);
    }
  }
  (void)book->bookCanBeReadInRealTime();
  (void)book->bestDate();

  SettingsManager& settings = SettingsManager::sharedManager();
  const std::string key = bookmarkKey(book->identifier());
  for (const Value& bookmark : {Value(0), Value(1), Value(-3), Value(1e300), Value("2")}) {
    settings.setValue(key, bookmark);
    const int row = BookContentView::bookmarkedCellIndex(*book);
    fuzz::require(row >= -1 && row < static_cast<int>(headings), "the bookmark row is a row of the table");
  }
  fuzz::require(UserDefaults::standard().synchronize().ok(), "a story's bookmark is saved with the settings");
  settings.removeObjectForKey(key);
  return 0;
}
