/*
 * Turns literal text and coordinates into story folders inside a bundle: two tutorial stories that
 * share one drawn cover, and a sample story about Orion with pictures, map animations and
 * visibility masks. Each writer nests Value dictionaries and arrays, moves them into
 * writeBundleList and returns false at the first write that fails. The file-list functions spell
 * out paths that the writers build separately, so a renamed file has to change in both. The sample
 * story reads stars_search.bin back from the bundle, so that file must exist before
 * writeSampleStory runs.
 */
#include "StoryWriter.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "Bundle.h"
#include "JpegEncoder.h"
#include "StoryArt.h"
#include "platform/foundation/Value.h"

namespace velmora::bundlegen {
namespace {

using D = Value::Dictionary;
using A = Value::Array;

// One paragraph of a tutorial. Both angles are in degrees, unlike kOrionRa further down, which is
// in hours: 83.8 degrees here is 83.8 / 15 = 5.59 h.
struct Step {
  const char* title;
  double ra, de;  // degrees: where the map turns
  const char* message;
};

// The text of one tutorial story, which becomes one folder with a descriptor and a single section.
// The writer loops over all four steps, so each entry has to fill all four: a step left out of the
// initialiser would have null title and message pointers.
struct Tutorial {
  const char* folder;
  const char* id;
  const char* language;
  const char* title;
  const char* subTitle;
  const char* chapter;
  const char* section;
  Step steps[4];
};

// Both languages go through the same four places in the same order, so a changed coordinate has to
// be changed twice. Each id must also have its "<id>.jpg" in kTutorialCovers, because the covers
// are written from that list and not derived from the ids.
const Tutorial kTutorials[] = {
    {"tutorialEN.vlr",
     "com.velmora.stories.tutorial0000",
     "English",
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
     "com.velmora.stories.tutorial1000",
     "French",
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

// Relative to the bundle; the file list and the writer both put it in front of a tutorial's folder
// name.
constexpr char kFolder[] = "velmoraMediaTutorialStories";
// The tutorials' cover, under each one's id where the stories list finds covers.
const char* const kTutorialCovers[] = {"com.velmora.stories.tutorial0000.jpg", "com.velmora.stories.tutorial1000.jpg"};
// The version of the stories the program brings: a later one on the content server is
// offered as an update of the installed copy.
constexpr char kBundledStoryVersion[] = "2026-01-01T00:00:00+00:00";
// Used both as the name of the written file and as the entry in the descriptor's "sectionsRef", so
// the reference cannot drift away from the file.
constexpr char kSection[] = "section0.plist";

}  // namespace

const std::vector<std::string>& tutorialStoryFiles() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid and later calls cost nothing.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f(std::begin(kTutorialCovers), std::end(kTutorialCovers));
    for (const Tutorial& t : kTutorials) {
      f.push_back(std::string(kFolder) + "/" + t.folder + "/productDescription.xml");
      f.push_back(std::string(kFolder) + "/" + t.folder + "/" + kSection);
    }
    return f;
  }();
  return files;
}

bool writeTutorialStories(const std::string& bundle) {
  cairo_surface_t* cover = drawTutorialCover();
  // The surface is needed only until its pixels are encoded. The resulting bytes belong to the
  // vector, so the surface can be destroyed before the loop writes the same cover once under each
  // tutorial's name.
  const std::vector<uint8_t> coverBytes = encodeJpeg(rgbOfSurface(cover), 320, 480, 85);
  cairo_surface_destroy(cover);
  for (const char* name : kTutorialCovers)
    if (!writeBundleFile(bundle, name, coverBytes)) return false;
  for (const Tutorial& t : kTutorials) {
    const std::string dir = bundle + "/" + kFolder + "/" + t.folder;
    // With an error code passed in, create_directories reports a failure there instead of
    // throwing. The code is not read, so the function's result depends on the list writes below.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    A paragraphs;
    for (const Step& s : t.steps) {
      // Each paragraph has exactly one media: an action that turns the map to the step's place
      // half a second after the start and carries the step's message.
      A medias{Value(D{{"type", "action"},
                       {"actionType", "locate"},
                       {"objectType", "coordinates"},
                       {"ra", s.ra},
                       {"de", s.de},
                       {"actionMessage", s.message},
                       {"startTime", 0.5}})};
      paragraphs.emplace_back(D{{"title", s.title}, {"medias", Value(std::move(medias))}});
    }
    // One chapter holding one section. The subtitle also serves as the abstract, and "sectionsRef"
    // gives the bare file name because the section lies in the same folder as the descriptor.
    D descriptor{{"id", t.id},
                 {"language", t.language},
                 {"Version", kBundledStoryVersion},
                 {"title", t.title},
                 {"subTitle", t.subTitle},
                 {"abstract", t.subTitle},
                 {"difficultyRanking", 0},
                 {"bestMonth", 1},
                 {"bestHour", 22},
                 {"chapters", Value(A{Value(D{{"title", t.chapter}, {"sectionsRef", Value(A{Value(kSection)})}})})}};
    // The section goes first and || stops at a failure, so no descriptor is written for a section
    // that could not be. Both values are moved from, so neither paragraphs nor descriptor may be
    // used after this.
    if (!writeBundleList(dir, kSection, Value(D{{"title", t.section}, {"paragraphs", Value(std::move(paragraphs))}})) ||
        !writeBundleList(dir, "productDescription.xml", Value(std::move(descriptor))))
      return false;
  }
  return true;
}

namespace {

// The last part of the folder is the story's id, so this constant and kSampleId have to change
// together, as does the cover name in sampleStoryFiles.
constexpr char kSampleFolder[] = "velmoraSampleStories/com.velmora.stories.orion";
constexpr char kSampleId[] = "com.velmora.stories.orion";
constexpr double kOrionRa = 5.6, kOrionDe = -1.0;  // hours, degrees
// Radians in one degree, for the trigonometry in orionIsUp.
constexpr double kStoryDegree = M_PI / 180;

// Gives 24 strings, one for each half month, of 24 characters each, one for each local hour. '1'
// means that orionIsUp holds then. Half month h belongs to month h / 2, so strings 0 and 1 are
// January and string 23 is the second half of December.
Value orionMasks(int latitude) {
  A masks;
  for (int half = 0; half < 24; ++half) {
    // Filled with '0' first, so the loop only has to mark the hours at which Orion is up.
    std::string mask(24, '0');
    for (int hour = 0; hour < 24; ++hour)
      if (orionIsUp(latitude, half, hour)) mask[std::size_t(hour)] = '1';
    masks.emplace_back(mask);
  }
  return Value(std::move(masks));
}

// The good months: those in which Orion is up at 10 pm in either half.
Value orionMonths(int latitude) {
  // One character for each month. Month m covers half months 2m and 2m + 1, so December (m = 11)
  // asks about 22 and 23, the last two that orionIsUp takes.
  std::string months(12, '0');
  for (int month = 0; month < 12; ++month)
    if (orionIsUp(latitude, 2 * month, 22) || orionIsUp(latitude, 2 * month + 1, 22)) months[std::size_t(month)] = '1';
  return Value(months);
}

// The list behind belt.plist: an array of drawing entries with their own timing. The line and the
// label last 6, and the picture starts at 2 and lasts 4, so all three end at 6. That is also the
// duration the belt paragraph gives this animation, so the numbers have to change together.
Value animationDescriptor() {
  // Components run from 0 to 1, and the colour is fully opaque since Alpha is fixed at 1.
  const auto colour = [](double r, double g, double b) {
    return Value(D{{"Red", r}, {"Green", g}, {"Blue", b}, {"Alpha", 1}});
  };
  // Positions in the entries are in degrees, right ascension included: Betelgeuse's 88.79 is 5.92
  // h. The line's length goes from 0 to 1 during the first 3 of its 6 seconds and then stays
  // whole.
  A entries;
  // From Betelgeuse to Rigel across the belt, drawn from nothing to the whole arc.
  entries.emplace_back(D{
      {"Type", "Line"},
      {"Referential", "Equatorial"},
      {"Order", "Front"},
      {"Duration", 6},
      {"NbRepeats", 1},
      {"RemainsAfterDuration", 1},
      {"StartPosition", Value(D{{"ra", 88.79}, {"de", 7.41}})},
      {"StopPosition", Value(D{{"ra", 78.63}, {"de", -8.20}})},
      {"ShowStopArrowHead", true},
      {"NbSegments", 64},
      {"Color", colour(1, 0.8, 0.3)},
      {"StartLength", 0},
      {"StopLength", Value(A{Value(D{{"StartValue", 0}, {"StopValue", 1}, {"Duration", 3}, {"Type", "EaseInOut"}})})}});
  // Written under the belt, it names the belt's three stars: Alnitak, Alnilam and Mintaka.
  entries.emplace_back(
      D{{"Type", "Text"},
        {"Referential", "Equatorial"},
        {"Duration", 6},
        {"NbRepeats", 1},
        {"RemainsAfterDuration", 1},
        {"Text", "Orion's belt"},
        {"Position", Value(D{{"ra", 84.0}, {"de", -3.5}})},
        {"Names", Value(A{Value(D{{"ra", 85.1897}, {"de", -1.9426}}), Value(D{{"ra", 84.0534}, {"de", -1.2019}}),
                          Value(D{{"ra", 83.0017}, {"de", -0.2991}})})},
        {"Justification", "Left"},
        {"Color", colour(1, 1, 1)}});
  // The nebula itself fades in below the belt, two degrees wide on the sky.
  entries.emplace_back(
      D{{"Type", "Image"},
        {"Referential", "Equatorial"},
        {"Order", "Front"},
        {"StartTime", 2},
        {"Duration", 4},
        {"NbRepeats", 1},
        {"RemainsAfterDuration", 1},
        {"ImageName", "nebula.png"},
        {"Position", Value(D{{"ra", 83.82}, {"de", -5.39}})},
        {"ChangesWithFov", true},
        {"Width", 2},
        {"Height", 2},
        {"Alpha", Value(A{Value(D{{"StartValue", 0}, {"StopValue", 1}, {"Duration", 2}, {"Type", "EaseIn"}})})}});
  return Value(std::move(entries));
}

// The nebula alone, fading in where it lies with its name beside it.
Value nebulaDescriptor() {
  // The list behind nebula.plist. Both entries last 7, the same as the duration the nebula
  // paragraph gives this animation; there, the paragraph's own start time of 3 delays the whole
  // list, so neither entry needs a start time.
  A entries;
  entries.emplace_back(
      D{{"Type", "Image"},
        {"Referential", "Equatorial"},
        {"Order", "Front"},
        {"Duration", 7},
        {"NbRepeats", 1},
        {"RemainsAfterDuration", 1},
        {"ImageName", "nebula.png"},
        {"Position", Value(D{{"ra", 83.82}, {"de", -5.39}})},
        {"ChangesWithFov", true},
        {"Width", 2},
        {"Height", 2},
        {"Alpha", Value(A{Value(D{{"StartValue", 0}, {"StopValue", 1}, {"Duration", 2}, {"Type", "EaseInOut"}})})}});
  // The label lies at the nebula's declination but 83.82 - 82.6 = 1.22 degrees away in right
  // ascension. The picture is 2 degrees wide, so it reaches only 1 degree from its centre and the
  // label's position is clear of it. "Names" is a single position here, while the belt's label
  // gives an array of three.
  entries.emplace_back(D{{"Type", "Text"},
                         {"Referential", "Equatorial"},
                         {"Duration", 7},
                         {"NbRepeats", 1},
                         {"RemainsAfterDuration", 1},
                         {"Text", "M42"},
                         {"Position", Value(D{{"ra", 82.6}, {"de", -5.39}})},
                         {"Names", Value(D{{"ra", 83.82}, {"de", -5.39}})},
                         {"Justification", "Left"},
                         {"Color", Value(D{{"Red", 1}, {"Green", 1}, {"Blue", 1}, {"Alpha", 1}})}});
  return Value(std::move(entries));
}

}  // namespace

bool orionIsUp(int latitude, int halfMonth, int hour) {
  // The local sidereal time at local mean time `hour` of the middle of the half month
  // (day of the year ~ 7.6 + 15.2 halfMonth): 6.6 h at 0 h on 1 January, gaining
  // 0.0657 h a day and 1.0027 h an hour.
  const double day = 7.6 + 15.2 * halfMonth;
  // The sum may pass 24 h and is not wrapped: the hour angle is only used inside a cosine, which
  // repeats every 24 h. For half month 0 at hour 22, day is 7.6 and lst is 6.6 + 0.50 + 22.06 =
  // 29.16 h.
  const double lst = 6.6 + 0.0657098 * day + 1.0027379 * hour;
  // An hour of sidereal time is 15 degrees. The 29.16 h above less 5.6 h is 23.56 h, or 353.4
  // degrees, so Orion is 6.6 degrees short of the meridian.
  const double hourAngle = (lst - kOrionRa) * 15 * kStoryDegree;
  const double phi = latitude * kStoryDegree, delta = kOrionDe * kStoryDegree;
  // The altitude formula of spherical astronomy. At latitude 50 with that hour angle the sine is
  // -0.013 + 0.638 = 0.625, an altitude of 38.7 degrees, so Orion counts as up. At latitude 80 the
  // altitude never passes 90 - 81 = 9 degrees, so no hour there counts.
  const double altitude =
      std::asin(std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(hourAngle));
  return altitude >= 15 * kStoryDegree;
}

const std::vector<std::string>& sampleStoryFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    // These names repeat the ones writeSampleStory passes to its writes, so a file added to one
    // has to be added to the other.
    for (const char* name : {"productDescription.xml", "section00.plist", "section10.plist", "belt.plist",
                             "nebula.plist", "orionChart.png", "nebula.png", "com.velmora.stories.orion.jpg"})
      f.push_back(std::string(kSampleFolder) + "/" + name);
    return f;
  }();
  return files;
}

