/*
 * Carries directions between the J2000 equator and the equator of date, and turns them into
 * altitude and azimuth above one horizon. An angle pair becomes a unit vector, is multiplied by a
 * 3×3 matrix derived afresh at each call from the attitude computer's frame matrix, and goes back
 * to angles. The horizon is either given at construction or looked up through a process-wide
 * atomic pointer, which a provider guarded by a mutex fills on demand. Without a usable matrix a
 * direction passes unchanged; without a horizon the answers are zeros or false.
 */
#include "catalogues/CatalogPlace.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "formats/RecordFile.h"
#include "maths/AstroConstants.h"
#include "services/ResourceFiles.h"

namespace velmora {

ResourceLookup sharedResourceLookup() {
  return [](std::string_view fileName) { return ResourceFiles::pathForResource(fileName); };
}

std::string resourcePath(const ResourceLookup& lookup, std::string_view fileName) {
  if (!lookup) return {};
  return lookup(fileName).value_or(std::string());
}

namespace {

std::atomic<const SkyHorizon*>& sharedHorizon() {
  static std::atomic<const SkyHorizon*> horizon{nullptr};
  return horizon;
}

// Allocated once and not deleted, so the mutex, like the provider below, still exists while other
// statics are destroyed at exit.
std::mutex& providerMutex() {
  static std::mutex& m = *new std::mutex();
  return m;
}

std::function<const SkyHorizon*()>& horizonProvider() {
  static auto& provider = *new std::function<const SkyHorizon*()>();
  return provider;
}

}  // namespace

// The provider is dropped too: after setShared(nullptr) it would otherwise bring a horizon back at
// the next shared().
void SkyHorizon::setShared(const SkyHorizon* horizon) {
  std::lock_guard<std::mutex> lock(providerMutex());
  horizonProvider() = nullptr;
  sharedHorizon().store(horizon);
}

void SkyHorizon::setSharedProvider(std::function<const SkyHorizon*()> provider) {
  std::lock_guard<std::mutex> lock(providerMutex());
  horizonProvider() = std::move(provider);
  // Forgets the cached horizon, so that the next shared() asks the new provider.
  sharedHorizon().store(nullptr);
}

const SkyHorizon* SkyHorizon::shared() {
  if (const SkyHorizon* h = sharedHorizon().load()) return h;
  std::lock_guard<std::mutex> lock(providerMutex());
  // Looked at again under the lock: another thread may have stored a horizon while this one
  // waited, and the provider needn't run twice.
  if (const SkyHorizon* h = sharedHorizon().load()) return h;
  if (!horizonProvider()) return nullptr;
  // The provider runs with the mutex held, so it must not call shared() or either setter. A null
  // answer leaves the cache empty, and the next call asks again.
  const SkyHorizon* h = horizonProvider()();
  sharedHorizon().store(h);
  return h;
}

CatalogPlace CatalogPlace::shared() {
  // The null horizon is not read: followsShared_ sends each lookup to SkyHorizon::shared().
  CatalogPlace place(nullptr, &SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer());
  place.followsShared_ = true;
  return place;
}

std::optional<std::array<double, 9>> j2000ToDateRotation(const matrice4d<double>& heliocentricToLocal) {
  // Equatorial J2000 -> ecliptic J2000 (a frame rotation about x by the obliquity), then
  // the rotation block of the heliocentric-ecliptic to equatorial-of-date matrix
  // (column-major: row i, column j at r[4j + i]); the translation doesn't apply to
  // directions.
  const double c = std::cos(kEclipticObliquityJ2000), s = std::sin(kEclipticObliquityJ2000);
  const double toEcliptic[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
  std::array<double, 9> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      // Matrix product with k as the inner index. For i = 0, j = 1 it gives r[1] = 0 · m[0] + c ·
      // m[4] - s · m[8], where m is the column-major input.
      for (int k = 0; k < 3; ++k) sum += heliocentricToLocal.r[4 * k + i] * toEcliptic[k][j];
      r[3 * i + j] = sum;
    }
  // Before its first computation the computer's matrix isn't a rotation.
  for (int i = 0; i < 3; ++i) {
    // Each row of a rotation has length 1; an all-zero matrix gives 0 here and is refused.
    const double norm = std::sqrt(r[3 * i] * r[3 * i] + r[3 * i + 1] * r[3 * i + 1] + r[3 * i + 2] * r[3 * i + 2]);
    if (!std::isfinite(norm) || std::fabs(norm - 1.0) > 1e-6) return std::nullopt;
  }
  return r;
}

void CatalogPlace::rotateToDate(double v[3]) const {
  const matrice4d<double>* m = attitude_ ? attitude_->earthHeliocentricToLocalMat() : nullptr;
  const std::optional<std::array<double, 9>> r = m ? j2000ToDateRotation(*m) : std::nullopt;
  if (!r) return;  // no computation yet: J2000 stands for the date
  // A copy, because v is overwritten while its old components are still needed.
  const double e[3] = {v[0], v[1], v[2]};
  for (int i = 0; i < 3; ++i) v[i] = (*r)[3 * i] * e[0] + (*r)[3 * i + 1] * e[1] + (*r)[3 * i + 2] * e[2];
}

void CatalogPlace::rotateToJ2000(double v[3]) const {
  const matrice4d<double>* m = attitude_ ? attitude_->earthHeliocentricToLocalMat() : nullptr;
  const std::optional<std::array<double, 9>> r = m ? j2000ToDateRotation(*m) : std::nullopt;
  if (!r) return;
  // The transposed rotation takes the equator of date back to that of J2000.
  const double e[3] = {v[0], v[1], v[2]};
  for (int j = 0; j < 3; ++j) v[j] = (*r)[j] * e[0] + (*r)[3 + j] * e[1] + (*r)[6 + j] * e[2];
}

RaDec CatalogPlace::toJ2000(double ra, double de) const {
  double v[3] = {std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
  rotateToJ2000(v);
  // atan2 over the hypotenuse stays defined when rounding makes v[2] slightly larger than 1, where
  // asin would give NaN.
  return {static_cast<float>(std::atan2(v[1], v[0])), static_cast<float>(std::atan2(v[2], std::hypot(v[0], v[1])))};
}

RaDec CatalogPlace::toDate(double ra, double de) const {
  double v[3] = {std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
  rotateToDate(v);
  return {static_cast<float>(std::atan2(v[1], v[0])), static_cast<float>(std::atan2(v[2], std::hypot(v[0], v[1])))};
}

AltAz CatalogPlace::altAzOfJ2000(double ra, double de) const {
  const SkyHorizon* h = horizon();
  if (!h) return {0.0f, 0.0f};
  return h->altAzFromRaDec(toDate(ra, de));
}

AltAz CatalogPlace::altAzOfDate(double ra, double de) const {
  const SkyHorizon* h = horizon();
  if (!h) return {0.0f, 0.0f};
  return h->altAzFromRaDec({static_cast<float>(ra), static_cast<float>(de)});
}

bool CatalogPlace::visibleToObserverJ2000(double x, double y, double z) const {
  const SkyHorizon* h = horizon();
  if (!h) return false;
  double v[3] = {x, y, z};
  rotateToDate(v);
  return h->visibleToObserverFromEquatorialX(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                             static_cast<float>(v[2]));
}

bool objectPlace(const Value& object, double& ra, double& de) {
  if (!object.isDictionary()) return false;
  const Value* a = object.dictionary().find("rightAscension");
  const Value* d = object.dictionary().find("declination");
  if (!a || !d) return false;
  // NAN as the fallback lets the final test refuse a value without a number, together with stored
  // infinities.
  ra = a->toDouble(NAN);
  de = d->toDouble(NAN);
  return std::isfinite(ra) && std::isfinite(de);
}

}  // namespace velmora
