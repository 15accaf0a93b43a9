/*
 * Turns an accepted map search into a two-point line and draws it. A notification reaches
 * mapSearchRequested, which settles both ends in coordinates of date and hands them to
 * setStartPoint; that stores them as unit vectors and enables rendering, which the constructor had
 * turned off. drawPathFinder reads those vectors and the fade's current value, so nothing is drawn
 * before a first accepted search or while the fade stands at zero.
 */
#include "skymap/PathFinderRenderer.h"

#include <GLES/gl.h>

#include <cmath>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "catalogues/StarsCatalog.h"
#include "platform/foundation/Log.h"
#include "skymap/AnimatedValue.h"
#include "skymap/GridLineFade.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

constexpr int kPathAlphaSlot = 32;
constexpr int kColour = 58;  // red 296, green 204, blue 112

// Spherical to Cartesian, angles in radians: ra 0 and de 0 give (1, 0, 0).
void unitVector(RaDec p, float* out) {
  out[0] = std::cos(p.de) * std::cos(p.ra);
  out[1] = std::cos(p.de) * std::sin(p.ra);
  out[2] = std::sin(p.de);
}

}  // namespace

PathFinderRenderer::PathFinderRenderer() {
  GridLineFade::Setup setup{"PathFinder", kPathAlphaSlot, 238 + kColour, 146 + kColour, 54 + kColour};
  setup.fovFactor = false;
  fade_ = std::make_unique<GridLineFade>(*this, setup);
  setCanBeRendered(false);
  searchToken_ = NotificationCenter::defaultCenter().addObserver(
      kMapSearchRequested, nullptr, [this](const Notification& n) { mapSearchRequested(n.userInfo); });
}

PathFinderRenderer::~PathFinderRenderer() {
  // The observer's callback captures this, so its token is given up before the rest is torn down.
  searchToken_ = ObserverToken();
  fade_.reset();
}

void PathFinderRenderer::pathFinderHasChanged() { fade_->keyHasChanged(); }
void PathFinderRenderer::fadeIn() { fade_->fadeIn(); }
void PathFinderRenderer::fadeOut() { fade_->fadeOut(); }
AnimatedValue& PathFinderRenderer::colorA() { return fade_->animatedValue(); }

void PathFinderRenderer::mapSearchRequested(const Value& userInfo) {
  const Value& object = userInfo["searchedObject"];
  const std::string kind = object["kind"].toString();
  const bool computed = kind == "K" || kind == "A";  // comets and asteroids: of date
  if (!(computed || kind == "Ddrk" || kind == "Dbrg" || kind == "D" || kind == "W")) return;
  double ra = 0, de = 0;
  // A bright nebula that only points to a catalogue object stands where that object does.
  if (!objectPlace(object, ra, de) && !objectPlace(object["linkedObject"], ra, de)) {
    // Without a place there is no line to draw: the last one stays.
    logLine("Path finder: searched object of kind %s has no place", kind.c_str());
    return;
  }
  // The star is looked up in J2000, so a computed object is converted for that step, while both
  // drawn ends are of date: its own coordinates then serve unchanged as the stop.
  CatalogPlace place = CatalogPlace::shared();
  const RaDec objectJ2000 = computed ? place.toJ2000(ra, de) : RaDec{float(ra), float(de)};
  const RaDec star = StarsCatalog::sharedCatalog().coordinatesOfClosestLuminousStarTo(objectJ2000);
  const RaDec stop = computed ? RaDec{float(ra), float(de)} : place.toDate(ra, de);
  setStartPoint(place.toDate(star.ra, star.de), stop);
}

void PathFinderRenderer::setStartPoint(RaDec start, RaDec stop) {
  unitVector(start, vertices_.data());
  unitVector(stop, vertices_.data() + 3);
  setCanBeRendered(true);
}

void PathFinderRenderer::drawPathFinder() {
  const float a = fade_->animatedValue().value();
  if (!canBeRendered() || a == 0) return;
  // Each pass gets half the fade's value: 0.5 when the fade is at 1.
  fade_->setColor(a * 0.5f);
  glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Three passes: the translucent widths overlap towards the middle of the line.
  for (float width : {3.0f, 2.0f, 1.0f}) {
    glLineWidth(width);
    glDrawArrays(GL_LINES, 0, 2);
  }
  // Line width is GL state that outlives this call, so it goes back to GL's default of 1.
  glLineWidth(1);
  glPopMatrix();
  restoreOpenGLFlags();
}

}  // namespace velmora
