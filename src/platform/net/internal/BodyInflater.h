#pragma once
// Private to the transfers: an answer body in its Content-Encoding (gzip, deflate),
// decoded in steps of a size the caller chooses. A compressed piece of a few KiB can
// stand for many MiB; only what the reader is ready for is decoded, the rest waits in
// its compressed form.
//
//   BodyInflater::encodingOf  the encoding a Content-Encoding value names (identity: none)
//   feed                      appends compressed bytes to those waiting
//   waiting                   whether compressed bytes wait that a step can decode
//   inflateInto               decodes waiting bytes, appending at most a given count
//   finish                    at the body's end: whether it was whole
//   fault / error             why the body is not taken, once it is not
//   kMostGzipMembers          how many gzip members one body may hold
//
// A body is whole only when its compressed stream reached its end (zlib's Z_STREAM_END,
// which for gzip and zlib streams also checks their trailer) and nothing follows it. A
// gzip body may hold several members one after the other (each a whole gzip stream, as
// the format allows): each is decoded in turn, and the body is whole when the last one
// ended. A body cut short ends in the middle of a stream, however it was cut (a length
// that matches what was sent, a connection closed without one): finish() says so.
// Bytes after the end that are no gzip member are refused as soon as they come, and so is
// a member past kMostGzipMembers: a body of empty members one after another decodes to
// nothing however long it goes on. An empty body is whole (an answer may name an encoding
// and carry nothing).
#include <zlib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

class BodyInflater {
 public:
  enum class Encoding { None, Gzip, Deflate, Unknown };
  static Encoding encodingOf(std::string_view contentEncoding);

  enum class Fault {
    None,
    Damaged,         // the stream is not one zlib decodes (error(): zlib's reason)
    CutShort,        // the body ended before its stream did
    BytesAfterEnd,   // bytes that are no further gzip member follow the stream's end
    TooManyMembers,  // a gzip member past kMostGzipMembers follows
  };
  // Servers send one member, a few at most (an answer made of pieces compressed apart).
  static constexpr int kMostGzipMembers = 256;

  explicit BodyInflater(Encoding encoding) : encoding_(encoding) {}
  ~BodyInflater();
  BodyInflater(const BodyInflater&) = delete;
  BodyInflater& operator=(const BodyInflater&) = delete;

  void feed(std::string_view compressed);
  // Before the decoder starts, and after a stream's end, two bytes: a deflate stream's
  // header tells its kind, a further gzip member starts with the gzip magic.
  bool waiting() const {
    return fault_ == Fault::None && (outputHeld_ || input_.size() - at_ >= (started_ && !ended_ ? 1u : 2u));
  }
  // Appends at most `most` decoded bytes to *out; false when the body is refused.
  bool inflateInto(std::string* out, std::size_t most);
  // No more bytes come (call once nothing waits any more): true when the body was whole;
  // false, with the fault, when it ended inside its stream or bytes follow the end.
  bool finish();

  Fault fault() const { return fault_; }
  const std::string& error() const { return error_; }
  // Compressed bytes fed so far.
  std::size_t compressedBytes() const { return fed_; }
  // Gzip members started so far (a zlib or bare deflate stream counts as one).
  int members() const { return members_; }

 private:
  bool start();
  // Judges the bytes after a stream's end: a further gzip member starts decoding, anything
  // else is a fault. False when refused.
  bool startNextMember();
  void refuse(Fault fault, std::string why);

  Encoding encoding_;
  z_stream stream_{};
  bool started_ = false;
  bool ended_ = false;  // the stream (the current gzip member) reached its end
  // The last step filled its room: the decoder may hold output of input it has already
  // taken (a long match), which the next step gives even when no byte waits.
  bool outputHeld_ = false;
  std::string input_;  // compressed bytes, from at_ on not yet decoded
  std::size_t at_ = 0;
  std::size_t fed_ = 0;
  int members_ = 0;
  Fault fault_ = Fault::None;
  std::string error_;
};

}  // namespace velmora
