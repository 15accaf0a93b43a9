// bundlegen: builds the application bundle's record files from open catalogues.
//
//   velmora_bundlegen [--bundle DIR] [--stellarium DIR] [--openngc FILE] [--places DIR] [--kstars DIR]
//                     [--satellites DIR] [--tables DIR] [--verify] [--stats] [--check]
//
// Generation is deterministic: the same inputs give the same bytes, and a file whose
// bytes did not change is left untouched.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BestObjectsWriter.h"
#include "Bundle.h"
#include "ConstellationWriter.h"
#include "CraterSectionsWriter.h"
#include "DeepSkySource.h"
#include "DeepSkyWriter.h"
#include "GeneratedSource.h"
#include "LunarWriter.h"
#include "MeteorsWriter.h"
#include "MinorBodiesWriter.h"
#include "NebulaWriter.h"
#include "OggSerials.h"
#include "PlacesWriter.h"
#include "SatellitesWriter.h"
#include "Sky.h"
#include "SpaceSliderWriter.h"
#include "StarSource.h"
#include "StarsWriter.h"
#include "StoryArt.h"
#include "StoryWriter.h"
#include "StringsWriter.h"
#include "TouchedWriter.h"
#include "Verify.h"
#include "art/ArtWriter.h"
#include "art/CalendarArt.h"
#include "art/CatalogArt.h"
#include "art/CloseupArt.h"
#include "art/DetailArt.h"
#include "art/GraphArt.h"
#include "art/IllustrationArt.h"
#include "art/InputArt.h"
#include "art/LocationArt.h"
#include "art/MapToolArt.h"
#include "art/MenuArt.h"
#include "art/MenuIconArt.h"
#include "art/ShopArt.h"
#include "constellations/ConstellationFilesWriter.h"
#include "fonts/FontsWriter.h"
#include "optics/OpticsArt.h"
#include "platform/foundation/Log.h"
#include "skytextures/SkyTexturesWriter.h"
#include "space/GalaxyModelsWriter.h"
#include "space/SpaceTablesWriter.h"
#include "space/SpaceTexturesWriter.h"
#include "telescope/TelescopeArt.h"
#include "themes/ThemesWriter.h"
#include "zones/ZoneWriter.h"

using namespace velmora;
using namespace velmora::bundlegen;

