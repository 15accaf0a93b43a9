#include "catalogues/SimbadRequester.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/net/URLConnection.h"

namespace velmora {

namespace {

// On this machine: nothing leaves it unless VELMORA_SIMBAD_SERVER names the service
// (https://simbad.cds.unistra.fr for the public one).
constexpr char kDefaultServer[] = "http://127.0.0.1:8701";
constexpr char kScriptPath[] = "/simbad/sim-script";
constexpr std::size_t kFieldCount = 26;
// How the look-ups name themselves among the requesters that say once why they gave up.
constexpr char kRequester[] = "SIMBAD look-up";

std::atomic<bool> unnamedServerNoticeLogged{false};

bool simbadServerIsNamed() {
  const char* env = std::getenv("VELMORA_SIMBAD_SERVER");
  return env && *env;
}

// The output format: one line of fields separated by ";".
constexpr char kFormatItems[] =
    "%IDLIST(1);%OTYPE(3);%OTYPE(S);%OTYPE(V);%SP(S);%MT(M);"
    "%COO(d;A;FK5;J2000;2006);%COO(d;D;FK5;J2000;2006);"
    "%COO(d;A;ICRS;J2000;2006);%COO(d;D;ICRS;J2000;2006);"
    "%COO(d;A;GAL;J2000;2006);%COO(d;D;GAL;J2000;2006);"
    "%COO(d;A;SGAL;J2000;2006);%COO(d;D;SGAL;J2000;2006);"
    "%COO(d;A;ECL;J2000;2006);%COO(d;D;ECL;J2000;2006);"
    "%PM(A);%PM(D);%PLX(V);%RV(V);%FLUXLIST(U,B,V,R,I,J,H,K;N=F (U):);%DIM(X);%DIM(Y);%IDLIST;%PM(A;D)";

const std::string& dataMarker() {
  static const std::string& s = *new std::string("::data" + std::string(74, ':') + "\n\n");
  return s;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

std::string trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// A decimal number of the whole (trimmed) text; nullopt when it isn't one.
std::optional<double> number(std::string_view text) {
  std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string withoutPlus(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '+') out += c;
  return out;
}

// h:m:s (or h:m) to hours or degrees; the sign of the first part applies to the whole
// (also when its degrees are written as 0, "-00:30:00").
double sexagesimal(const std::vector<std::string>& parts) {
  const std::string first = trimmed(withoutPlus(parts[0]));
  const bool negative = !first.empty() && first[0] == '-';
  double value = std::fabs(number(first).value_or(0.0));
  value += number(parts[1]).value_or(0.0) / 60.0;
  if (parts.size() == 3) value += number(parts[2]).value_or(0.0) / 3600.0;
  return negative ? -value : value;
}

}  // namespace

void resetSimbadServerNotice() { unnamedServerNoticeLogged = false; }

std::string simbadServer() {
  const char* env = std::getenv("VELMORA_SIMBAD_SERVER");
  if (env && *env) {
    std::string s(env);
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
  }
  return kDefaultServer;
}

// Hands the connection's callbacks to the requester.
class SimbadRequester::Receiver : public URLConnectionDelegate {
 public:
  explicit Receiver(SimbadRequester& owner) : owner_(owner) {}
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override {
    owner_.receivedData_.clear();
    owner_.statusCode_ = response.statusCode;
  }
  void connectionDidReceiveOwnedData(URLConnection&, std::string& data) override {
    appendTaking(owner_.receivedData_, data);
  }
  void connectionDidFinishLoading(URLConnection&) override { owner_.finished(); }
  void connectionDidFail(URLConnection&, const URLError& error) override {
    if (error.code == URLErrorCode::AnswerTooLarge) {
      // The transfer's message names the bound the answer met (its decoded or compressed
      // body, its framing, a header line).
      logLine("WARNING: SIMBAD answer refused (%s); look-up abandoned", error.message.c_str());
      owner_.failed();
      return;
    }
    // A server that cannot be reached, or that stalls or trickles, fails every look-up: said
    // once, until it answers whole.
    if (!owner_.toUnnamedServer_) {
      if (isNewServerFailure(owner_.url_, kRequester))
        logLine("WARNING: SIMBAD look-up failed: %s", error.message.c_str());
    } else if (!unnamedServerNoticeLogged.exchange(true))
      logLine("No SIMBAD server is set (VELMORA_SIMBAD_SERVER): online name look-ups are not available");
    owner_.failed();
  }

