#pragma once
// Compressed answer bodies for network tests: what a hostile server sends to make a
// reader inflate far more than it takes.
//
//   BodyEncoding             gzip or deflate (zlib-wrapped), as Content-Encoding names them
//   compressedZeros(n, e)    a complete stream that decodes to n zero bytes; about a
//                            thousandth of n, and made in far less time than compressing n bytes
//   compressed(bytes, e)     any bytes, compressed whole
//   serveCompressed(res, body, e)  an answer carrying such a body with its Content-Encoding
#include <httplib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::testing {

enum class BodyEncoding { Gzip, Deflate };

const char* contentEncodingName(BodyEncoding encoding);
std::string compressedZeros(std::size_t decodedBytes, BodyEncoding encoding = BodyEncoding::Gzip);
std::string compressed(std::string_view bytes, BodyEncoding encoding = BodyEncoding::Gzip);
void serveCompressed(httplib::Response& res, std::string body, BodyEncoding encoding = BodyEncoding::Gzip);

}  // namespace velmora::testing
