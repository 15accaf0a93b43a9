// Whole raw answers through the transfer layer, from a server on 127.0.0.1 that sends each
// exactly as it is (status lines, header lines, interim answers, chunk framing, trailers,
// body) and then closes the connection. Whatever the bytes, the transfer ends, once; it hands
// its reader no more body than the request's bound and holds no more; and it refuses an answer
// at the framing's bound only when that answer sent more than the bound, at the longest
// header line only when it sent a line that long.
//
// An answer framed here from the input's recipe (header fields, interim answers, a chunked
// body with a long chunk extension at one chunk, trailers, each as large as the input says)
// arrives whole, byte for byte, with the final answer's header fields, when its framing keeps
// well within its bound between two bytes of body (and its header lines within it over the
// whole answer), its lines within what the transfer library takes, and its body within the
// request's bound; it fails as too large when any of them is well beyond.
//
// Input: bit 0 of byte 0 chooses.
//   0, an answer as it is: bit 1 of byte 0 a bound of 4096 bytes on the body (else none);
//     bytes 1-2 how many times the middle part is repeated, less one (1 to 65536); byte 3 the
//     first part's length, byte 4 the middle part's; then the first part, the middle part, and
//     the last part (all that follows).
//   1, a recipe: bit 1 of byte 0 interim answers carry the header fields too; bit 2 a bound on
//     the body of half of it (else its length); byte 1 the header fields, byte 2 the length of
//     their values (its square times 2: up to 130050 bytes); byte 3 the interim answers; byte
//     4 the chunk size less one; byte 5 the long extension's length (its square times 8: up to
//     520200 bytes); byte 6 the chunk that has it; byte 7 the trailer lines, byte 8 their
//     values' length (its square: up to 65025 bytes); byte 9 how many times the payload is
//     repeated, less one, to make the body; the rest the payload.
#include <cstdio>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "OneAnswerServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"

using namespace velmora;

namespace {

struct Reader : URLConnectionDelegate {
  URLResponse response;
  std::string body;
  int finished = 0, failed = 0;
  std::optional<URLError> failure;
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& r) override { response = r; }
  void connectionDidReceiveData(URLConnection&, std::string_view data) override { body.append(data); }
  void connectionDidFinishLoading(URLConnection&) override { ++finished; }
  void connectionDidFail(URLConnection&, const URLError& error) override {
    ++failed;
    failure = error;
  }
};

// The longest header line the transfer library takes, with its line end; a trailer line is
// taken up to some 4 KiB.
constexpr std::size_t kLongestHeaderLine = 102399;
constexpr std::size_t kLongestTrailerLine = 4000;
// Past the framing's bound between two bytes of body, the transfer may count a read's worth
// of bytes more or fewer than the answer holds there.
constexpr std::size_t kReadSlack = 32 * 1024;
// Answers larger than this are not tried: the bounds are well below it.
constexpr std::size_t kLargestAnswer = std::size_t(4) << 20;

// An answer framed from a recipe, and what a reader must make of it.
struct Framed {
  std::string answer, body;
  HeaderFields fields;          // the final answer's
  std::size_t headerLines = 0;  // bytes of status, header and trailer lines, interim answers too
  std::size_t widestGap = 0;    // most bytes of framing between two bytes of body (or before, after)
  std::size_t longestField = 0, longestTrailer = 0;  // lines, with their ends
};