bool writeSampleStory(const std::string& bundle) {
  const std::string dir = bundle + "/" + kSampleFolder;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // The chart shows the stars the program itself will show: those of the star file
  // written earlier in this generation.
  std::vector<StarRecord> stars;
  // Nothing has been drawn yet, so this early return has no surface to release.
  if (!readChartStars(bundle + "/stars_search.bin", SkyBox{75, 93, -13, 13, 4.5f}, stars)) return false;
  cairo_surface_t* chart = drawChart(stars);
  cairo_surface_t* nebulaPicture = drawNebula(128);
  // The outcome is kept in a flag instead of returning at once, because both surfaces still have
  // to be destroyed. If the chart cannot be written, && skips the nebula picture.
  const bool chartWritten =
      cairo_surface_write_to_png(chart, (dir + "/orionChart.png").c_str()) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_write_to_png(nebulaPicture, (dir + "/nebula.png").c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(nebulaPicture);
  // The cover is the chart itself, encoded as JPEG, so the chart must live until this line. The
  // size given here has to agree with the surface that drawChart makes.
  const std::vector<uint8_t> cover = encodeJpeg(rgbOfSurface(chart), 320, 480, 85);
  cairo_surface_destroy(chart);
  // The cover also lies at the top of the bundle, where the stories list finds covers by id.
  if (!chartWritten || !writeBundleFile(dir, std::string(kSampleId) + ".jpg", cover) ||
      !writeBundleFile(bundle, std::string(kSampleId) + ".jpg", cover))
    return false;

  // Seventeen entries, from 80 degrees south to 80 north in steps of 10. At both ends Orion stays
  // below 15 degrees (11 at most in the south, 9 in the north), so those masks and months are all
  // '0'.
  A latitudes;
  for (int lat = -80; lat <= 80; lat += 10)
    latitudes.emplace_back(
        D{{"latitude", lat}, {"visibilityHours", orionMasks(lat)}, {"visibilityMonth", orionMonths(lat)}});
  // Builds the same kind of map-turning media as the tutorials have, but with a start time of its
  // own. Angles are in degrees.
  const auto action = [](double ra, double de, const char* message, double at) {
    return Value(D{{"type", "action"},
                   {"actionType", "locate"},
                   {"objectType", "coordinates"},
                   {"ra", ra},
                   {"de", de},
                   {"actionMessage", message},
                   {"startTime", at}});
  };
  // The first chapter's two paragraphs: a picture with narration, both starting at 0, then the
  // belt, where the map starts to turn at 0.5 while the animation is already running. The sound
  // here and the movie in the next chapter are named but not written by this function, so their
  // names must agree with the build step that makes them.
  A hunter{
      Value(D{{"title", "The hunter"},
              {"mapSettings", Value(D{{"ConstellationLines", true}})},
              {"medias", Value(A{Value(D{{"type", "image"},
                                         {"startTime", 0},
                                         {"duration", 6},
                                         {"isAnimated", true},
                                         {"fileRef", "orionChart.png"},
                                         {"caption", "Orion"},
                                         {"subTitle", "The hunter of the winter sky"}}),
                                 Value(D{{"type", "audio"}, {"startTime", 0}, {"fileRef", "narration.ogg"}})})}}),
      Value(D{
          {"title", "The belt"},
          {"medias",
           Value(A{action(84.05, -1.20, "Find the three stars of Orion's belt", 0.5),
                   Value(D{{"type", "animation"}, {"startTime", 0}, {"duration", 6}, {"fileRef", "belt.plist"}})})}})};
  // The nebula is marked on the map while the action's message is read: the paragraph
  // (and with it the story) lasts until both have had their time.
  A nebula{Value(
      D{{"title", "The nebula"},
        {"medias",
         Value(A{Value(D{{"type", "video"}, {"startTime", 0}, {"fileRef", "clip.ogv"}}),
                 action(83.82, -5.39, "Below the belt: the Orion Nebula", 3),
                 Value(D{{"type", "animation"}, {"startTime", 3}, {"duration", 7}, {"fileRef", "nebula.plist"}})})}})};
  // Two chapters with one section each. The section names must match the files written below, and
  // the sections in turn name the pictures and animation lists.
  D descriptor{
      {"id", kSampleId},
      {"language", "English"},
      {"Version", kBundledStoryVersion},
      {"title", "Orion"},
      {"subTitle", "The hunter of the winter sky"},
      {"abstract", "The stars of Orion, its belt and its great nebula."},
      {"difficultyRanking", 0},
      {"coverImageRef", std::string(kSampleId) + ".jpg"},
      {"bestMonth", 1},
      {"bestHour", 22},
      {"visibilityLatitude", Value(std::move(latitudes))},
      {"chapters", Value(A{Value(D{{"title", "The hunter"}, {"sectionsRef", Value(A{Value("section00.plist")})}}),
                           Value(D{{"title", "The nebula"}, {"sectionsRef", Value(A{Value("section10.plist")})}})})}};
  // && stops at the first failure, and the descriptor comes last, so it is written only once the
  // sections and animations it leads to are in place.
  return writeBundleList(dir, "section00.plist",
                         Value(D{{"title", "Orion"}, {"paragraphs", Value(std::move(hunter))}})) &&
         writeBundleList(dir, "section10.plist",
                         Value(D{{"title", "M42"}, {"paragraphs", Value(std::move(nebula))}})) &&
         writeBundleList(dir, "belt.plist", animationDescriptor()) &&
         writeBundleList(dir, "nebula.plist", nebulaDescriptor()) &&
         writeBundleList(dir, "productDescription.xml", Value(std::move(descriptor)));
}

}  // namespace velmora::bundlegen
