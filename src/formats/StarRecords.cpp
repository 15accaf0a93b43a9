/*
 * Moves star records and double-star blocks between structs and bytes at fixed offsets, and packs
 * a spectral type text into one integer. Each decode reads the offsets its encode writes, so a
 * layout change must be made in both. spectrumCode and luminosityClassText share one table of
 * luminosity texts: the first stores an index into it, the second turns the index back into text.
 */
#include "formats/StarRecords.h"

#include <cctype>
#include <cmath>

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> StarRecord::encode() const {
  ByteWriter w(kSize);
  // The two texts fill bytes 0 to 39 (27 + 13), so the floats begin at 40; the spectrum likewise
  // fills 68 to 87.
  w.text(0, kNameSize, name);
  w.text(27, kDesignationSize, designation);
  w.f32(40, rightAscension);
  w.f32(44, declination);
  w.u32(48, sao);
  w.u32(52, hd);
  w.u32(56, hip);
  w.u8(60, bestDouble);
  w.u8(61, doubleStar);
  w.u8(62, variableStar);
  w.u8(63, hasPlanet);
  w.f32(64, magnitude);
  w.text(68, kSpectrumSize, spectrum);
  w.f32(88, distance);
  w.i32(92, starColor);
  w.i32(96, spectrumCode);
  w.i32(100, doubleBlockOffset);
  w.i32(104, doubleBlockSize);
  return w.take();
}

std::optional<StarRecord> StarRecord::decode(std::span<const uint8_t> bytes) {
  // Tested first because first(kSize) is undefined on a shorter span; bytes beyond one record are
  // ignored.
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  StarRecord s;
  s.name = r.text(0, kNameSize);
  s.designation = r.text(27, kDesignationSize);
  s.rightAscension = r.f32(40);
  s.declination = r.f32(44);
  s.sao = r.u32(48);
  s.hd = r.u32(52);
  s.hip = r.u32(56);
  s.bestDouble = r.u8(60);
  s.doubleStar = r.u8(61);
  s.variableStar = r.u8(62);
  s.hasPlanet = r.u8(63);
  s.magnitude = r.f32(64);
  s.spectrum = r.text(68, kSpectrumSize);
  s.distance = r.f32(88);
  s.starColor = r.i32(92);
  s.spectrumCode = r.i32(96);
  s.doubleBlockOffset = r.i32(100);
  s.doubleBlockSize = r.i32(104);
  return s;
}

std::vector<uint8_t> DoubleStarBlock::encode() const {
  // Two components and one pair take 44 + 2 * 16 + 16 = 92 bytes.
  ByteWriter w(kHeaderSize + kComponentSize * components.size() + kPairSize * pairs.size());
  w.text(4, 11, wdsId);
  w.i8(15, isMultipleSystem);
  w.f32(20, minX);
  w.f32(24, minY);
  w.f32(28, maxX);
  w.f32(32, maxY);
  w.u32(36, static_cast<uint32_t>(components.size()));
  w.u32(40, static_cast<uint32_t>(pairs.size()));
  // Pairs follow the last component directly, so their start depends on the component count.
  std::size_t at = kHeaderSize;
  for (const Component& c : components) {
    w.text(at, 4, c.component);
    w.f32(at + 4, c.mag);
    w.f32(at + 8, c.x);
    w.f32(at + 12, c.y);
    at += kComponentSize;
  }
  for (const Pair& p : pairs) {
    w.f32(at, p.positionAngle);
    w.f32(at + 4, p.separation);
    w.i8(at + 8, p.isVisualPair);
    w.text(at + 9, 3, p.star1);
    w.text(at + 12, 4, p.star2);
    at += kPairSize;
  }
  return w.take();
}

std::optional<DoubleStarBlock> DoubleStarBlock::decode(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  if (!r.has(0, kHeaderSize)) return std::nullopt;
  DoubleStarBlock b;
  b.wdsId = r.text(4, 11);
  b.isMultipleSystem = r.i8(15);
  b.minX = r.f32(20);
  b.minY = r.f32(24);
  b.maxX = r.f32(28);
  b.maxY = r.f32(32);
  // Held in 64 bits so that the size sum below can't wrap for any 32-bit counts.
  uint64_t n = r.u32(36), p = r.u32(40);
  // Passing this bounds both loops and all their reads. One component and one pair need 76 bytes;
  // a longer span is accepted.
  if (kHeaderSize + kComponentSize * n + kPairSize * p > bytes.size()) return std::nullopt;
  std::size_t at = kHeaderSize;
  for (uint64_t i = 0; i < n; ++i, at += kComponentSize)
    b.components.push_back({r.text(at, 4), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12)});
  for (uint64_t i = 0; i < p; ++i, at += kPairSize)
    b.pairs.push_back({r.f32(at), r.f32(at + 4), r.i8(at + 8), r.text(at + 9, 3), r.text(at + 12, 4)});
  return b;
}

