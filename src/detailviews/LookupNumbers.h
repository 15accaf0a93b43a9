#pragma once
// A number read from an object dictionary or an online-lookup answer, whose fields may
// be numbers or texts ("10.68470833", "+41.2", "~", ""): the finite number, or nothing.
// A text must be one decimal number, blanks around it aside.
#include <optional>

#include "platform/foundation/Value.h"

namespace velmora {

std::optional<double> lookupNumber(const Value& value);

}  // namespace velmora