namespace {

// Returns the exit code for a bad command line, so main can write "return usage()". The value 2
// stays distinct from 1, which stands for a failed build or check.
int usage() {
  std::fprintf(stderr,
               "usage: velmora_bundlegen [--bundle DIR] [--stellarium DIR] [--openngc FILE] [--places DIR]\n"
               "                         [--kstars DIR] [--satellites DIR] [--tables DIR]\n"
               "                         [--verify] [--stats] [--check]\n"
               "       velmora_bundlegen --ogg-serials FILE\n"
               "       velmora_bundlegen --story-frames DIR\n"
               "  --check   verify and print statistics of an existing bundle without generating\n"
               "  --ogg-serials  number the streams of an encoded Ogg FILE 1, 2, ... (reproducible bytes)\n"
               "  --story-frames  draw the frames of the sample story's movie into DIR\n");
  return 2;
}

// The files of the second family: places, solar-system lists, satellites, meteor showers,
// lunar features, strings, and the touched-object file that indexes the others.
bool generateMore(const std::string& bundle, const MoreInputs& in, GeneratedTables& tables) {
  // Each list is filled by a read step of the chain below and handed to the write step that
  // follows it.
  std::vector<Place> places;
  std::vector<CometEntry> comets;
  std::vector<AsteroidEntry> asteroids;
  std::vector<SatelliteRecord> satellites;
  std::vector<SatelliteGroup> groups;
  std::vector<MeteorRecord> showers;
  std::vector<LunarFeature> lunar;
  // The && chain fixes the order and stops at the first step that fails. A list must be read
  // before it is written, and lunar serves two writers, the feature list and the crater sections.
  // writeTouchedObjects stays last because it works on the bundle the earlier steps have filled.
  return readPlaces(in.placesDir + "/cities15000.txt", in.placesDir + "/countryInfo.txt", places) &&
         writePlaces(places, bundle) && readComets(in.kstarsDir + "/comets.dat", comets) &&
         writeComets(comets, bundle) && readAsteroids(in.kstarsDir + "/asteroids.dat", asteroids) &&
         writeAsteroids(asteroids, bundle) && readSatellites(in.satellitesDir, satellites, groups) &&
         writeSatellites(satellites, groups, bundle) &&
         readMeteorShowers(in.tablesDir + "/meteorShowers.tsv", showers) && writeMeteorShowers(showers, bundle) &&
         readLunarFeatures(in.nomenclature, lunar) && writeLunarFeatures(lunar, bundle) &&
         writeCraterSections(lunar, bundle) && writePlanetsList(bundle) && writeStringsTables(in.tablesDir, bundle) &&
         writeTouchedObjects(bundle, tables);
}

// Runs the whole build in a fixed order and gives up at the first failing step; files written up
// to then stay in the bundle directory.
bool generate(const std::string& bundle, const std::string& stellarium, const std::string& openNgcPath,
              const MoreInputs& more) {
  ::mkdir(bundle.c_str(), 0755);
  // Filled by position, so the order here must follow the order of the fields in Inputs.
  Inputs in{stellarium + "/stars/default", stellarium + "/skycultures/western", stellarium + "/data",
            stellarium + "/nebulae/default", openNgcPath};
  // Loaded before anything is written, because both the double-star lists and the deep-sky writer
  // need it; a missing boundary file therefore ends the run early.
  ConstellationBoundaries boundaries;
  if (!boundaries.load(in.dataDir + "/constellations_spans.dat")) {
    logLine("bundlegen: constellation boundaries missing in %s", in.dataDir.c_str());
    return false;
  }
  // Passed by reference through the star, deep-sky and generateMore steps and at last to
  // writeGeneratedSource, which for that reason has to come after them.
  GeneratedTables tables;
  if (!writeConstellations(in.cultureDir, bundle) || !writeFonts(bundle) || !writeConstellationFiles(in, bundle))
    return false;
  {
    // The block ends the life of the star catalogue here, so its memory is given back before the
    // deep-sky sources are read.
    StarSource stars;
    if (!stars.load(in.starDir, in.cultureDir) || !writeStars(stars, bundle, tables) ||
        !writeDoubleStarLists(stars, boundaries, bundle) || !writeSpaceStarField(stars, bundle))
      return false;
  }
  // Kept until the end of the function: the deep-sky files, the nebulae, the space tables and the
  // galaxy models all draw on this one reading of the catalogue.
  std::vector<DsoObject> dso;
  std::map<std::string, std::vector<std::string>> names;
  std::vector<OpenNgcObject> openNgc;
  if (!readDsoCatalogue(in.nebulaDir + "/catalog.dat", dso) || !readDsoNames(in.nebulaDir + "/names.dat", names) ||
      !readOpenNgc(in.openNgc, openNgc))
    return false;
  // Handed first to writeDeepSky and then to writeBestObjects, so these two steps cannot change
  // places.
  DeepSkyLookup lookup;
  return writeDeepSky(dso, names, openNgc, boundaries, bundle, tables, lookup) && writeNebulae(dso, bundle) &&
         writeBestObjects(bundle, lookup) && generateMore(bundle, more, tables) &&
         writeZones(bundle, in.nebulaDir + "/outlines.dat") &&
         writeArt({stellarium + "/textures", VELMORA_ART_FONT}, bundle) && writeMenuArt(bundle) &&
         writeMenuIconArt(bundle) && writeCatalogArt(bundle) && writeMapToolArt(bundle) &&
         writeSpaceSliderStops(more.tablesDir + "/spaceSliderStops.tsv", bundle) && writeInputArt(bundle) &&
         writeDetailArt(bundle) && writeCloseupArt(bundle) && writeGraphArt(bundle) &&
         writeIllustrationArt(stellarium + "/textures", bundle) &&
         writeCalendarArt(stellarium + "/textures/moon.png", bundle) &&
         writeLocationArt(VELMORA_WORLD_ATLAS_LAND, bundle) && writeGeneratedSource(bundle, tables) &&
         writeMapThemes(bundle) && writeSkyTextures(stellarium, bundle) &&
         writeSpaceTextures(stellarium + "/textures", bundle) &&
         writeSpaceTables(dso, more.tablesDir + "/neighborhoodNames.tsv", bundle) &&
         writeGalaxyModels(dso, in.nebulaDir, bundle) &&
         writeSpaceBackground(stellarium + "/textures/milkyway.png", VELMORA_ART_FONT,
                              more.tablesDir + "/strings/Localizable.tsv", bundle) &&
         writeOpticsArt(bundle) && writeTelescopeArt(bundle) && writeTutorialStories(bundle) &&
         writeSampleStory(bundle) && writeShopArt(bundle);
}

}  // namespace