namespace {

// The position of a text is its code in packed values, so reordering the table changes what
// existing codes mean. Entry 0 stands for no class.
constexpr std::string_view kLuminosity[69] = {
    "",         "Ia0",    "II-III", "VIv",   "Iab-Ib",   "IIb-IIIa",   "Ia-0",    "IIIa",  "I",          "Iab/b",
    "III/I",    "Ia0-Ia", "III",    "I-II",  "Iab/II",   "III-IIIa",   "Ia-0/Ia", "IIIb",  "I/II",       "Ib/III",
    "III-IIIb", "Ia",     "III-IV", "I-III", "Ib-IIIa",  "III/III-IV", "Ia-ab",   "IVa",   "I/III",      "Ib/V",
    "III/IV",   "Ia/Iab", "IV",     "III-V", "II-IIb",   "IV-V/V",     "Iab",     "IVb",   "III/V",      "II/II-III",
    "V/III",    "Iab/Ib", "IVa/V",  "0-Ia",  "II/III",   "Ib",         "IV-V",    "I/V",   "II-III/III", "Ib-II",
    "IV/V",     "Ia/ab",  "II-IV",  "Ib/II", "Va",       "Ia-Iab",     "II/IV",   "IIa",   "V",          "Ia-Ib",
    "II/V",     "II",     "Vb",     "Ia/Ib", "IIab-IIb", "IIb",        "V-VI",    "Iab-b", "IIb-III"};

}  // namespace

std::string_view luminosityClassText(int code) {
  // The range test also guards the array index. The view points at static text and stays valid.
  return code >= 1 && code <= 68 ? kLuminosity[code] : std::string_view();
}

int32_t spectrumCode(std::string_view type) {
  // Skip prefixes such as "k", "g", "sd" or "d" that some catalogues put before the class.
  std::size_t i = 0;
  // The cast matters: islower and isdigit are undefined for negative char values, which UTF-8
  // bytes can give. "sdB5" goes on at "B5".
  while (i < type.size() && (std::islower(static_cast<unsigned char>(type[i])) || type[i] == '(' || type[i] == ' '))
    ++i;
  if (i >= type.size()) return -1;
  char letter = type[i];
  static constexpr std::string_view kClasses = "OBAFGKMCSNRWLTYD";
  if (kClasses.find(letter) == std::string_view::npos) return -1;
  ++i;
  int tenths = 0;
  if (i < type.size() && std::isdigit(static_cast<unsigned char>(type[i]))) {
    tenths = (type[i] - '0') * 10;
    ++i;
    // Only the first decimal counts and further digits are skipped without rounding, so "B2.55"
    // gives 25. The value stays within 0 to 99 and fits its 8 bits.
    if (i + 1 < type.size() && type[i] == '.' && std::isdigit(static_cast<unsigned char>(type[i + 1]))) {
      tenths += type[i + 1] - '0';
      i += 2;
      while (i < type.size() && std::isdigit(static_cast<unsigned char>(type[i]))) ++i;
    }
  }
  // Luminosity class: the longest table text that the rest of the type starts with.
  std::string_view rest = type.substr(i);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '(' || rest.front() == ')')) rest.remove_prefix(1);
  int best = 0;
  std::size_t bestLen = 0;
  for (int code = 1; code <= 68; ++code) {
    std::string_view t = kLuminosity[code];
    // For "III-IV", "III" matches first, as '-' continues no class, and the longer "III-IV" then
    // replaces it.
    if (t.size() > bestLen && rest.substr(0, t.size()) == t) {
      // "IV" must not match the start of "IVa" wrongly: the next character may not continue a class.
      char next = rest.size() > t.size() ? rest[t.size()] : ' ';
      if (next == 'I' || next == 'V' || (next == 'a' || next == 'b')) continue;
      best = code;
      bestLen = t.size();
    }
  }
  // "G2V" packs letter 71, tenths 20 and code 58 into 0x47143A.
  return (static_cast<int32_t>(static_cast<unsigned char>(letter)) << 16) | (tenths << 8) | best;
}

}  // namespace velmora
