#pragma once
// The stories the bundle brings: the tutorial, in English and in French
// ("velmoraMediaTutorialStories/tutorialEN.vlr" and "tutorialFR.vlr"), a story folder
// each: its descriptor ("productDescription.xml", an id marking it as the tutorial) and
// its section lists. Each paragraph turns the map to a place of the sky and explains the
// reader's controls in its action message.
#include <string>
#include <vector>

namespace velmora::bundlegen {

// The files written, relative to the bundle, in order.
const std::vector<std::string>& tutorialStoryFiles();
// False (and a log line) when a file cannot be written.
bool writeTutorialStories(const std::string& bundle);

}  // namespace velmora::bundlegen
