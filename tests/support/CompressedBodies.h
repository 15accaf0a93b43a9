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
#include <httplib.h>

#include <cstddef>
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

}  // namespace velmora::testing
