#include "platform/net/internal/BodyInflater.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace velmora {

BodyInflater::Encoding BodyInflater::encodingOf(std::string_view value) {
  // A list of codings in the order they were applied: identity adds nothing; one real
  // coding is what servers send.
  Encoding found = Encoding::None;
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    std::string_view coding = value.substr(0, comma);
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
    while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
    std::string name(coding);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.empty() || name == "identity") continue;
    const Encoding next = name == "gzip" || name == "x-gzip" ? Encoding::Gzip
                          : name == "deflate"                ? Encoding::Deflate
                                                             : Encoding::Unknown;
    if (found != Encoding::None || next == Encoding::Unknown) return Encoding::Unknown;
    found = next;
  }
  return found;
}

BodyInflater::~BodyInflater() {
  if (started_) inflateEnd(&stream_);
}

void BodyInflater::feed(std::string_view compressed) {
  // Also after a stream's end: what follows it is judged, never dropped unseen.
  if (fault_ != Fault::None) return;
  if (at_ == input_.size()) {
    input_.clear();
    at_ = 0;
  }
  input_.append(compressed);
  fed_ += compressed.size();
}

void BodyInflater::refuse(Fault fault, std::string why) {
  fault_ = fault;
  error_ = std::move(why);
  input_.clear();
  at_ = 0;
}

bool BodyInflater::start() {
  int windowBits = MAX_WBITS + 32;  // gzip, or a zlib stream, told by its header
  if (encoding_ == Encoding::Deflate) {
    // A zlib stream as the name says, or the bare deflate data some servers send instead.
    if (input_.size() - at_ < 2) return true;  // its header not yet complete
    const auto first = static_cast<unsigned char>(input_[at_]), second = static_cast<unsigned char>(input_[at_ + 1]);
    const bool zlibHeader = (first & 0x0f) == Z_DEFLATED && (first * 256 + second) % 31 == 0;
    windowBits = zlibHeader ? MAX_WBITS : -MAX_WBITS;
  }
  if (inflateInit2(&stream_, windowBits) != Z_OK) {
    refuse(Fault::Damaged, "the decoder could not start");
    return false;
  }
  started_ = true;
  members_ = 1;
  return true;
}

bool BodyInflater::startNextMember() {
  // Only gzip has members one after another; a zlib or bare deflate stream is one stream.
  if (input_.size() - at_ < 2) return true;  // not yet known
  const bool gzipMagic =
      static_cast<unsigned char>(input_[at_]) == 0x1f && static_cast<unsigned char>(input_[at_ + 1]) == 0x8b;
  if (encoding_ != Encoding::Gzip || !gzipMagic) {
    refuse(Fault::BytesAfterEnd, "bytes follow the end of its compressed stream");
    return false;
  }
  if (members_ >= kMostGzipMembers) {
    refuse(Fault::TooManyMembers, "more than " + std::to_string(kMostGzipMembers) + " gzip members");
    return false;
  }
  if (inflateReset(&stream_) != Z_OK) {
    refuse(Fault::Damaged, "the decoder could not start again");
    return false;
  }
  ended_ = false;
  ++members_;
  return true;
}

bool BodyInflater::inflateInto(std::string* out, std::size_t most) {
  if (fault_ != Fault::None) return false;
  if (most == 0) return true;
  if (!started_ && !start()) return false;
  if (!started_) return true;
  if (ended_ && !startNextMember()) return false;
  if (ended_) return true;
  const std::size_t before = out->size();
  const std::size_t room = std::min<std::size_t>(most, 1u << 30);
  out->resize(before + room);
  stream_.next_out = reinterpret_cast<Bytef*>(out->data() + before);
  stream_.avail_out = static_cast<uInt>(room);
  while ((at_ < input_.size() || outputHeld_) && stream_.avail_out > 0) {
    outputHeld_ = false;
    const std::size_t offered = std::min<std::size_t>(input_.size() - at_, 1u << 30);
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data() + at_);
    stream_.avail_in = static_cast<uInt>(offered);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    at_ += offered - stream_.avail_in;
    if (result == Z_STREAM_END) {
      // What follows (a further member, or bytes that are none) is judged at the next step.
      ended_ = true;
      break;
    }
    if (result == Z_BUF_ERROR) break;  // wants more input, or more room
    if (result != Z_OK) {
      refuse(Fault::Damaged, stream_.msg ? stream_.msg : "damaged compressed data");
      break;
    }
  }
  outputHeld_ = !ended_ && fault_ == Fault::None && stream_.avail_out == 0;
  out->resize(before + (room - stream_.avail_out));
  if (at_ == input_.size()) {
    input_.clear();
    at_ = 0;
  }
  return fault_ == Fault::None;
}

bool BodyInflater::finish() {
  if (fault_ != Fault::None) return false;
  if (fed_ == 0) return true;  // an empty body: no stream, nothing cut
  if (ended_ && input_.size() == at_) return true;
  if (ended_)
    refuse(Fault::BytesAfterEnd, "bytes follow the end of its compressed stream");
  else
    refuse(Fault::CutShort, "its compressed stream ended early");
  return false;
}

}  // namespace velmora
