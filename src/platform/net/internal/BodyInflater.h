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
//
// Bytes after the stream's end are ignored, and a stream cut short ends where it was
// cut; a damaged stream makes inflateInto fail with the reason in error().
#include <zlib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

class BodyInflater {
 public:
  enum class Encoding { None, Gzip, Deflate, Unknown };
  static Encoding encodingOf(std::string_view contentEncoding);

  explicit BodyInflater(Encoding encoding) : encoding_(encoding) {}
  ~BodyInflater();
  BodyInflater(const BodyInflater&) = delete;
  BodyInflater& operator=(const BodyInflater&) = delete;

  void feed(std::string_view compressed);
  // (Before the decoder starts, two bytes: a deflate stream's header tells its kind.)
  bool waiting() const { return !ended_ && error_.empty() && input_.size() - at_ >= (started_ ? 1u : 2u); }
  // Appends at most `most` decoded bytes to *out; false when the stream is damaged.
  bool inflateInto(std::string* out, std::size_t most);
  const std::string& error() const { return error_; }

 private:
  bool start();

  Encoding encoding_;
  z_stream stream_{};
  bool started_ = false;
  bool ended_ = false;
  std::string input_;  // compressed bytes, from at_ on not yet decoded
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace velmora
