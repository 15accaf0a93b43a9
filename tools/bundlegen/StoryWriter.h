#pragma once
// The stories the bundle brings: the tutorial, in English and in French
// ("velmoraMediaTutorialStories/tutorialEN.vlr" and "tutorialFR.vlr"), a story folder
// each: its descriptor ("productDescription.xml", an id marking it as the tutorial) and
// its section lists. Each paragraph turns the map to a place of the sky and explains the
// reader's controls in its action message.
#include <string>
#include <vector>

namespace velmora::bundlegen {

// The sample story "velmoraSampleStories/com.velmora.stories.orion": its descriptor, with
// visibility masks computed from Orion's altitude at each latitude, half month and hour;
// two chapters; a chart of Orion drawn with cairo from the stars of the bundle's star
// file (so it needs writeStars first); a line with an arrow head, a label and a picture
// of the nebula animated on the map; actions that turn the map; its cover
// "com.velmora.stories.orion.jpg". Its sound and movie are encoded at build time
// (CMakeLists.txt; the movie's frames come from writeClipFrames), not here.
const std::vector<std::string>& sampleStoryFiles();
bool writeSampleStory(const std::string& bundle);
// Whether Orion (RA 5.6 h, dec -1 degree) stands 15 degrees or more above the horizon
// at a latitude (degrees), in half month 0..23, at local hour 0..23.
bool orionIsUp(int latitude, int halfMonth, int hour);

// The files written, relative to the bundle, in order.
const std::vector<std::string>& tutorialStoryFiles();
// False (and a log line) when a file cannot be written.
bool writeTutorialStories(const std::string& bundle);

}  // namespace velmora::bundlegen
