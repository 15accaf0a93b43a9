#pragma once
// Where a catalogue list page was scrolled to, kept in the settings from one showing of
// the page to the next (and across launches).
//
//   scrollKey(className, n)             the key: the page's class name followed by a number
//                                       (0 for a whole catalogue, a start index, a
//                                       constellation number) or a text
//   storeScrollOffset(settings, key, y) writes the table's vertical offset (points) as a float
//   restoredScrollOffset(settings, key, maxOffset)
//                                       the offset to open at: the stored one when it is a
//                                       finite number within [0, maxOffset]; the top (0) when
//                                       the key was never written, holds no number, or
//                                       holds one that is negative or past the content
// Main thread only.
#include <string>
#include <string_view>

namespace velmora {

class SettingsManager;

std::string scrollKey(std::string_view className, long long number);
std::string scrollKey(std::string_view className, std::string_view text);
void storeScrollOffset(SettingsManager& settings, const std::string& key, double offset);
double restoredScrollOffset(const SettingsManager& settings, const std::string& key, double maxOffset);

}  // namespace velmora