// Reads the options, builds the bundle unless --check is given, then runs the requested checks.
// The exit code is 0 for success, 1 for a failed step or check and 2 for a bad command line.
// --ogg-serials and --story-frames do their single job and leave from inside the option loop.
int main(int argc, char** argv) {
  std::string bundle = "build/bundle";
  std::string stellarium = "/usr/share/stellarium";
  std::string openNgc = "/var/cache/velmora-deps/kstars-data/usr/share/kstars/OpenNGC.kscat";
  MoreInputs more{"/usr/share/libtimezonemap/ui", "", "",
                  "/var/cache/velmora-deps/gpredict/usr/share/gpredict/data/satdata", VELMORA_BUNDLEGEN_TABLES};
  bool verify = false, stats = false, check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop doesn't read
    // it as an option. With "--bundle out" at index 1, out is stored, i becomes 2 and the loop
    // goes on at 3. It returns false, leaving the default untouched, when no argument follows. A
    // following word that begins with "--" is still taken as the value.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--bundle") {
      if (!value(bundle)) return usage();
    } else if (a == "--stellarium") {
      if (!value(stellarium)) return usage();
    } else if (a == "--openngc") {
      if (!value(openNgc)) return usage();
    } else if (a == "--places") {
      if (!value(more.placesDir)) return usage();
    } else if (a == "--kstars") {
      if (!value(more.kstarsDir)) return usage();
    } else if (a == "--satellites") {
      if (!value(more.satellitesDir)) return usage();
    } else if (a == "--tables") {
      if (!value(more.tablesDir)) return usage();
    } else if (a == "--ogg-serials") {
      // A build step of its own: fixes the stream numbers of an encoded Ogg file.
      std::string file, error;
      // This mode returns as soon as it is met: options after FILE are not looked at, and no
      // bundle is generated or checked.
      if (!value(file)) return usage();
      if (!bundlegen::normalizeOggSerialsInFile(file, error)) {
        logLine("bundlegen: %s", error.c_str());
        return 1;
      }
      return 0;
    } else if (a == "--story-frames") {
      // A build step of its own: the frames the sample story's movie is encoded from.
      std::string dir;
      // mkdir creates a single level, so the parent of DIR has to exist already. Its result is not
      // tested, which lets an existing directory be used again.
      if (!value(dir)) return usage();
      ::mkdir(dir.c_str(), 0755);
      return bundlegen::writeClipFrames(dir, 10) ? 0 : 1;
    } else if (a == "--verify")
      verify = true;
    else if (a == "--stats")
      stats = true;
    else if (a == "--check")
      check = verify = stats = true;
    else
      return usage();
  }
  // The comet and asteroid lists lie beside the OpenNGC database unless given.
  if (more.kstarsDir.empty())
    more.kstarsDir = openNgc.substr(0, openNgc.rfind('/') == std::string::npos ? 0 : openNgc.rfind('/'));
  // Set after the option loop so that it follows the directory given with --stellarium.
  more.nomenclature = stellarium + "/data/nomenclature.dat";
  // With --check the && skips generate altogether, and the steps below look at the bundle as it
  // lies on disk.
  if (!check && !generate(bundle, stellarium, openNgc, more)) {
    logLine("bundlegen: generation failed");
    return 1;
  }
  bool ok = true;
  // The call stands to the left of "&& ok" so that it runs even when an earlier check has failed.
  // Written the other way round, the first failure would silence the remaining checks. One false
  // result still keeps ok false to the end.
  if (verify) ok = verifyBundle(bundle) && ok;
  // The stats flag only travels along here: --stats without --verify skips these functions and
  // runs just the two print steps below.
  if (verify) ok = verifyArt(bundle, stats) && ok;
  if (verify) ok = verifyMenuArt(bundle, stats) && ok;
  if (verify) ok = verifyMenuIconArt(bundle, stats) && ok;
  if (verify) ok = verifyCatalogArt(bundle, stats) && ok;
  if (verify) ok = verifyMapToolArt(bundle, stats) && ok;
  if (verify) ok = verifyZones(bundle) && ok;
  if (verify) ok = verifySpaceTextures(bundle, stats) && ok;
  if (verify) ok = verifySpaceTables(bundle, stats) && ok;
  if (verify) ok = verifyGalaxyModels(bundle, stats) && ok;
  if (verify) ok = verifyOpticsArt(bundle) && ok;
  if (verify) ok = verifyTelescopeArt(bundle) && ok;
  if (stats) ok = printStats(bundle) && ok;
  if (stats) ok = printZoneStats(bundle) && ok;
  return ok ? 0 : 1;
}
