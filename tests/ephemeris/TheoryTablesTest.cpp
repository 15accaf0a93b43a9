// The committed theory tables are what the generator makes of the published
// files (run where those files are at hand; the host tool is built with the tree).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/SeriesStream.h"
#include "ephemeris/tables/TheoryTables.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string, so
// existence has to be checked separately.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the generator into a temporary folder and compares in both directions: each generated file
// must be committed with equal bytes, and each committed .bin file must have been generated again.
TEST(TheoryTables, RegeneratingGivesTheCommittedBytes) {
  const fs::path data = fs::path(VELMORA_SHARED_DIR) / "data" / "theories";
  const fs::path tool = fs::path(VELMORA_HOST_TOOLS_DIR) / "theorygen";
  // The published files are optional reference material; the generator is built with the tree.
  if (!fs::exists(data / "vsop87")) GTEST_SKIP() << "no published theory files in " << data;
  ASSERT_TRUE(fs::exists(tool)) << "theorygen not built: " << tool;
  velmora::testing::TemporaryFolder folder("theorygen");
  const fs::path out = folder.path();
  std::ostringstream command;
  // The quotes keep a path with spaces as one shell argument. Standard output is dropped, while
  // error output still reaches the test log.
  command << '"' << tool.string() << "\" \"" << data.string() << "\" \"" << out.string() << "\" > /dev/null";
  ASSERT_EQ(std::system(command.str().c_str()), 0);
  const fs::path committed = fs::path(VELMORA_SOURCE_DIR) / "src" / "ephemeris" / "tables";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    const fs::path mine = committed / entry.path().filename();
    ASSERT_TRUE(fs::exists(mine)) << entry.path().filename() << " is not committed";
    // Comparing inside EXPECT_TRUE makes a mismatch report the file name instead of printing two
    // binary strings.
    EXPECT_TRUE(readAll(entry.path()) == readAll(mine)) << entry.path().filename() << " differs";
    ++compared;
  }
  // Catches a committed table that the generator no longer writes, which the loop above cannot
  // see. Files with other extensions are passed over.
  for (const auto& entry : fs::directory_iterator(committed))
    if (entry.path().extension() == ".bin") {
      EXPECT_TRUE(fs::exists(out / entry.path().filename())) << entry.path().filename();
    }
  // Pins the number of generated files, so a table added to or dropped from the generator needs a
  // change here too.
  EXPECT_EQ(compared, 13);
}

TEST(TheoryTables, LinkedTablesHaveTheirFormats) {
  SeriesStream planets, moon, truncatedMoon;
  EXPECT_TRUE(planets.load(theoryTable(TheoryTableId::vsop87Stream), theoryTable(TheoryTableId::vsop87Pairs),
                           SeriesStream::Format::planet, 406, 253, 4));
  EXPECT_TRUE(moon.load(theoryTable(TheoryTableId::elp82bStream), theoryTable(TheoryTableId::elp82bPairs),
                        SeriesStream::Format::moon, 606, 9, 7));
  EXPECT_TRUE(truncatedMoon.load(theoryTable(TheoryTableId::elp82bTruncatedStream),
                                 theoryTable(TheoryTableId::elp82bTruncatedPairs), SeriesStream::Format::moon, 606, 9,
                                 7));
  // Both Moon streams load with the same format and limits, so the exact pair counts are what
  // tells the full table from the truncated one here.
  EXPECT_EQ(planets.pairCount(), 60914u);
  EXPECT_EQ(moon.pairCount(), 37511u);
  EXPECT_EQ(truncatedMoon.pairCount(), 5304u);
  // The Moon's starting values: distance 385000.55844680336 km, and the
  // factors of T of longitude (-0.00011") and distance (0.00206 km).
  TableReader start(theoryTable(TheoryTableId::elp82bStart));
  double v[9];
  // The array starts uninitialised, so a failed read must end the test before any value is
  // checked.
  for (double& x : v) ASSERT_TRUE(start.read(x));
  EXPECT_NEAR(v[2], 385000.55844680336, 1e-8);
  EXPECT_NEAR(v[3], -0.00011, 1e-12);
  EXPECT_NEAR(v[5], 0.00206, 1e-12);
}

