/*
 * Builds and plays the middle levels of a story, reading section lists from the book folder on
 * demand. Creating a chapter builds each of its sections, and creating a section builds each of
 * its paragraphs, but these children serve only as a check and a source of titles and are then
 * dropped. What stays is the dictionary, from which loadMedia later builds the one child being
 * played. Tables of contents and durations also build sections afresh, so they read files each
 * time.
 */
#include "stories/Chapter.h"

#include <filesystem>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "stories/BookFolder.h"

namespace velmora {

// The order is kept: the path {1, 0, 2} becomes the array [1, 0, 2], and an empty path an empty
// array.
Value orderIndexValue(const std::vector<int>& path) {
  Value::Array a;
  for (int i : path) a.emplace_back(i);
  return Value(std::move(a));
}

namespace {

// The first problem noted wins, and a null pointer means the caller doesn't ask. A missing list
// notes kDamaged first, so the kIncomplete that Section::create notes afterwards for the absent
// title changes nothing.
void note(StoryBuildProblem* problem, StoryBuildProblem what) {
  if (problem && *problem == StoryBuildProblem::kNone) *problem = what;
}

// The section list named `ref` as a dictionary; null (and why) when it cannot be.
Value readSectionList(const std::string& ref, const std::string& bookFolder, StoryBuildProblem* problem) {
  auto path = bookFilePath(bookFolder, ref, "sectionsRef");
  if (!path) {
    note(problem, StoryBuildProblem::kDamaged);
    return Value();
  }
  std::error_code ec;
  // The error code form doesn't throw: a failed query counts as missing, and so does a directory
  // of that name.
  if (!std::filesystem::is_regular_file(*path, ec)) {
    logLine("Warning section list %s is missing", ref.c_str());
    note(problem, StoryBuildProblem::kDamaged);
    return Value();
  }
  auto read = readPropertyListFile(*path, Section::kMaximumFileBytes);
  if (!read.ok() || !read.value().isDictionary()) {
    if (read.ok()) logLine("Warning section list %s is not a dictionary", ref.c_str());
    note(problem, StoryBuildProblem::kDamaged);
    return Value();
  }
  return std::move(read).value();
}

}  // namespace

// ------------------------------------------------------------------ section

std::unique_ptr<Section> Section::create(const std::string& sectionRef, const std::string& bookFolder,
                                         StoryBuildProblem* problem) {
  // The result isn't tested on its own: a failed read gives a null value, which the title test has
  // to turn down.
  Value dico = readSectionList(sectionRef, bookFolder, problem);
  if (!dico["title"].isString()) {
    logLine("Warning no title found in Section (%s)", sectionRef.c_str());
    note(problem, StoryBuildProblem::kIncomplete);
    return nullptr;
  }
  if (!dico["paragraphs"].isArray()) {
    logLine("Warning no paragraph found in Section");
    note(problem, StoryBuildProblem::kIncomplete);
    return nullptr;
  }
  std::unique_ptr<Section> section(new Section(dico["title"].string(), bookFolder, dico));
  // One paragraph that can't be built refuses the whole section. Title i therefore belongs to
  // element i of "paragraphs", the same numbering that loadMedia uses to pick from dico_.
  for (const Value& p : section->dico_["paragraphs"].array()) {
    std::unique_ptr<Paragraph> paragraph = Paragraph::create(p, bookFolder);
    if (!paragraph) {
      logLine("Warning, paragraph could not be created");
      note(problem, StoryBuildProblem::kIncomplete);
      return nullptr;
    }
    section->paragraphsTitles_.push_back(paragraph->title());
  }
  section->nbMedias_ = unsigned(section->paragraphsTitles_.size());
  return section;
}

Section::Section(std::string title, std::string bookFolder, Value dico)
    : title_(std::move(title)), bookFolder_(std::move(bookFolder)), dico_(std::move(dico)) {
  level_ = kSectionLevel;
  // No child has been chosen yet; loadMedia sets the index.
  playedMediaIndex_ = -1;
}

std::string Section::description() const { return delegateDescription() + " S(" + identity() + ") " + title_; }

// Uses the titles gathered at creation, so no paragraph is built here. A section at {1, 0} with
// two paragraphs gives the paths [1, 0], [1, 0, 0] and [1, 0, 1].
Value::Array Section::tableOfContent() const {
  Value::Array entries;
  entries.emplace_back(
      Value::Dictionary{{"content", title_}, {"kind", "sectionTitle"}, {"orderIndex", orderIndexValue(orderIndex())}});
  for (std::size_t i = 0; i < paragraphsTitles_.size(); ++i) {
    std::vector<int> path = orderIndex();
    path.push_back(int(i));
    entries.emplace_back(Value::Dictionary{
        {"content", paragraphsTitles_[i]}, {"kind", "paragraphTitle"}, {"orderIndex", orderIndexValue(path)}});
  }
  return entries;
}

bool Section::loadMedia(const std::vector<int>& orderIndex) {
  std::optional<int> index = indexAtLevel(orderIndex);
  if (!index) return false;
  // The index alone doesn't prove that a child is there: it is set before the paragraph is built,
  // so after a failed build the missing child is what makes the same path try again.
  if (*index != playedMediaIndex_ || !presentMedia()) {
    playedMediaIndex_ = *index;
    if (presentMedia()) presentMedia()->unload();
    setPresentMedia(nullptr);
    std::unique_ptr<Paragraph> paragraph = Paragraph::create(dico_["paragraphs"][std::size_t(*index)], bookFolder_);
    if (!paragraph) return false;  // checked when the section was built; the file may have changed
    // Linked before loading, so that the paragraph can already reach its section while it loads.
    paragraph->setDelegate(this);
    setPresentMedia(std::move(paragraph));
  }
  // The paragraph loads its media again in every case.
  return MediaController::loadMedia(orderIndex);
}

// Builds every paragraph just to ask its length; one that can't be built adds nothing to the sum.
float Section::duration() const {
  float total = 0;
  for (const Value& p : dico_["paragraphs"].array())
    if (auto paragraph = Paragraph::create(p, bookFolder_)) total += paragraph->duration();
  return total;
}

// ------------------------------------------------------------------ chapter

std::unique_ptr<Chapter> Chapter::create(const Value& dictionary, const std::string& bookFolder,
                                         StoryBuildProblem* problem) {
  if (!dictionary["title"].isString()) {
    logLine("Warning no title found in chapter");
    note(problem, StoryBuildProblem::kIncomplete);
    return nullptr;
  }
  if (!dictionary["sectionsRef"].isArray()) {
    logLine("Warning no sections found in chapter");
    note(problem, StoryBuildProblem::kIncomplete);
    return nullptr;
  }
  std::unique_ptr<Chapter> chapter(new Chapter(dictionary["title"].string(), bookFolder, dictionary));
  // A section that fails takes the chapter with it. The reason isn't noted here because
  // Section::create has already noted it through the same pointer.
  for (const Value& ref : dictionary["sectionsRef"].array()) {
    std::unique_ptr<Section> section = Section::create(ref.string(), bookFolder, problem);
    if (!section) {
      logLine("Warning, section could not be created");
      return nullptr;
    }
    chapter->sectionsTitles_.push_back(section->title());
  }
  chapter->nbMedias_ = unsigned(chapter->sectionsTitles_.size());
  return chapter;
}

Chapter::Chapter(std::string title, std::string bookFolder, Value dico)
    : title_(std::move(title)), bookFolder_(std::move(bookFolder)), dico_(std::move(dico)) {
  level_ = kChapterLevel;
  playedMediaIndex_ = -1;
}

std::string Chapter::description() const { return delegateDescription() + " C(" + identity() + ") " + title_; }

Value::Array Chapter::tableOfContent() const {
  Value::Array entries;
  Value::Dictionary entry{{"content", title_}, {"kind", "chapterTitle"}};
  // The header picture is named relative to the book folder, and must stay inside it.
  const Value& header = dico_["headerRef"];
  // A name that is refused only drops the picture; the chapter keeps its entry. The name goes in
  // as written, still relative to the folder.
  if (header.isString() && bookFilePath(bookFolder_, header.string(), "headerRef")) entry.set("headerRef", header);
  entry.set("orderIndex", orderIndexValue(orderIndex()));
  entries.emplace_back(std::move(entry));
  int n = 0;
  for (const Value& ref : dico_["sectionsRef"].array()) {
    std::unique_ptr<Section> section = Section::create(ref.string(), bookFolder_);
    if (!section) continue;
    std::vector<int> path = orderIndex();
    path.push_back(n++);
    // This section has no delegate to place it, so its path is given by hand before its entries
    // are asked for. In chapter {2} the first section gets {2, 0}, and its first paragraph then
    // {2, 0, 0}.
    section->setOrderIndex(path);
    for (Value& e : section->tableOfContent()) entries.push_back(std::move(e));
  }
  return entries;
}

bool Chapter::loadMedia(const std::vector<int>& orderIndex) {
  std::optional<int> index = indexAtLevel(orderIndex);
  if (!index) return false;
  // The section is kept while its index stays the same. Going from [1, 0, 1] to [1, 0, 2] reads no
  // section list again; the kept section changes its paragraph.
  if (*index == playedMediaIndex_ && presentMedia()) return MediaController::loadMedia(orderIndex);
  if (presentMedia()) presentMedia()->unload();
  setPresentMedia(nullptr);
  playedMediaIndex_ = *index;
  std::unique_ptr<Section> section = Section::create(sectionRef(std::size_t(*index)), bookFolder_);
  // The old section is gone by now, so a failure leaves the chapter with no present section, and
  // the next call builds again.
  if (!section) return false;  // checked when the chapter was built; the file may have changed
  section->setDelegate(this);
  setPresentMedia(std::move(section));
  return MediaController::loadMedia(orderIndex);
}

// playedMediaIndex_ keeps its value, which does no harm: loadMedia also asks for a present
// section, so the same path builds it anew.
bool Chapter::unload() {
  if (!presentMedia()) return false;
  presentMedia()->unload();
  setPresentMedia(nullptr);
  return true;
}

// Costly for a long chapter: each section list is read again, and its paragraphs are built twice,
// once by the check in Section::create and once by Section::duration.
float Chapter::duration() const {
  float total = 0;
  for (const Value& ref : dico_["sectionsRef"].array())
    if (auto section = Section::create(ref.string(), bookFolder_)) total += section->duration();
  return total;
}

}  // namespace velmora
