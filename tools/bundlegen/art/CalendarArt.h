#pragma once
// The pictures of the Moon and meteor calendars and of the Moon's libration diagram:
// - CatalogMoonTile00Ipad.png .. CatalogMoonTile23Ipad.png: the Moon's near side from the
//   open Moon map, lit as in each of 24 phases (tile k: signed phase (k + 1) x 15 degrees
//   - 180, New Moon in tile 11); masks whose alpha is the lit surface, the night side faint;
// - catalogMeteorIntensity1..7 and catalogMeteorIntensityIrregular (Ipad, Iphone): masks of
//   a radiant with as many trails as the grade, and a broken trail for irregular showers;
// - catalogMeteorCalendarBarIpad.png: the calendar's vertical bar (a mask);
// (the month arrows are the close-ups' date arrows, art/CloseupArt.cpp);
// - graphicLibration[Nightvision].png: the 320 x 309 grid of the libration diagram, lines
//   every 2 degrees over +-10, the axes brighter.
#include <string>
#include <vector>

namespace velmora::bundlegen {

const std::vector<std::string>& calendarArtNames();
// moonMap: the equirectangular Moon map (longitude 0 in the middle). False (and a log line)
// when the map cannot be read or a picture cannot be written.
bool writeCalendarArt(const std::string& moonMap, const std::string& bundle);

}  // namespace velmora::bundlegen