// The walked and the compiled sums of one series at the powers of arbitrary
// arguments (the theory's own argument counts and multiples).
template <int N, int Arguments>
void expectCompiledSumsLikeTheWalk(TheoryTableId streamId, TheoryTableId pairsId, SeriesStream::Format format,
                                   int accumulators, const int (&multiples)[Arguments]) {
  // Two objects load the same bytes and only one is compiled, so any difference in the sums comes
  // from the compiled path. N is given by the caller, while Arguments is deduced from the length
  // of multiples.
  SeriesStream walked, compiled;
  ASSERT_TRUE(walked.load(theoryTable(streamId), theoryTable(pairsId), format, N, accumulators, 8));
  ASSERT_TRUE(compiled.load(theoryTable(streamId), theoryTable(pairsId), format, N, accumulators, 8));
  compiled.compile();
  for (double t : {-1.3, 0.02, 0.9}) {
    double arguments[Arguments];
    // Spreads the angles over many turns and both signs: for t = 0.02 the first two are 3.326 and
    // 5.952, for t = -1.3 the first is -169.99.
    for (int j = 0; j < Arguments; ++j) arguments[j] = 0.7 + 131.3 * (j + 1) * t;
    ComplexPowers<N> powers;
    powers.build(arguments, multiples, Arguments);
    // Fresh zeroed sums for each t keep one round from leaking into the next.
    std::vector<double> a(accumulators, 0.0), b(accumulators, 0.0);
    walked.accumulate(powers, a.data());
    compiled.accumulate(powers, b.data());
    double scale = 0;
    for (double v : a) scale = std::max(scale, std::fabs(v));
    // The tolerance follows the largest walked sum, since another order of adding rounds
    // differently and a small sum may be left over from large terms that cancel. A largest sum of
    // 200000 allows a difference of 2e-8 in every accumulator.
    for (int k = 0; k < accumulators; ++k) EXPECT_NEAR(b[k], a[k], 1e-13 * scale) << "accumulator " << k;
  }
}

TEST(TheoryTables, CompiledStreamsSumWhatTheWalkSums) {
  // Both formats: the compiled arrays and the walk add the same terms, in another order.
  constexpr int kPlanetMultiples[12] = {16, 27, 27, 32, 22, 26, 24, 23, 2, 1, 2, 1};
  // These multiples add up to 303 and the planet ones to 203; the N passed below is twice the sum,
  // 606 and 406. Keep the sizes in step when a multiple changes.
  constexpr int kMoonMultiples[17] = {10, 6, 8, 6, 2, 8, 4, 6, 5, 17, 61, 65, 71, 14, 12, 4, 4};
  expectCompiledSumsLikeTheWalk<406>(TheoryTableId::vsop87Stream, TheoryTableId::vsop87Pairs,
                                     SeriesStream::Format::planet, 253, kPlanetMultiples);
  expectCompiledSumsLikeTheWalk<606>(TheoryTableId::elp82bStream, TheoryTableId::elp82bPairs,
                                     SeriesStream::Format::moon, 9, kMoonMultiples);
  expectCompiledSumsLikeTheWalk<606>(TheoryTableId::elp82bTruncatedStream, TheoryTableId::elp82bTruncatedPairs,
                                     SeriesStream::Format::moon, 9, kMoonMultiples);
}

// Starts from a small stream that loads, then spoils one thing at a time, so each refusal can be
// traced to that change. The same object is reused, so a refusal must also hold after an earlier
// successful load.
TEST(TheoryTables, DamagedStreamsAreRefused) {
  // A stream cut short, a power index beyond the table, an accumulator
  // number beyond the accumulators, and one pair too many.
  const uint8_t good[] = {0, 5, 1, 3, 253, 0, 6, 1, 2, 255};
  const double pairs[4] = {1, 0, 0, 1};
  SeriesStream s;
  EXPECT_TRUE(s.load({good, sizeof good}, {reinterpret_cast<const uint8_t*>(pairs), sizeof pairs},
                     SeriesStream::Format::planet, 406, 253, 4));
  // The accepted stream without its last three bytes.
  const uint8_t cut[] = {0, 5, 1, 3, 253, 0, 6};
  EXPECT_FALSE(s.load({cut, sizeof cut}, {reinterpret_cast<const uint8_t*>(pairs), sizeof pairs},
                      SeriesStream::Format::planet, 406, 253, 4));
  const uint8_t farPower[] = {1, 200, 1, 3, 253, 0, 6, 1, 2, 255};
  EXPECT_FALSE(s.load({farPower, sizeof farPower}, {reinterpret_cast<const uint8_t*>(pairs), sizeof pairs},
                      SeriesStream::Format::planet, 406, 253, 4));
  // The load below allows 9 accumulators instead of 253. They are numbered 0 to 8, so 9 is the
  // first number out of range.
  const uint8_t farAccumulator[] = {0, 5, 1, 3, 253, 0, 6, 1, 9, 255};
  EXPECT_FALSE(s.load({farAccumulator, sizeof farAccumulator}, {reinterpret_cast<const uint8_t*>(pairs), sizeof pairs},
                      SeriesStream::Format::planet, 406, 9, 4));
  // The stream is the accepted one, but half of the 32 bytes leaves two doubles, one pair where
  // the stream uses two.
  EXPECT_FALSE(s.load({good, sizeof good}, {reinterpret_cast<const uint8_t*>(pairs), sizeof pairs / 2},
                      SeriesStream::Format::planet, 406, 253, 4));
  // Loaded with a last argument of 2 instead of 4 and with no pair data at all.
  const uint8_t tooDeep[] = {0, 5, 0, 0, 5, 0, 0, 5, 0, 255};
  EXPECT_FALSE(s.load({tooDeep, sizeof tooDeep}, {reinterpret_cast<const uint8_t*>(pairs), 0},
                      SeriesStream::Format::planet, 406, 253, 2));
}

}  // namespace
}  // namespace velmora
