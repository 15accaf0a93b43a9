/*
 * Hands out coefficient tables as byte ranges, choosing a pair of external symbols by table id.
 * The bytes are not copied, so a returned range points straight at the table's own storage and the
 * caller must not free it.
 */
#include "ephemeris/tables/TheoryTables.h"

// The arrays have no declared length, so sizeof cannot be used; the _end symbol marks one past the
// last byte and the size is the distance between the two. C linkage keeps the symbol names
// unmangled.
#define VELMORA_TABLE_SYMBOLS(name) \
    extern "C" const uint8_t velmora_table_##name[]; \
    extern "C" const uint8_t velmora_table_##name##_end[];

VELMORA_TABLE_SYMBOLS(vsop87_stream)
VELMORA_TABLE_SYMBOLS(vsop87_pairs)
VELMORA_TABLE_SYMBOLS(vsop87_constants)
VELMORA_TABLE_SYMBOLS(vsop87_power_index)
VELMORA_TABLE_SYMBOLS(elp82b_stream)
VELMORA_TABLE_SYMBOLS(elp82b_pairs)
VELMORA_TABLE_SYMBOLS(elp82b_start)
VELMORA_TABLE_SYMBOLS(elp82b_truncated_stream)
VELMORA_TABLE_SYMBOLS(elp82b_truncated_pairs)
VELMORA_TABLE_SYMBOLS(galilean_l1)
VELMORA_TABLE_SYMBOLS(saturn_tass17)
VELMORA_TABLE_SYMBOLS(uranus_gust86)
VELMORA_TABLE_SYMBOLS(mars_satellites)

namespace velmora {

namespace {
TableBytes range(const uint8_t* begin, const uint8_t* end) {
    return {begin, static_cast<size_t>(end - begin)};
}
}  // namespace

// A new table needs an enumerator, a symbol declaration and a case here.
#define VELMORA_TABLE_CASE(id, name) \
    case TheoryTableId::id: return range(velmora_table_##name, velmora_table_##name##_end);

TableBytes theoryTable(TheoryTableId id) {
    switch (id) {
        VELMORA_TABLE_CASE(vsop87Stream, vsop87_stream)
        VELMORA_TABLE_CASE(vsop87Pairs, vsop87_pairs)
        VELMORA_TABLE_CASE(vsop87Constants, vsop87_constants)
        VELMORA_TABLE_CASE(vsop87PowerIndex, vsop87_power_index)
        VELMORA_TABLE_CASE(elp82bStream, elp82b_stream)
        VELMORA_TABLE_CASE(elp82bPairs, elp82b_pairs)
        VELMORA_TABLE_CASE(elp82bStart, elp82b_start)
        VELMORA_TABLE_CASE(elp82bTruncatedStream, elp82b_truncated_stream)
        VELMORA_TABLE_CASE(elp82bTruncatedPairs, elp82b_truncated_pairs)
        VELMORA_TABLE_CASE(galileanL1, galilean_l1)
        VELMORA_TABLE_CASE(saturnTass17, saturn_tass17)
        VELMORA_TABLE_CASE(uranusGust86, uranus_gust86)
        VELMORA_TABLE_CASE(marsSatellites, mars_satellites)
    }
    // Reached only for a value that matches no case, such as a cast integer. A TableReader over
    // this empty range fails on its first read.
    return {nullptr, 0};
}

}  // namespace velmora
