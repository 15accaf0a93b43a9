/*
 * Converts the link's dictionaries to and from XML property lists, applying the size limit on the
 * way out and refusing other forms on the way in.
 */
#include "telescope/DesktopLinkFraming.h"

#include "platform/foundation/PropertyList.h"

namespace velmora::desktoplink {

std::optional<std::string> encodeMessage(const Value::Dictionary& message) {
  Result<std::string> xml = writeXmlPropertyList(Value(message));
  // The limit is on the encoded bytes, so an accepted length always fits the four-byte length
  // word.
  if (!xml || xml.value().size() > kMaximumMessageSize) return std::nullopt;
  return std::move(xml.value());
}

std::optional<Value::Dictionary> decodeMessage(std::string_view bytes, std::string* reason) {
  // Only the XML form is spoken on the link: binary lists are refused before parsing.
  if (bytes.substr(0, 6) == "bplist") {
    if (reason) *reason = "a binary property list";
    return std::nullopt;
  }
  Result<Value> value = parseXmlPropertyList(bytes);
  if (!value) {
    // The reason is optional: callers may pass null, and it is written only on failure.
    if (reason) *reason = value.error();
    return std::nullopt;
  }
  if (!value.value().isDictionary()) {
    if (reason) *reason = std::string("a property list whose top is ") + Value::typeName(value.value().type());
    return std::nullopt;
  }
  return value.value().dictionary();
}

}  // namespace velmora::desktoplink