// Empty when the answer would be larger than kLargestAnswer.
Framed frame(const uint8_t* data, std::size_t size) {
  Framed f;
  const bool interimFields = data[0] & 2;
  const int fieldCount = data[1];
  const std::size_t valueBytes = std::size_t(data[2]) * data[2] * 2;
  const int interimCount = data[3];
  const std::size_t chunkBytes = std::size_t(data[4]) + 1;
  const std::size_t extensionBytes = std::size_t(data[5]) * data[5] * 8;
  const std::size_t longAt = data[6];
  const int trailerCount = data[7];
  const std::size_t trailerBytes = std::size_t(data[8]) * data[8];
  const std::size_t repeats = std::size_t(data[9]) + 1;
  const std::string payload(reinterpret_cast<const char*>(data) + 10, size - 10);
  // What it would take, roughly, before it is made: none when that is too large.
  const std::size_t fieldsBytes = fieldCount * (valueBytes + 10);
  const std::size_t chunks = (payload.size() * repeats + chunkBytes - 1) / chunkBytes;
  if (fieldsBytes * (1 + (interimFields ? interimCount : 0)) + extensionBytes + chunks * (chunkBytes + 8) +
          trailerCount * (trailerBytes + 10) >
      kLargestAnswer)
    return f;
  for (std::size_t i = 0; i < repeats; ++i) f.body += payload;

  std::string fields;
  for (int i = 0; i < fieldCount; ++i) {
    f.fields.emplace_back("X-F" + std::to_string(i), std::string(valueBytes, 'v'));
    const std::string line = f.fields.back().first + ": " + f.fields.back().second + "\r\n";
    f.longestField = std::max(f.longestField, line.size());
    fields += line;
  }
  std::string gap;  // framing since the last byte of body
  for (int i = 0; i < interimCount; ++i) {
    const std::string interim = "HTTP/1.1 103 Early Hints\r\n" + (interimFields ? fields : std::string()) + "\r\n";
    f.headerLines += interim.size();
    gap += interim;
  }
  const std::string header = "HTTP/1.1 200 OK\r\n" + fields + "Transfer-Encoding: chunked\r\n\r\n";
  f.fields.emplace_back("Transfer-Encoding", "chunked");
  f.headerLines += header.size();
  gap += header;
  f.answer = gap;
  std::size_t chunk = 0;
  for (std::size_t at = 0; at < f.body.size(); at += chunkBytes, ++chunk) {
    char sizeLine[32];
    const std::size_t bytes = std::min(chunkBytes, f.body.size() - at);
    std::snprintf(sizeLine, sizeof sizeLine, "%zx", bytes);
    const std::string framing =
        sizeLine + (chunk == longAt ? ";" + std::string(extensionBytes, 'e') : std::string()) + "\r\n";
    gap += framing;
    f.widestGap = std::max(f.widestGap, gap.size());
    f.answer += framing + f.body.substr(at, bytes) + "\r\n";
    gap = "\r\n";
  }
  std::string end = "0\r\n";
  for (int i = 0; i < trailerCount; ++i) {
    const std::string line = "X-T" + std::to_string(i) + ": " + std::string(trailerBytes, 't') + "\r\n";
    f.longestTrailer = std::max(f.longestTrailer, line.size());
    f.headerLines += line.size();
    end += line;
  }
  end += "\r\n";
  f.widestGap = std::max(f.widestGap, gap.size() + end.size());
  f.answer += end;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::OneAnswerServer& server = *new fuzz::OneAnswerServer;
  const bool recipe = size > 0 && (data[0] & 1);
  if (size < (recipe ? 10u : 5u)) return 0;

  std::optional<Framed> framed;
  std::string answer;
  std::size_t bound = 0;
  if (recipe) {
    framed = frame(data, size);
    if (framed->answer.empty()) return 0;  // too large to try
    answer = framed->answer;
    bound = (data[0] & 4) && framed->body.size() >= 2 ? framed->body.size() / 2 : framed->body.size();
  } else {
    const std::size_t repeats = (std::size_t(data[1]) << 8 | data[2]) + 1;
    const std::size_t first = std::min<std::size_t>(data[3], size - 5);
    const std::size_t middle = std::min<std::size_t>(data[4], size - 5 - first);
    const char* bytes = reinterpret_cast<const char*>(data) + 5;
    if (middle * repeats > kLargestAnswer) return 0;
    answer.assign(bytes, first);
    for (std::size_t i = 0; i < repeats; ++i) answer.append(bytes + first, middle);
    answer.append(bytes + first + middle, size - 5 - first - middle);
    bound = (data[0] & 2) ? 4096 : 0;
  }
  server.setAnswer(answer);

  URLRequest request(server.url(), 10.0);
  request.maximumBodyBytes = bound;
  Reader reader;
  resetLargestBodyTaken();
  auto connection = URLConnection::start(request, &reader);
  const bool ended = RunLoop::current().runUntil([&] { return reader.finished + reader.failed > 0; }, 30.0);
  fuzz::require(ended, "the transfer ends");
  fuzz::require(reader.finished + reader.failed == 1, "the transfer ends once");
  if (bound) {
    fuzz::require(reader.body.size() <= bound, "the reader is handed no more than its bound");
    fuzz::require(largestBodyTaken() <= bound, "the transfer holds no more than its bound");
  }
  const std::string message = reader.failure ? reader.failure->message : std::string();
  if (message.find("bytes of framing") != std::string::npos)
    fuzz::require(answer.size() > kMostFramingBytes, "a refusal at the framing's bound comes of that much framing");
  if (message.find("a header line of the answer reached") != std::string::npos)
    fuzz::require(answer.size() >= kLongestHeaderLine, "a header line is refused only when that long");
  if (!framed) return 0;

  const Framed& f = *framed;
  const bool bodyBeyond = bound && f.body.size() > bound;
  const bool framingBeyond = f.widestGap > kMostFramingBytes + kReadSlack || f.headerLines > kMostFramingBytes + 1024;
  const bool lineBeyond = f.longestField > kLongestHeaderLine + 8 || f.longestTrailer > kLongestTrailerLine + 200;
  const bool framingWithin = f.widestGap + kReadSlack <= kMostFramingBytes && f.headerLines + 1024 <= kMostFramingBytes;
  const bool linesWithin = f.longestField + 8 <= kLongestHeaderLine && f.longestTrailer <= kLongestTrailerLine;
  if (bodyBeyond || framingBeyond || lineBeyond) {
    fuzz::require(reader.failed == 1 && reader.failure->code == URLErrorCode::AnswerTooLarge,
                  "an answer beyond a bound fails as too large");
  } else if (framingWithin && linesWithin) {
    fuzz::require(reader.finished == 1, "an answer within its bounds arrives");
    fuzz::require(reader.body == f.body, "an answer within its bounds arrives whole, byte for byte");
    fuzz::require(reader.response.statusCode == 200 && reader.response.headers == f.fields,
                  "the answer's header fields are the final answer's");
  }
  return 0;
}
