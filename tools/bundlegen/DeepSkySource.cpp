/*
 * Loads deep-sky source data into plain structs from three unlike formats: a gzip-compressed
 * binary catalogue, a text file of names and an SQLite database. The three readers share no state;
 * each appends to the caller's container, logs when its source cannot be opened and returns false
 * on failure. On failure the container may already hold part of the data, so callers must heed the
 * result.
 */
#include "DeepSkySource.h"

#include <sqlite3.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <fstream>

#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

// Big-endian reader of the catalogue's serialized records.
class BigEndian {
 public:
  // Keeps a reference to the bytes and no copy, so the vector must outlive the reader and stay
  // unchanged.
  explicit BigEndian(const std::vector<uint8_t>& d) : d_(d) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ >= d_.size(); }
  uint32_t u32() {
    // A short read is sticky: it clears ok_ and moves to the end, so later reads yield zero and
    // callers can check once after a whole record. The subtraction is unsigned and would wrap if
    // at_ passed the end, which the second test covers.
    if (d_.size() - at_ < 4 || at_ > d_.size()) {
      ok_ = false;
      at_ = d_.size();
      return 0;
    }
    uint32_t v = (uint32_t{d_[at_]} << 24) | (uint32_t{d_[at_ + 1]} << 16) | (uint32_t{d_[at_ + 2]} << 8) | d_[at_ + 3];
    at_ += 4;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  double f64() {
    uint64_t hi = u32(), lo = u32();
    return std::bit_cast<double>((hi << 32) | lo);
  }
  // UTF-16 string with a byte-length prefix (all bits set: no string).
  std::string text() {
    uint32_t n = u32();
    // The no-string mark is a valid value, so it returns empty without clearing ok_.
    if (n == 0xFFFFFFFF || !ok_) return {};
    // The length counts bytes, so an odd one cannot be UTF-16 and is treated as damage.
    if (n > d_.size() - at_ || (n & 1)) {
      ok_ = false;
      at_ = d_.size();
      return {};
    }
    std::string out;
    for (uint32_t i = 0; i < n; i += 2) {
      // Each 16-bit unit is re-encoded as UTF-8 on its own: 0x03B1 becomes the bytes CE B1.
      // Surrogate units are dropped, so characters beyond the 16-bit range vanish from the text.
      uint32_t c = (uint32_t{d_[at_ + i]} << 8) | d_[at_ + i + 1];
      if (c < 0x80)
        out += static_cast<char>(c);
      else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0xD800 || c > 0xDFFF) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    at_ += n;
    return out;
  }

 private:
  const std::vector<uint8_t>& d_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

constexpr double kLightYearsPerKpc = 3261.563777;

}  // namespace

