#pragma once
// One look-up of an object identifier in the SIMBAD astronomical database through
// its script service over HTTP, turned into the online-lookup object (kind "W").
// The request leaves at creation on the creating thread's run loop; the delegate
// hears once: the result (or null when the answer holds no usable object), or the
// failure (no connection, a cut transfer, an oversized answer or an HTTP error status). Destroying the requester or
// stopSearching cancels silently.
//
// Contents
//   simbadServer                  base URL of the service (VELMORA_SIMBAD_SERVER overrides)
//   SimbadRequesterDelegate       simbadRequesterHasReceivedData / simbadRequesterHasFailed
//   SimbadRequester               the request; scriptForIndex, parseSimbadOutput and the
//                                 field readers are static so that they can be used alone
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace velmora {

class URLConnection;

// "scheme://host[:port]" of the script service: VELMORA_SIMBAD_SERVER when set
// and not empty, else a built-in address on this machine.
std::string simbadServer();

// While VELMORA_SIMBAD_SERVER names no service, nothing answers at the built-in address:
// a failed look-up there is expected and no error. The first one of the process logs one
// plain line saying that no SIMBAD server is set; the others log nothing. This lets the
// next one log its line again (a fresh process's state, for tests).
void resetSimbadServerNotice();

class SimbadRequester;

class SimbadRequesterDelegate {
 public:
  virtual ~SimbadRequesterDelegate() = default;
  // The result dictionary, or a null Value when the answer holds no usable object.
  virtual void simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) = 0;
  virtual void simbadRequesterHasFailed(SimbadRequester& requester) = 0;
};

class SimbadRequester {
 public:
  static constexpr double kTimeoutSeconds = 60.0;
  // Answers beyond this size are no single-object answer: the look-up fails.
  static constexpr std::size_t kMaximumAnswerBytes = 1u << 20;

  // Sends the request at once (server: simbadServer() when empty), given up after
  // timeoutSeconds without progress. The delegate is not owned and must outlive the
  // requester or be cleared first.
  SimbadRequester(std::string identifier, SimbadRequesterDelegate* delegate, std::string server = {},
                  double timeoutSeconds = kTimeoutSeconds);
  ~SimbadRequester();
  SimbadRequester(const SimbadRequester&) = delete;
  SimbadRequester& operator=(const SimbadRequester&) = delete;

  void stopSearching();
  void setDelegate(SimbadRequesterDelegate* delegate) { delegate_ = delegate; }
  SimbadRequesterDelegate* delegate() const { return delegate_; }
  const std::string& searchedIndex() const { return searchedIndex_; }
  bool isRunning() const;
  // The look-up went to the built-in address while no service is named: its failure is
  // expected and no error to report.
  bool failureIsExpected() const { return toUnnamedServer_; }

  // The script for an identifier, percent-encoded whole (every byte but letters,
  // digits, ".", "_" and "~"); control characters of the identifier become blanks.
  static std::string scriptForIndex(std::string_view identifier);
  // The result dictionary of an answer text, or a null Value (also for an answer
  // that is not printable ASCII text: a NUL, another control or a byte above 0x7E).
  static Value parseSimbadOutput(std::string_view answer, std::string_view identifier);

  // Degrees of a decimal or sexagesimal ("h:m:s", "h:m") right ascension / declination.
  static double raFromSimbad(std::string_view text);
  static double deFromSimbad(std::string_view text);
  // Band name -> magnitude of a flux list "V=3.44 (mag):B=..."
  static Value magnitudeDescription(std::string_view text);
  // Every line but the last, without the lines holding "~".
  static Value identifiersArray(std::string_view text);
  // "" when the text holds "~" (a missing value), else the text.
  static std::string replaceTilde(std::string_view text);
  static std::string hmsFromSimbad(std::string_view text);
  static std::string dmsFromSimbad(std::string_view text);

 private:
  class Receiver;
  void finished();
  void failed();

  std::unique_ptr<Receiver> receiver_;
  std::unique_ptr<URLConnection> simbadConnection_;
  std::string receivedData_;
  SimbadRequesterDelegate* delegate_;
  std::string searchedIndex_;
  std::string url_;               // the look-up's address
  bool toUnnamedServer_ = false;  // the built-in address while no service is named
  int statusCode_ = 0;            // HTTP status of the answer
};

}  // namespace velmora
