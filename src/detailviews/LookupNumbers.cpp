/*
 * Turns a dictionary value, number or text, into a finite double, and gives nothing for other
 * types, empty texts and texts that are only partly a number.
 */
#include "detailviews/LookupNumbers.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace velmora {

std::optional<double> lookupNumber(const Value& value) {
  if (value.isNumber()) {
    const double v = value.toDouble();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
  }
  if (!value.isString()) return std::nullopt;
  std::string_view text = value.string();
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so "+41.2" would fail without this.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The parse must use up the whole text: "12abc" stops after 12 and is refused. "inf" and "nan"
  // do parse, and the finite test turns them away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace velmora
