// Answer bodies through the transfer layer with each encoding a server may choose (gzip,
// deflate, none), from a server on 127.0.0.1: whatever the stream (a bomb, a damaged or
// cut one), the decoded bytes handed to the reader never pass the bound its request set,
// the transfer never holds more, and it ends exactly once. A body this entry compressed
// itself also arrives whole when it fits and fails as too large when it does not. And an
// encoded body is taken as whole exactly when zlib, decoding it here in one go, ends its
// stream (each gzip member in turn) where the body ends and within the bound: one that
// stops inside its stream, or goes on after its end, fails. The compressed bytes are bounded
// too (compressedBodyBound of the bound), and so is the count of gzip members: a body that
// would decode to nothing for ever (empty members or blocks one after another, a header
// that never ends) is cut there, as one that zlib takes whole but that passes either.
//
// Input: byte 0 picks the encoding (bits 0-1: none, gzip, deflate), whether the rest is
// sent as it is (bit 2: a stream the fuzzer made) or compressed here first, and what
// becomes of a stream made here (bits 3-4: nothing; cut to k/8 of it; followed by a copy
// of itself; followed by k + 1 bytes of the payload, k being bits 5-7); bytes 1-2 the
// bound less one (1 to 65536 bytes); byte 3 how many times the payload is repeated before
// it is compressed (1 to 256, so that a short input decodes far beyond its bound), or, a
// stream sent as it is, how many times that stream is (a few bytes of empty gzip members
// or deflate blocks become a body that passes its compressed bound); the rest the payload.
#include <zlib.h>

#include <cstring>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "OneAnswerServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLConnection.h"

using namespace velmora;

namespace {

std::string deflated(const std::string& bytes, bool gzip) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// What zlib makes of an encoded body, decoded here in one go: whole (every stream ended,
// the last where the body does), not whole (cut inside a stream, damaged, or bytes after
// the end that are no further gzip member), or beyond the bound before either is known.
// The deflate form is told by its header as a reader must: a zlib stream, or bare deflate.
struct Reference {
  enum Verdict { Whole, NotWhole, TooLarge } verdict = Whole;
  std::string decoded;
  int members = 0;  // gzip members begun (a zlib or bare deflate stream: one)
};

// How many gzip members a reader takes in one body.
constexpr int kMostMembers = 256;

Reference referenceDecoding(const std::string& body, bool gzip, std::size_t bound) {
  Reference r;
  if (body.empty()) return r;  // no stream at all: an empty body
  int windowBits = MAX_WBITS + 32;
  if (!gzip) {
    if (body.size() < 2) return {Reference::NotWhole, {}};
    const auto first = static_cast<unsigned char>(body[0]), second = static_cast<unsigned char>(body[1]);
    windowBits = (first & 0x0f) == Z_DEFLATED && (first * 256 + second) % 31 == 0 ? MAX_WBITS : -MAX_WBITS;
  }
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) std::abort();
  r.members = 1;
  std::size_t at = 0;
  char out[65536];
  for (;;) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()) + at);
    z.avail_in = static_cast<uInt>(body.size() - at);
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = sizeof out;
    const int result = inflate(&z, Z_NO_FLUSH);
    at = body.size() - z.avail_in;
    r.decoded.append(out, sizeof out - z.avail_out);
    if (r.decoded.size() > bound) {
      r.verdict = Reference::TooLarge;
      break;
    }
    if (result == Z_OK) continue;
    if (result != Z_STREAM_END) {
      r.verdict = Reference::NotWhole;  // the input ran out inside the stream, or it is damaged
      break;
    }
    if (at == body.size()) {
      r.verdict = Reference::Whole;
      break;
    }
    const bool member = gzip && body.size() - at >= 2 && static_cast<unsigned char>(body[at]) == 0x1f &&
                        static_cast<unsigned char>(body[at + 1]) == 0x8b;
    if (!member || r.members >= kMostMembers || inflateReset(&z) != Z_OK) {
      r.verdict = Reference::NotWhole;
      break;
    }
    ++r.members;
  }
  inflateEnd(&z);
  return r;
}

