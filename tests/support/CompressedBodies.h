#pragma once
// Compressed answer bodies for network tests: what a hostile server sends to make a
// reader inflate far more than it takes, or take a cut body for a whole one.
//
//   BodyEncoding             gzip, deflate (zlib-wrapped), or the bare deflate data some
//                            servers send under the name deflate
//   compressedZeros(n, e)    a complete stream that decodes to n zero bytes; about a
//                            thousandth of n, and made in far less time than compressing n bytes
//   compressed(bytes, e)     any bytes, compressed whole
//   encodingLabel(e)         the encoding's name in a test's trace
//   serveCompressed(res, body, e)  an answer carrying such a body with its Content-Encoding
//                            (and a Content-Length that matches what it sends)
//   serveCompressedUntilClose(res, body, e)  the same with no length: the body ends where
//                            the server closes the connection
//   EndlessForm              answers that never end and decode to nothing: empty gzip
//                            members one after another (20 bytes each), one gzip header whose
//                            file name never ends, a zlib header then empty stored deflate
//                            blocks none of which is the last
//   serveEndless(res, form, most, pause)  such an answer, chunked, as fast as the reader takes
//                            it (a pause between pieces: a trickle), until `most` bytes went out;
//                            then the chunked answer ends where it stands (a reader that is
//                            still there takes it as cut, or as whole when it ends between
//                            gzip members; `endedAtMost` counts those answers); it also
//                            stops when the reader hangs up, and when the server stops
//   kNoEnd                   as `most`: an answer with no end of its own, however fast it
//                            is read; only its reader hanging up or the server's stop ends it
//   servePaced(res, body, e, piece, pause)  a body sent `piece` bytes at a time with a pause
//                            between pieces, chunked: a slow but steady link
#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::testing {

enum class BodyEncoding { Gzip, Deflate, RawDeflate };

const char* contentEncodingName(BodyEncoding encoding);
// How a test names the encoding: "gzip", "deflate", "bare deflate".
const char* encodingLabel(BodyEncoding encoding);
std::string compressedZeros(std::size_t decodedBytes, BodyEncoding encoding = BodyEncoding::Gzip);
std::string compressed(std::string_view bytes, BodyEncoding encoding = BodyEncoding::Gzip);
void serveCompressed(httplib::Response& res, std::string body, BodyEncoding encoding = BodyEncoding::Gzip);
void serveCompressedUntilClose(httplib::Response& res, std::string body, BodyEncoding encoding = BodyEncoding::Gzip);

enum class EndlessForm { EmptyGzipMembers, EndlessGzipName, EmptyDeflateBlocks };
inline constexpr std::size_t kNoEnd = std::numeric_limits<std::size_t>::max();
const char* endlessFormLabel(EndlessForm form);
void serveEndless(httplib::Response& res, EndlessForm form, std::size_t mostBytes, double pauseSeconds = 0,
                  std::shared_ptr<std::atomic<int>> endedAtMost = nullptr);
void servePaced(httplib::Response& res, std::string body, BodyEncoding encoding, std::size_t pieceBytes,
                double pauseSeconds);

}  // namespace velmora::testing
