// Story section lists and the media lists of their paragraphs (stories/Chapter.h,
// stories/Paragraph.h) from untrusted bytes: the input is "section0.plist" of a story
// whose descriptor names it. A section that builds gives every paragraph a title and a
// table-of-contents entry; every media item made from a list names a file inside the
// story folder (or none) and lasts a finite, non-negative time.
#include <cmath>
#include <string_view>

#include "StorySupport.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "stories/Book.h"
#include "stories/BookFolder.h"
#include "stories/Chapter.h"
#include "stories/Media.h"
#include "stories/Paragraph.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    Paths::setHome(fuzz::scratchFolder() + "/home");
    fuzz::writeStoryFile(Book::kDescriptorName, fuzz::kStoryDescriptor);
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::writeStoryFile("section0.plist", bytes);
  const std::string folder = fuzz::storyFolder();
  StoryBuildProblem problem = StoryBuildProblem::kNone;
  std::unique_ptr<Section> section = Section::create("section0.plist", folder, &problem);
  if (section) {
    fuzz::require(problem == StoryBuildProblem::kNone, "a section that builds has no problem");
    fuzz::require(section->tableOfContent().size() == section->paragraphsTitles().size() + 1,
                  "the table holds the section and each of its paragraphs");
    fuzz::require(std::isfinite(section->duration()) && section->duration() >= 0, "a section lasts a finite time");
  }
  if (std::unique_ptr<Book> book = Book::create(folder)) (void)book->tableOfContent();

  Result<Value> list = parsePropertyList(bytes);
  if (!list) return 0;
  for (const Value& entry : (*list)["paragraphs"].array()) {
    std::unique_ptr<Paragraph> paragraph = Paragraph::create(entry, folder);
    if (!paragraph) continue;
    fuzz::require(std::isfinite(paragraph->duration()) && paragraph->duration() >= 0,
                  "a paragraph lasts a finite time");
    for (const Value& item : entry["medias"].array()) {
      std::unique_ptr<Media> media = Paragraph::makeMedia(item, folder);
      if (!media) continue;
      fuzz::require(std::isfinite(media->duration()) && media->duration() >= 0, "an item lasts a finite time");
      if (item["fileRef"].isString())
        if (std::optional<std::string> path = bookFilePath(folder, item["fileRef"].string(), "fileRef"))
          fuzz::require(fuzz::liesInside(*path, folder), "an item's file lies inside the story");
    }
  }
  return 0;
}
