#include "StoryWriter.h"

#include <filesystem>

#include "Bundle.h"
#include "platform/foundation/Value.h"

namespace velmora::bundlegen {
namespace {

using D = Value::Dictionary;
using A = Value::Array;

struct Step {
  const char* title;
  double ra, de;  // degrees: where the map turns
  const char* message;
};

struct Tutorial {
  const char* folder;
  const char* title;
  const char* subTitle;
  const char* chapter;
  const char* section;
  Step steps[4];
};

const Tutorial kTutorials[] = {
    {"tutorialEN.vlr",
     "Reading a story",
     "How the story reader works",
     "The story reader",
     "Its controls",
     {{"The map follows the story", 83.8, -5.4,
       "A story turns the map by itself: here the Orion Nebula. Touch OK to go on."},
      {"Pause and contents", 88.8, 7.4, "The middle icon pauses the story and shows its contents. Touch OK to go on."},
      {"Back and forward", 101.3, -16.7,
       "The left icon starts the paragraph again (twice: the one before); the right icon skips it."},
      {"Your bookmark", 114.8, 5.2, "A story opens again where you last went back or chose in its contents."}}},
    {"tutorialFR.vlr",
     "Lire une histoire",
     "Comment fonctionne le lecteur d'histoires",
     "Le lecteur d'histoires",
     "Ses commandes",
     {{"La carte suit l'histoire", 83.8, -5.4,
       "Une histoire tourne la carte d'elle-même : ici la nébuleuse d'Orion. Touchez OK pour continuer."},
      {"Pause et sommaire", 88.8, 7.4,
       "L'icône du milieu met l'histoire en pause et montre son sommaire. Touchez OK pour continuer."},
      {"Retour et avance", 101.3, -16.7,
       "L'icône de gauche reprend le paragraphe (deux fois : le précédent) ; celle de droite le passe."},
      {"Votre signet", 114.8, 5.2,
       "Une histoire rouvre là où vous êtes revenu en arrière ou avez choisi dans son sommaire."}}},
};

constexpr char kFolder[] = "velmoraMediaTutorialStories";
constexpr char kSection[] = "section0.plist";

}  // namespace

const std::vector<std::string>& tutorialStoryFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (const Tutorial& t : kTutorials) {
      f.push_back(std::string(kFolder) + "/" + t.folder + "/productDescription.xml");
      f.push_back(std::string(kFolder) + "/" + t.folder + "/" + kSection);
    }
    return f;
  }();
  return files;
}

bool writeTutorialStories(const std::string& bundle) {
  for (const Tutorial& t : kTutorials) {
    const std::string dir = bundle + "/" + kFolder + "/" + t.folder;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    A paragraphs;
    for (const Step& s : t.steps) {
      A medias{Value(D{{"type", "action"},
                       {"actionType", "locate"},
                       {"objectType", "coordinates"},
                       {"ra", s.ra},
                       {"de", s.de},
                       {"actionMessage", s.message},
                       {"startTime", 0.5}})};
      paragraphs.emplace_back(D{{"title", s.title}, {"medias", Value(std::move(medias))}});
    }
    D descriptor{{"id", "com.velmora.stories.tutorial0000"},
                 {"title", t.title},
                 {"subTitle", t.subTitle},
                 {"bestMonth", 1},
                 {"bestHour", 22},
                 {"chapters", Value(A{Value(D{{"title", t.chapter}, {"sectionsRef", Value(A{Value(kSection)})}})})}};
    if (!writeBundleList(dir, kSection, Value(D{{"title", t.section}, {"paragraphs", Value(std::move(paragraphs))}})) ||
        !writeBundleList(dir, "productDescription.xml", Value(std::move(descriptor))))
      return false;
  }
  return true;
}

}  // namespace velmora::bundlegen
