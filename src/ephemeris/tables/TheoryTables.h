// The generated coefficient tables of the series theories (see README.md in
// this folder for their sources and layouts).
//
// Contents
//   TableBytes              a read-only byte range
//   theoryTable(id)         the bytes of one table
//   TableReader             bounds-checked sequential reads of doubles
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velmora {

struct TableBytes {
    const uint8_t* data;
    size_t size;
};

enum class TheoryTableId {
    vsop87Stream,
    vsop87Pairs,
    vsop87Constants,
    vsop87PowerIndex,
    elp82bStream,
    elp82bPairs,
    elp82bStart,
    elp82bTruncatedStream,
    elp82bTruncatedPairs,
    galileanL1,
    saturnTass17,
    uranusGust86,
    marsSatellites,
};

TableBytes theoryTable(TheoryTableId id);

// Reads little-endian doubles one after the other; once a read runs past the
// end every later read fails and `ok()` stays false.
class TableReader {
public:
    explicit TableReader(TableBytes bytes) : bytes_(bytes) {}

    bool read(double& value) {
        if (!ok_ || bytes_.size - offset_ < sizeof(double)) {
            ok_ = false;
            value = 0;
            return false;
        }
        std::memcpy(&value, bytes_.data + offset_, sizeof(double));
        offset_ += sizeof(double);
        return true;
    }
    // A count stored as a double: a whole number in [0, limit].
    bool readCount(int& value, int limit) {
        double v = 0;
        if (!read(v) || !(v >= 0 && v <= limit) || v != static_cast<int>(v)) {
            ok_ = false;
            value = 0;
            return false;
        }
        value = static_cast<int>(v);
        return true;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return offset_ == bytes_.size; }

private:
    TableBytes bytes_;
    size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace velmora
