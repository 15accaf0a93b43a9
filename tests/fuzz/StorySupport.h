#pragma once
// What the story entry points share: a story folder in the scratch folder with a
// descriptor and section lists that read.
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"

namespace velmora::fuzz {

// One chapter of one section, "section0.plist", of one paragraph without media.
inline constexpr char kStoryDescriptor[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>id</key><string>com.velmora.stories.fuzz</string>
<key>title</key><string>Fuzz</string><key>chapters</key><array><dict><key>title</key><string>One</string>
<key>sectionsRef</key><array><string>section0.plist</string></array></dict></array></dict></plist>
)";
inline constexpr char kStorySection[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>title</key><string>Part</string><key>paragraphs</key><array>
<dict><key>title</key><string>First</string><key>medias</key><array/></dict></array></dict></plist>
)";

inline std::string storyFolder() { return scratchFolder() + "/story"; }

inline void writeStoryFile(const std::string& name, std::string_view bytes) {
  std::filesystem::create_directories(storyFolder());
  std::ofstream(storyFolder() + "/" + name, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

}  // namespace velmora::fuzz