struct Reader : URLConnectionDelegate {
  std::string body;
  int finished = 0, failed = 0;
  std::optional<URLErrorCode> failure;
  void connectionDidReceiveData(URLConnection&, std::string_view data) override { body.append(data); }
  void connectionDidFinishLoading(URLConnection&) override { ++finished; }
  void connectionDidFail(URLConnection&, const URLError& error) override {
    ++failed;
    failure = error.code;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::OneAnswerServer& server = *new fuzz::OneAnswerServer;
  if (size < 4) return 0;
  const int encoding = data[0] & 3;
  if (encoding == 3) return 0;
  const bool asItIs = data[0] & 4;
  const int tail = asItIs || encoding == 0 ? 0 : (data[0] >> 3) & 3;
  const std::size_t k = data[0] >> 5;
  const std::size_t bound = (std::size_t(data[1]) << 8 | data[2]) + 1;
  const std::size_t repeats = std::size_t(data[3]) + 1;
  const std::string payload(reinterpret_cast<const char*>(data) + 4, size - 4);

  std::string decoded, body;
  if (asItIs) {
    for (std::size_t i = 0; i < repeats; ++i) body += payload;
  } else {
    for (std::size_t i = 0; i < repeats; ++i) decoded += payload;
    body = encoding == 0 ? decoded : deflated(decoded, encoding == 1);
    const std::string stream = body;
    if (tail == 1) body.resize(body.size() * k / 8);
    if (tail == 2) body += stream;
    if (tail == 3) body += payload.substr(0, k + 1);
  }
  std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
  if (encoding != 0) answer += std::string("Content-Encoding: ") + (encoding == 1 ? "gzip" : "deflate") + "\r\n";
  server.setAnswer(answer + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);

  URLRequest request(server.url(), 10.0);
  request.maximumBodyBytes = bound;
  Reader reader;
  resetLargestBodyTaken();
  auto connection = URLConnection::start(request, &reader);
  const bool ended = RunLoop::current().runUntil([&] { return reader.finished + reader.failed > 0; }, 20.0);
  fuzz::require(ended, "the transfer ends");
  fuzz::require(reader.finished + reader.failed == 1, "the transfer ends once");
  fuzz::require(reader.body.size() <= bound, "the reader is handed no more than its bound");
  fuzz::require(largestBodyTaken() <= bound, "the transfer holds no more than its bound");
  if (encoding != 0) {
    const Reference reference = referenceDecoding(body, encoding == 1, bound);
    const bool compressedTooLarge = body.size() > compressedBodyBound(bound);
    if (compressedTooLarge) fuzz::require(reader.failed == 1, "a body beyond its compressed bound fails");
    switch (reference.verdict) {
      case Reference::Whole:
        if (compressedTooLarge) {
          fuzz::require(reader.failure == URLErrorCode::AnswerTooLarge,
                        "a whole body beyond its compressed bound fails as too large");
          break;
        }
        fuzz::require(reader.finished == 1 && reader.body == reference.decoded,
                      "a body whose stream zlib ends where the body ends arrives whole");
        break;
      case Reference::NotWhole:
        fuzz::require(reader.failed == 1 && reader.failure != URLErrorCode::AnswerTooLarge,
                      "a body cut inside its stream, damaged, or going on after its end fails");
        break;
      case Reference::TooLarge:
        fuzz::require(reader.failure == URLErrorCode::AnswerTooLarge, "a body that decodes beyond its bound fails");
        break;
    }
  }
  if ((!asItIs || encoding == 0) && tail == 0) {
    const std::string& expected = asItIs ? body : decoded;
    if (expected.size() <= bound) {
      fuzz::require(reader.finished == 1 && reader.body == expected, "a body within its bound arrives whole");
    } else {
      fuzz::require(reader.failure == URLErrorCode::AnswerTooLarge, "a body beyond its bound fails as too large");
      fuzz::require(reader.body == expected.substr(0, reader.body.size()), "what arrives is the body's start");
    }
  }
  return 0;
}
