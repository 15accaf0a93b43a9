#pragma once
// The two container levels between a book and its paragraphs. A chapter is a
// dictionary of the book descriptor: "title" and "sectionsRef" (required; file names,
// relative to the book folder, of its section property lists) and "headerRef" (its
// header picture). A section is a property list of the book folder: "title" and
// "paragraphs" (required). Both check their content when they are built (a chapter
// exists only if every section file reads and every paragraph has a title), give
// their entries to the book's table of contents, and keep one present child while a
// position is loaded.
//
//   Chapter::create / Section::create   the level, or nullptr after its warnings
//   tableOfContent                      the entries {"content", "kind", "orderIndex"
//                                       (+ "headerRef" for a chapter that has one)}
//   loadMedia                           the element of the path at the level chooses the
//                                       present child (the outgoing one is unloaded first)
//   unload (chapter)                    unloads and drops the present section; YES with one
//   duration                            the sum over the children built for the occasion
//   description                         "<book> C(<identity>) <title>", "<chapter> S(...) <title>"
//
// Why a level could not be built: kDamaged when a section list is missing, lies
// outside the book folder or is not a readable dictionary, kIncomplete when a required
// key is missing; either way the book leaves the chapter out and plays the others.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "stories/Paragraph.h"

namespace velmora {

enum class StoryBuildProblem { kNone, kIncomplete, kDamaged };

class Section : public MediaController {
 public:
  static std::unique_ptr<Section> create(const std::string& sectionRef, const std::string& bookFolder,
                                         StoryBuildProblem* problem = nullptr);
  static constexpr std::size_t kMaximumFileBytes = 8u << 20;  // a larger section list is refused

  std::string description() const override;
  bool loadMedia(const std::vector<int>& orderIndex) override;
  float duration() const override;
  Value::Array tableOfContent() const;

  const std::string& title() const { return title_; }
  const std::vector<std::string>& paragraphsTitles() const { return paragraphsTitles_; }
  Paragraph* paragraph() const { return static_cast<Paragraph*>(presentMedia()); }

 private:
  Section(std::string title, std::string bookFolder, Value dico);
  std::string title_;
  std::vector<std::string> paragraphsTitles_;
  std::string bookFolder_;
  Value dico_;
};

class Chapter : public MediaController {
 public:
  static std::unique_ptr<Chapter> create(const Value& dictionary, const std::string& bookFolder,
                                         StoryBuildProblem* problem = nullptr);

  std::string description() const override;
  bool loadMedia(const std::vector<int>& orderIndex) override;
  bool unload() override;
  float duration() const override;
  Value::Array tableOfContent() const;

  const std::string& title() const { return title_; }
  const std::vector<std::string>& sectionsTitles() const { return sectionsTitles_; }
  Section* section() const { return static_cast<Section*>(presentMedia()); }

 private:
  Chapter(std::string title, std::string bookFolder, Value dico);
  std::string sectionRef(std::size_t index) const { return dico_["sectionsRef"][index].string(); }
  std::string title_;
  std::vector<std::string> sectionsTitles_;
  std::string bookFolder_;
  Value dico_;
};

// An order index path as the table of contents writes it (an array of integers).
Value orderIndexValue(const std::vector<int>& path);

}  // namespace velmora
