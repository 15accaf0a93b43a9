/*
 * Adds an observer's line and a tracked satellite to the planet drawing of the base class. A
 * search notification carries a satellite index to createSatellitesVertices, which computes the
 * track, puts the satellite at its first point and subscribes to position updates. Each update
 * then moves only the satellite, while the track stays as computed. Both paths use
 * earthFixedPoint, so line, track and model share one frame and turn together under the matrices
 * that drawBody sets up.
 */
#include "spaceview/SolarSystemBodyEarthManager.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>

#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "services/GeolocationManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/Skyview.h"
#include "spaceview/BodyMeshes.h"

namespace velmora {

namespace {
constexpr char kSatelliteTexture[] = "satelliteBody.png";
constexpr float kEarthRadiusKm = 6371.0f;
constexpr float kSatelliteScale = 0.1f;  // Earth radii a model unit

// The floats of a data value (native byte order), none when the data is not whole floats.
std::vector<float> floatsOf(const Value& v) {
  const Value::Bytes& bytes = v.data();
  // A partial float means damaged data; the empty result then fails the count check in
  // createSatellitesVertices. Copying with memcpy avoids reading floats from bytes that may not be
  // aligned for them.
  if (bytes.size() % sizeof(float) != 0) return {};
  std::vector<float> out(bytes.size() / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}
}  // namespace

SolarSystemBodyEarthManager::SolarSystemBodyEarthManager()
    : satelliteTexture_(openGLTextureProxy().textureNamed(kSatelliteTexture)) {
  planetIndex_ = 1;
  createUserLocationVertices();
  searchObserver_ =
      NotificationCenter::defaultCenter().addObserver(kMapSearchRequested, nullptr, [this](const Notification& n) {
        const Value& searched = n.userInfo["searchedObject"];
        // Searches for other kinds of object leave the present tracking alone.
        if (searched["kind"].toString() == "Sat" && searched["index"].isNumber())
          createSatellitesVertices(static_cast<int>(searched["index"].toInteger(-1)));
      });
}

SolarSystemBodyEarthManager::~SolarSystemBodyEarthManager() {
  // The observer's callback holds a bare `this`, so it goes first: no search can restart tracking
  // while the updates are being stopped.
  searchObserver_.reset();
  satellitesComputer_.stopUpdates();
  openGLTextureProxy().releaseTexture(satelliteTexture_);
}

vecteur3d<float> SolarSystemBodyEarthManager::earthFixedPoint(float lat, float lon, float heightKm) {
  const double phi = lat * kDegToRad, lambda = lon * kDegToRad;
  // The minus sign puts the point opposite the usual direction, to match the globe's frame.
  // Latitude 0, longitude 90 at 637.1 km gives k = -1.1 and a point at about (0, -1.1, 0).
  const double k = -(1 + heightKm / kEarthRadiusKm);
  return {{float(k * std::cos(phi) * std::cos(lambda)), float(k * std::cos(phi) * std::sin(lambda)),
           float(k * std::sin(phi))}};
}

void SolarSystemBodyEarthManager::createUserLocationVertices() {
  GeolocationManager& place = GeolocationManager::sharedManager();
  // Two Earth radii out through the observer's place: twice the surface point.
  vecteur3d<float> out = earthFixedPoint(place.presentLocationLatitude(), place.presentLocationLongitude(), 0) * 2.0f;
  // Two points, the centre and the outer end: latitude 0, longitude 0 gives (0, 0, 0) and (-2, 0,
  // 0). The place is read only here, so a change of place shows after another call.
  userLocationVertices_ = {0, 0, 0, out[0], out[1], out[2]};
}

void SolarSystemBodyEarthManager::createSatellitesVertices(int index) {
  if (index < 0) {
    satellitesComputer_.stopUpdates();
    satellitesTrajectoryVertices_.clear();
    tracking_ = false;
    return;
  }
  Value track = satellitesComputer_.geographicTrajectory(uint32_t(index), SatellitesComputer::utcDate(), 1);
  std::vector<float> lat = floatsOf(track["latitudes"]), lon = floatsOf(track["longitudes"]),
                     alt = floatsOf(track["altitudes"]);
  const int64_t n = track["nbPoints"].toInteger(0);
  // The count must be covered by all three arrays (an unreadable satellite gives none).
  if (n <= 0 || size_t(n) > lat.size() || size_t(n) > lon.size() || size_t(n) > alt.size()) {
    logLine("SpaceView: no ground track for satellite %d", index);
    // A failed search also ends the tracking of the previous satellite, so its track cannot pass
    // for that of the new one.
    satellitesComputer_.stopUpdates();
    satellitesTrajectoryVertices_.clear();
    tracking_ = false;
    return;
  }
  satellitesTrajectoryVertices_.resize(size_t(n) * 3);
  for (int64_t k = 0; k < n; ++k) {
    vecteur3d<float> p = earthFixedPoint(lat[size_t(k)], lon[size_t(k)], alt[size_t(k)]);
    std::memcpy(&satellitesTrajectoryVertices_[size_t(k) * 3], p.v, sizeof p.v);
  }
  // The count was checked to be at least 1, so a first point exists. It serves as the satellite's
  // place until the first update arrives.
  xSat_ = satellitesTrajectoryVertices_[0];
  ySat_ = satellitesTrajectoryVertices_[1];
  zSat_ = satellitesTrajectoryVertices_[2];
  tracking_ = true;
  NotificationCenter::defaultCenter().post(kRefreshColors, this);
  // Registers this object as the receiver of updates, which is why the destructor stops them.
  satellitesComputer_.sendUpdateForSatelliteIndex(uint32_t(index), this);
}

void SolarSystemBodyEarthManager::satellitesComputer(SatellitesComputer&, const Value& satellite) {
  const Value &lat = satellite["lat"], &lon = satellite["lon"], &height = satellite["height"];
  // An incomplete update is dropped whole and the last position stays, rather than mixing old and
  // new coordinates.
  if (!lat.isNumber() || !lon.isNumber() || !height.isNumber()) return;
  vecteur3d<float> p = earthFixedPoint(float(lat.toDouble()), float(lon.toDouble()), float(height.toDouble()));
  xSat_ = p[0];
  ySat_ = p[1];
  zSat_ = p[2];
  NotificationCenter::defaultCenter().post(kRefreshColors, this);
}

// Expects drawBody's matrix, with Earth radii as the unit and the Earth's rotation applied.
void SolarSystemBodyEarthManager::drawTracking() {
  if (!tracking_ || satellitesTrajectoryVertices_.empty()) return;
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (nightVision_)
    glColor4ub(255, 0, 0, 128);
  else
    glColor4ub(0, 255, 0, 128);
  glVertexPointer(3, GL_FLOAT, 0, satellitesTrajectoryVertices_.data());
  glDrawArrays(GL_LINE_STRIP, 0, GLsizei(satellitesTrajectoryVertices_.size() / 3));
  // Without its picture the model is left out and the track stands alone.
  if (satelliteTexture_ == kNoTexture) return;
  const Mesh& model = satelliteModelMesh();
  glPushMatrix();
  // Translation comes before the scale in the matrix, so only the model shrinks; the other way
  // round the satellite's place would shrink tenfold as well. One model unit becomes 0.1 Earth
  // radii, about 637 km.
  glTranslatef(xSat_, ySat_, zSat_);
  glScalef(kSatelliteScale, kSatelliteScale, kSatelliteScale);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (nightVision_)
    glColor4ub(255, 0, 0, 255);
  else
    glColor4ub(255, 255, 255, 255);
  glBindTexture(GL_TEXTURE_2D, satelliteTexture_);
  // Lets the model's faces show from both sides; culling is turned on again below for what
  // follows.
  glDisable(GL_CULL_FACE);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, model.uvs.data());
  glVertexPointer(3, GL_FLOAT, 0, model.vertices.data());
  glDrawElements(GL_TRIANGLES, GLsizei(model.indices.size()), GL_UNSIGNED_SHORT, model.indices.data());
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_CULL_FACE);
  glPopMatrix();
}

void SolarSystemBodyEarthManager::drawBody() {
  // This return skips the child bodies too.
  if (!meshIsComplete() || bodyAlpha_ == 0) return;
  vecteur3d<float> P;
  float m;
  // drawGlobe must stay on the left of the test: it draws the globe and fills P and m, and an
  // Earth that is not selected still has to be drawn.
  if (drawGlobe(P, m) && isSelected_) {
    drawMotionArrow(P, m);
    // The observer's line and the satellite turn with the Earth.
    beginMarker(P);
    // A vertex is scaled by m first, then turned by the body's rotation, then taken into the
    // parent's frame; the calls stand in the reverse of that order.
    glMultMatrixf(presentTransformToParent()->r);
    glMultMatrixf(presentBodyRotation()->r);
    glScalef(m, m, m);
    glColor4ub(255, 0, 0, 128);
    glVertexPointer(3, GL_FLOAT, 0, userLocationVertices_.data());
    glDrawArrays(GL_LINES, 0, 2);
    drawTracking();
    glPopMatrix();
    drawAxisMarkers(P, m);
  }
  drawChildrenBodies();
}

}  // namespace velmora
