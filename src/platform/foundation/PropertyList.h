#pragma once
// Property-list files: XML (read and written with pugixml) and binary ("bplist00").
//
// Contents
//   PropertyListFormat        Xml or Binary
//   parsePropertyList         bytes -> Value, format detected from the "bplist00" magic
//   parseXmlPropertyList      XML text -> Value
//   parseBinaryPropertyList   binary bytes -> Value
//   writeXmlPropertyList      Value -> XML text (deterministic: dictionaries in insertion order)
//   writeBinaryPropertyList   Value -> binary bytes
//   checkXmlPropertyListForm  whether writeXmlPropertyList would take a value, without writing it
//   readPropertyListFile      file -> Value (either format)
//   writePropertyListFile     Value -> file, written atomically
//
// Input is untrusted: malformed, truncated or hostile bytes give a failure result
// with a reason (and a log line naming the file for the file readers), never a
// crash. Nesting deeper than kMaxPropertyListDepth is refused.
//
// Mapping: <true/>/<false/> bool, <integer> 64-bit signed integer, <real> double,
// <string> UTF-8 string, <data> base64 bytes, <date> ISO 8601 UTC
// ("2001-01-01T00:00:00Z", fractional seconds written only when present; dates
// are seconds since 2001-01-01 UTC), <array>, <dict> with <key>. A null Value has
// no property-list form: writing one fails (a binary null object reads as null).
// A keyed-archive UID read from a binary list becomes the dictionary
// {"CF$UID": n}, as in the XML form; a binary set reads as an array. Strings and
// keys with a NUL character have no XML form, nor dates beyond +-3e14 s or NaN;
// strings and keys that are not valid UTF-8 have no binary form. The binary reader and writer are our own: the
// Debian libplist aborts on some malformed input and truncates dates to 32-bit
// seconds, and both are unacceptable here (dates span millennia, files are untrusted).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace velmora {

enum class PropertyListFormat { Xml, Binary };

inline constexpr int kMaxPropertyListDepth = 256;

Result<Value> parsePropertyList(std::string_view bytes);
Result<Value> parseXmlPropertyList(std::string_view text);
Result<Value> parseBinaryPropertyList(std::string_view bytes);

Result<std::string> writeXmlPropertyList(const Value& value);
Result<std::string> writeBinaryPropertyList(const Value& value);
// Success when writeXmlPropertyList accepts the value, else its reason (a null
// value inside, a NUL in a string or key, a date out of range, nesting too deep).
Status checkXmlPropertyListForm(const Value& value);

// Reads a whole file (at most maxBytes) and parses it; failures are logged with the path.
Result<Value> readPropertyListFile(const std::string& path, std::size_t maxBytes = 256u << 20);
// Serialises and writes through writeFileAtomically; failures are logged with the path.
Status writePropertyListFile(const std::string& path, const Value& value,
                             PropertyListFormat format = PropertyListFormat::Xml);

}  // namespace velmora