bool readDsoCatalogue(const std::string& path, std::vector<DsoObject>& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    logLine("bundlegen: deep-sky catalogue %s could not be opened", path.c_str());
    return false;
  }
  std::vector<uint8_t> data;
  uint8_t buf[1 << 16];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) {
    data.insert(data.end(), buf, buf + n);
    // Leaving the loop here keeps n positive, so an input that unpacks to more than 512 MiB is
    // rejected below just like a read error, where n is negative.
    if (data.size() > (512u << 20)) break;
  }
  bool readOk = n == 0;
  gzclose(f);
  if (!readOk) {
    logLine("bundlegen: deep-sky catalogue %s is corrupt", path.c_str());
    return false;
  }
  BigEndian r(data);
  std::string version = r.text();
  r.text();  // edition
  // rfind with position 0 is a prefix test. A failed read of the version gives an empty string,
  // which is refused here as well.
  if (version.rfind("3.", 0) != 0) {
    logLine("bundlegen: deep-sky catalogue version %s is not supported", version.c_str());
    return false;
  }
  // Records carry no length or field tags, so fields must be read in exactly this order and unused
  // ones still have to be consumed. Skipping one would shift everything after it.
  while (!r.atEnd() && r.ok()) {
    DsoObject o;
    o.id = r.i32();
    o.ra = r.f64() * kRadToDeg;
    if (o.ra < 0) o.ra += 360.0;
    o.dec = r.f64() * kRadToDeg;
    o.bMag = static_cast<float>(r.f64());
    o.vMag = static_cast<float>(r.f64());
    o.type = r.i32();
    o.morphology = r.text();
    o.majorArcmin = static_cast<float>(r.f64() * 60.0);
    o.minorArcmin = static_cast<float>(r.f64() * 60.0);
    o.positionAngle = r.i32();
    o.redshift = r.f64();
    r.f64();  // redshift error
    r.f64();  // parallax
    r.f64();  // parallax error
    double kpc = r.f64();
    r.f64();  // distance error
    // Zero stands for an unknown distance, since missing or negative values are not carried over.
    o.distanceLy = kpc > 0 ? kpc * kLightYearsPerKpc : 0;
    o.ngc = r.i32();
    o.ic = r.i32();
    o.messier = r.i32();
    o.caldwell = r.i32();
    o.barnard = r.i32();
    o.sh2 = r.i32();
    o.vdb = r.i32();
    r.i32();  // RCW
    o.ldn = r.i32();
    o.lbn = r.i32();
    r.i32();  // Collinder
    r.i32();  // Melotte
    o.pgc = r.i32();
    r.i32();   // UGC
    r.text();  // Ced
    r.i32();   // Arp
    r.i32();   // VV
    r.text();  // PK
    r.text();  // PN G
    r.text();  // SNR G
    o.aco = r.text();
    r.text();                             // HCG
    r.text();                             // ESO
    r.text();                             // vdBH
    for (int k = 0; k < 5; ++k) r.i32();  // DWB, Tr, St, Ru, vdB-Ha
    // A record cut off midway is not added, and the check after the loop then fails the whole
    // read.
    if (!r.ok()) break;
    out.push_back(std::move(o));
  }
  if (!r.ok() || out.empty()) {
    logLine("bundlegen: deep-sky catalogue %s is truncated", path.c_str());
    return false;
  }
  return true;
}

bool readDsoNames(const std::string& path, std::map<std::string, std::vector<std::string>>& out) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: %s could not be read", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Key fields sit in fixed columns, 5 characters of catalogue and 15 of number, so a line needs
    // more than those 20 to hold a name.
    if (line.empty() || line[0] == '#' || line.size() < 21) continue;
    auto trim = [](std::string s) {
      auto b = s.find_first_not_of(' ');
      auto e = s.find_last_not_of(' ');
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    // Padding is removed and one space put between the parts, so "M" and "31" give the key "M 31".
    std::string key = trim(line.substr(0, 5)) + " " + trim(line.substr(5, 15));
    auto open = line.find("_(\"", 20);
    auto close = open == std::string::npos ? std::string::npos : line.find("\")", open);
    if (open == std::string::npos || close == std::string::npos) continue;
    // The 3 skips the opening _(" mark. With open at 20 and close at 39, the name is the 16
    // characters from column 23. Several names for one key keep their file order.
    out[key].push_back(line.substr(open + 3, close - open - 3));
  }
  return true;
}

bool readOpenNgc(const std::string& path, std::vector<OpenNgcObject>& out) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    logLine("bundlegen: OpenNGC database %s could not be opened", path.c_str());
    // SQLite normally hands back a handle even when opening fails, so it must be closed here too.
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "SELECT catalog_identifier, name, long_name, type, ra, dec, magnitude, major_axis, minor_axis, position_angle "
      "FROM cat ORDER BY catalog_identifier, name";
  bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
  if (ok) {
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    auto real = [&](int c, double none) {
      return sqlite3_column_type(st, c) == SQLITE_NULL ? none : sqlite3_column_double(st, c);
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      OpenNgcObject o;
      o.identifier = text(0);
      o.name = text(1);
      o.longName = text(2);
      o.type = sqlite3_column_int(st, 3);
      o.ra = real(4, 0);
      o.dec = real(5, 0);
      o.magnitude = static_cast<float>(real(6, 99));
      o.majorArcmin = static_cast<float>(real(7, 0));
      o.minorArcmin = static_cast<float>(real(8, 0));
      o.positionAngle = static_cast<int>(std::lround(real(9, -1)));
      out.push_back(std::move(o));
    }
    // The step loop also ends on an error, so only SQLITE_DONE proves that all rows were read.
    ok = rc == SQLITE_DONE;
  }
  // The message belongs to the connection, so it is fetched before the statement is finalized and
  // the connection closed.
  if (!ok) logLine("bundlegen: OpenNGC database %s: %s", path.c_str(), sqlite3_errmsg(db));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok && !out.empty();
}

}  // namespace velmora::bundlegen
