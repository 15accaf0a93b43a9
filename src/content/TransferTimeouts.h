#pragma once
// Time-outs of the content transfers, and the one place where tests shorten them.
//
//   kProductListTimeout, kFileDownloadTimeout, kServiceRequestTimeout   seconds
//   transferTimeout(nominal)        the nominal value, or the test override when set
//   setTransferTimeoutOverride      a test makes every content time-out this short
//
// A time-out counts seconds without progress (URLRequest::timeoutInterval).
#include <optional>

namespace velmora {

inline constexpr double kProductListTimeout = 10.0;     // the shop's product list query
inline constexpr double kFileDownloadTimeout = 20.0;    // one file of a package
inline constexpr double kServiceRequestTimeout = 60.0;  // photo-sharing requests

double transferTimeout(double nominalSeconds);
// Tests only: every content time-out becomes `seconds`; nullopt restores the nominal ones.
void setTransferTimeoutOverride(std::optional<double> seconds);

}  // namespace velmora