 private:
  SimbadRequester& owner_;
};

SimbadRequester::SimbadRequester(std::string identifier, SimbadRequesterDelegate* delegate, std::string server,
                                 double timeoutSeconds)
    : receiver_(std::make_unique<Receiver>(*this)), delegate_(delegate), searchedIndex_(std::move(identifier)) {
  if (server.empty()) server = simbadServer();
  toUnnamedServer_ = server == kDefaultServer && !simbadServerIsNamed();
  URLRequest request(server + kScriptPath + "?script=" + scriptForIndex(searchedIndex_), timeoutSeconds);
  // Bounded as it arrives, decoded: a compressed answer is stopped at the bound.
  request.maximumBodyBytes = kMaximumAnswerBytes;
  url_ = request.url;
  simbadConnection_ = URLConnection::start(std::move(request), receiver_.get());
}

SimbadRequester::~SimbadRequester() { stopSearching(); }

void SimbadRequester::stopSearching() {
  if (simbadConnection_) simbadConnection_->cancel();
}

bool SimbadRequester::isRunning() const { return simbadConnection_ && simbadConnection_->isRunning(); }

void SimbadRequester::finished() {
  // Only a whole answer (an error page too) says the server answers: one that began and
  // then stalled or trickled is no answer, and the next look-up's give-up is not news.
  noteServerAnswered(url_, kRequester);
  if (statusCode_ >= 400) {
    // An error page is no answer about the object: the service answered badly.
    logLine("WARNING: SIMBAD look-up failed: the service answered with HTTP status %d", statusCode_);
    failed();
    return;
  }
  std::string answer;
  answer.swap(receivedData_);
  SimbadRequesterDelegate* delegate = delegate_;
  if (!delegate) return;
  delegate->simbadRequesterHasReceivedData(*this, parseSimbadOutput(answer, searchedIndex_));
}

void SimbadRequester::failed() {
  receivedData_.clear();
  if (delegate_) delegate_->simbadRequesterHasFailed(*this);
}

std::string SimbadRequester::scriptForIndex(std::string_view identifier) {
  std::string id(identifier);
  // A line break inside the identifier would start a script line of its own.
  for (char& c : id)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  const std::string script =
      std::string("format object form1 \"") + kFormatItems + "\" \rquery id " + id + " \rformat display";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(script.size() * 3);
  for (unsigned char c : script) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

double SimbadRequester::raFromSimbad(std::string_view text) {
  std::vector<std::string> parts = split(text, ":");
  if (parts.size() == 2 || parts.size() == 3) return 15.0 * sexagesimal(parts);
  return number(text).value_or(0.0);
}

double SimbadRequester::deFromSimbad(std::string_view text) {
  std::vector<std::string> parts = split(text, ":");
  if (parts.size() == 2 || parts.size() == 3) return sexagesimal(parts);
  return number(text).value_or(0.0);
}

Value SimbadRequester::magnitudeDescription(std::string_view text) {
  Value::Dictionary fluxes;
  for (std::string piece : split(text, ":")) {
    for (std::size_t at; (at = piece.find("(mag)")) != std::string::npos;) piece.erase(at, 5);
    std::vector<std::string> parts = split(piece, "=");
    if (parts.size() != 2) continue;
    std::optional<double> value = number(parts[1]);
    if (!value) continue;
    fluxes.set(trimmed(parts[0]), static_cast<float>(*value));
  }
  return Value(std::move(fluxes));
}

Value SimbadRequester::identifiersArray(std::string_view text) {
  std::vector<std::string> lines = split(text, "\n");
  Value::Array identifiers;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find('~') != std::string::npos) continue;
    identifiers.push_back(Value(lines[i]));
  }
  return Value(std::move(identifiers));
}

std::string SimbadRequester::replaceTilde(std::string_view text) {
  return text.find('~') != std::string_view::npos ? std::string() : std::string(text);
}

std::string SimbadRequester::hmsFromSimbad(std::string_view text) {
  std::vector<std::string> p = split(text, ":");
  if (p.size() == 3) return p[0] + "h " + p[1] + "' " + p[2] + "\"";
  if (p.size() == 2) return withoutPlus(p[0]) + "h " + p[1] + "'";
  return {};
}

std::string SimbadRequester::dmsFromSimbad(std::string_view text) {
  std::vector<std::string> p = split(text, ":");
  if (p.size() == 3) return p[0] + "\u00b0 " + p[1] + "' " + p[2] + "\"";
  if (p.size() == 2) return withoutPlus(p[0]) + "\u00b0 " + p[1] + "'";
  return {};
}

Value SimbadRequester::parseSimbadOutput(std::string_view answer, std::string_view identifier) {
  // The service writes printable ASCII lines. Anything else (binary bytes, a NUL)
  // is no answer to read, and would travel into the stored searches.
  for (unsigned char c : answer)
    if (c >= 0x7f || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) return Value();
  std::vector<std::string> pieces = split(answer, dataMarker());
  if (pieces.size() != 2) return Value();
  std::vector<std::string> f = split(pieces[1], ";");
  if (f.size() != kFieldCount) return Value();

  Value::Dictionary description;
  description.set("shortKind", f[1]);
  description.set("kind", f[2]);
  description.set("longKind", f[3]);
  description.set("spectralType", replaceTilde(f[4]));
  description.set("morphologicalType", replaceTilde(f[5]));
  static constexpr const char* kCoordinates[] = {"raJ2000FK5", "deJ2000FK5", "raJ2000ICRS", "deJ2000ICRS",
                                                 "raJ2000GAL", "deJ2000GAL", "raJ2000SGAL", "deJ2000SGAL",
                                                 "raJ2000ECL", "deJ2000ECL"};
  for (int k = 0; k < 10; ++k) description.set(kCoordinates[k], f[6 + k]);
  description.set("properMotionRA", replaceTilde(f[16]));
  description.set("properMotionDe", replaceTilde(f[17]));
  const std::string parallax = replaceTilde(f[18]);
  description.set("parallax", parallax);
  if (!parallax.empty()) {
    // A parallax (milliarcseconds) of 0 or less, or no number, gives no distance.
    std::optional<double> p = number(parallax);
    if (p && *p > 0.0) description.set("distance", 1.5813e-05 / (*p * 0.001) * 180.0 * 3600.0 / M_PI);
  }
  description.set("radialVelocity", replaceTilde(f[19]));
  Value fluxes = magnitudeDescription(f[20]);
  description.set("xDim", replaceTilde(f[21]));
  description.set("yDim", replaceTilde(f[22]));
  description.set("identifiers", identifiersArray(f[23]));

  double magnitude = 99.0;
  if (const Value* v = fluxes.dictionary().find("V"))
    magnitude = v->toDouble();
  else if (const Value* b = fluxes.dictionary().find("B"))
    magnitude = b->toDouble();
  description.set("fluxes", std::move(fluxes));

  Value::Dictionary display;
  display.set("name", std::string(identifier));
  display.set("visibleToObserver", true);
  display.set("explainText", f[0]);

  Value::Dictionary result;
  result.set("rightAscension", static_cast<float>(raFromSimbad(f[8]) * M_PI / 180.0));
  result.set("declination", static_cast<float>(deFromSimbad(f[9]) * M_PI / 180.0));
  result.set("magnitude", static_cast<float>(magnitude));
  result.set("kind", "W");
  result.set("objectDescription", Value(std::move(description)));
  result.set("objectDisplay", Value(std::move(display)));
  return Value(std::move(result));
}

}  // namespace velmora
