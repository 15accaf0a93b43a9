/*
 * Builds gzip, zlib and raw deflate data and hands it to httplib responses whole, ended by
 * closing, in paced pieces or as a stream with no proper end. compressedZeros frames the output of
 * RawDeflater by hand, so that one block's bytes can be repeated, while compressed leaves the
 * framing to zlib. The functions given a body do not compress it: it must already be in the
 * encoding passed with it. Streaming answers are produced by callbacks that run after the serving
 * function has returned, so these hold their data through copies or shared pointers.
 */
#include "support/CompressedBodies.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace velmora::testing {
namespace {

// The unit of repetition, 1,048,576 bytes: 2,500,000 zeros are two blocks and a rest of 402,848.
constexpr std::size_t kBlock = std::size_t(1) << 20;

// A raw deflate stream (no header, no trailer) made piece by piece.
class RawDeflater {
 public:
  // Negative window bits ask zlib for bare deflate data with a 32 KB window; the caller adds any
  // header and check value.
  RawDeflater() {
    if (deflateInit2(&z_, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("deflateInit2 failed");
  }
  ~RawDeflater() { deflateEnd(&z_); }
  // Not copyable: two copies would free the same zlib state, and that state also points back to
  // its own z_stream.
  RawDeflater(const RawDeflater&) = delete;
  RawDeflater& operator=(const RawDeflater&) = delete;

  // Compresses one more piece of the same stream and returns the bytes it gave. State carries over
  // between calls, so pieces must come in order, with Z_FINISH on the last one only.
  std::string deflate(std::string_view in, int flush) {
    std::string out;
    char buffer[1 << 16];
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
    do {
      z_.next_out = reinterpret_cast<Bytef*>(buffer);
      z_.avail_out = sizeof buffer;
      if (::deflate(&z_, flush) == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
      // A full buffer means more output may be waiting, so the loop goes on until a call leaves
      // room. When the output fits the buffer exactly, the extra call may answer Z_BUF_ERROR,
      // which is harmless here; only Z_STREAM_ERROR counts as failure.
      out.append(buffer, sizeof buffer - z_.avail_out);
    } while (z_.avail_out == 0);
    return out;
  }

 private:
  // Zeroed because zlib reads the allocator fields at init; null there selects its default ones.
  z_stream z_{};
};

// The byte order of the gzip trailer: 0x01020304 goes out as 04 03 02 01.
void appendLittleEndian(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The byte order of the zlib trailer: 0x01020304 goes out as 01 02 03 04.
void appendBigEndian(std::string& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Bare deflate goes out under the name "deflate" too, so a reader cannot tell the two apart by the
// header.
const char* contentEncodingName(BodyEncoding encoding) { return encoding == BodyEncoding::Gzip ? "gzip" : "deflate"; }

const char* encodingLabel(BodyEncoding encoding) {
  return encoding == BodyEncoding::Gzip ? "gzip" : encoding == BodyEncoding::Deflate ? "deflate" : "bare deflate";
}

std::string compressedZeros(std::size_t decodedBytes, BodyEncoding encoding) {
  // Each megabyte ends with a full flush, which resets the compressor: from the second
  // one on, every megabyte of zeros compresses to the same bytes, which are then repeated
  // instead of computed again. The check values are combined the same way.
  const std::string zeros(kBlock, '\0');
  // The lengths are given explicitly because the gzip header contains zero bytes, at which a plain
  // C string would end.
  std::string body = encoding == BodyEncoding::Gzip      ? std::string("\x1f\x8b\x08\0\0\0\0\0\x02\x03", 10)
                     : encoding == BodyEncoding::Deflate ? std::string("\x78\xda", 2)
                                                         : std::string();
  RawDeflater deflater;
  const std::size_t blocks = decodedBytes / kBlock;
  std::string previous;
  for (std::size_t i = 0; i < blocks; ++i) {
    std::string piece = deflater.deflate(zeros, Z_FULL_FLUSH);
    // Repetition starts only once two neighbouring pieces are seen to be equal; otherwise each
    // block is simply compressed. With ten blocks and pieces 1 and 2 equal, i is 2 and the inner
    // loop adds the piece for j = 2 to 9, eight times, this one included.
    if (i >= 1 && piece == previous) {
      for (std::size_t j = i; j < blocks; ++j) body += piece;
      break;
    }
    body += piece;
    previous = std::move(piece);
  }
  // The compressor may have seen fewer blocks than the body holds. That does no harm: after a full
  // flush nothing refers back to earlier data and the output ends on a byte boundary. This call is
  // needed even when the rest is empty, as it writes the block marked last.
  body += deflater.deflate(std::string_view(zeros).substr(0, decodedBytes % kBlock), Z_FINISH);

  const auto blockCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), kBlock);
  const auto blockAdler = adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), kBlock);
  // With a null buffer zlib returns each check's starting value: 0 for the CRC, 1 for Adler-32.
  uLong crc = crc32(0, nullptr, 0), adler = adler32(0, nullptr, 0);
  for (std::size_t i = 0; i < blocks; ++i) {
    // Gives the check of the data so far followed by one more block, from the two checks and the
    // block's length, without reading the zeros again.
    crc = crc32_combine(crc, blockCrc, kBlock);
    adler = adler32_combine(adler, blockAdler, kBlock);
  }
  crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(decodedBytes % kBlock));
  adler = adler32(adler, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(decodedBytes % kBlock));
  if (encoding == BodyEncoding::Gzip) {
    appendLittleEndian(body, static_cast<std::uint32_t>(crc));
    // The gzip size field holds the length modulo 2^32: 5 GiB is written as 1,073,741,824.
    appendLittleEndian(body, static_cast<std::uint32_t>(decodedBytes & 0xFFFFFFFFu));
  } else if (encoding == BodyEncoding::Deflate) {
    appendBigEndian(body, static_cast<std::uint32_t>(adler));
  }
  return body;
}

std::string compressed(std::string_view bytes, BodyEncoding encoding) {
  z_stream z{};
  // 15 is the 32 KB window with a zlib wrapper, 16 more asks for a gzip wrapper, and a negative
  // value for none.
  const int windowBits = encoding == BodyEncoding::Gzip ? 31 : encoding == BodyEncoding::Deflate ? 15 : -15;
  if (deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // Asked after the init, so the bound allows for the chosen wrapper and a single deflate call can
  // finish the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // Comes before the check of the result, so zlib's state is freed on failure too.
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

void serveCompressed(httplib::Response& res, std::string body, BodyEncoding encoding) {
  // A type the server never compresses by itself: the body goes out as it is.
  res.set_header("Content-Encoding", contentEncodingName(encoding));
  res.set_content(std::move(body), "application/octet-stream");
}

void serveCompressedUntilClose(httplib::Response& res, std::string body, BodyEncoding encoding) {
  // Neither a length nor chunks: the server closes the connection after the last byte.
  res.set_header("Content-Encoding", contentEncodingName(encoding));
  // Shared because the provider must be copyable and runs after this function has returned.
  auto shared = std::make_shared<std::string>(std::move(body));
  res.set_content_provider("application/octet-stream", [shared](std::size_t offset, httplib::DataSink& sink) {
    if (offset < shared->size()) return sink.write(shared->data() + offset, shared->size() - offset);
    sink.done();
    return true;
  });
}

const char* endlessFormLabel(EndlessForm form) {
  switch (form) {
    case EndlessForm::EmptyGzipMembers: return "empty gzip members for ever";
    case EndlessForm::EndlessGzipName: return "a gzip file name that never ends";
    default: return "empty deflate blocks for ever";
  }
}

// The limit is tested between pieces, so the total can pass it by part of a piece. For
// EndlessGzipName with no pause and a limit of 20,000, the offsets are 0, 10, 16,010 and 32,010,
// where it ends.
void serveEndless(httplib::Response& res, EndlessForm form, std::size_t mostBytes, double pauseSeconds,
                  std::shared_ptr<std::atomic<int>> endedAtMost) {
  std::string start, piece;
  switch (form) {
    case EndlessForm::EmptyGzipMembers: {
      const std::string member = compressed("", BodyEncoding::Gzip);  // 20 bytes
      // 800 members of 20 bytes make 16,000 bytes, the same piece size as the other two forms.
      for (int i = 0; i < 800; ++i) piece += member;
      break;
    }
    case EndlessForm::EndlessGzipName:
      // The header's flags say a file name follows, and its closing zero never comes.
      start = std::string("\x1f\x8b\x08\x08\0\0\0\0\0\x03", 10);
      piece.assign(16000, 'n');
      break;
    case EndlessForm::EmptyDeflateBlocks:
      start = "\x78\x9c";  // a zlib header
      // Stored blocks of no bytes, none marked as the last: 5 bytes each.
      for (int i = 0; i < 3200; ++i) piece += std::string("\0\0\0\xff\xff", 5);
      break;
  }
  // A trickle sends the smallest whole unit each time: one 20-byte member, one 5-byte stored
  // block, or five letters of the name.
  if (pauseSeconds > 0) piece.resize(form == EndlessForm::EmptyGzipMembers ? 20 : 5);
  res.set_header("Content-Encoding", form == EndlessForm::EmptyDeflateBlocks ? "deflate" : "gzip");
  res.set_chunked_content_provider("application/octet-stream", [=](std::size_t offset, httplib::DataSink& sink) {
    if (offset >= mostBytes) {
      // Reached only at the limit, so an answer whose reader hung up earlier is not counted. The
      // counter is atomic because the provider runs on a server thread.
      if (endedAtMost) ++*endedAtMost;
      sink.done();
      return true;
    }
    // The start goes out alone and without a pause. It is sent once, since the offset is above 0
    // afterwards.
    if (offset == 0 && !start.empty()) return sink.write(start.data(), start.size());
    if (pauseSeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds));
    return sink.write(piece.data(), piece.size());
  });
}

// pieceBytes must be above 0, or the offset would never advance. A body of 10 bytes in pieces of 4
// goes out as 4, 4 and 2, with two pauses.
void servePaced(httplib::Response& res, std::string body, BodyEncoding encoding, std::size_t pieceBytes,
                double pauseSeconds) {
  res.set_header("Content-Encoding", contentEncodingName(encoding));
  auto shared = std::make_shared<std::string>(std::move(body));
  res.set_chunked_content_provider(
      "application/octet-stream", [shared, pieceBytes, pauseSeconds](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= shared->size()) {
          sink.done();
          return true;
        }
        if (offset > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds));
        return sink.write(shared->data() + offset, std::min(pieceBytes, shared->size() - offset));
      });
}

}  // namespace velmora::testing
