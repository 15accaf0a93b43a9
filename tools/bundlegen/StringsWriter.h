#pragma once
// The English strings tables of the bundle ("en/<table>.strings.xml", dictionaries of
// key to text) and the body list planetsEmptyCatalog.xml, whose display-name keys the
// default table translates.
//   Localizable, text   from the reviewed tables tools/bundlegen/data/strings/<table>.tsv
//   bestObjects         a description of every record of bestObjects_search.bin, made
//                       from the records themselves
#include <map>
#include <string>

namespace velmora::bundlegen {

// "key <tab> text" lines; '#' starts a comment line; "\n" in a text is a line break.
// False on a missing file, a line without a tab or a key given twice.
bool readStringsTable(const std::string& path, std::map<std::string, std::string>& out);

// The description key of a best object: "M31_Desc", "NGC869_Desc", "CALDWELL14_Desc",
// "SAO308_Desc", "Meteor7_Desc".
std::string bestObjectDescriptionKey(int idType, int number);

bool writeStringsTables(const std::string& tablesDir, const std::string& dir);
bool writePlanetsList(const std::string& dir);

}  // namespace velmora::bundlegen
