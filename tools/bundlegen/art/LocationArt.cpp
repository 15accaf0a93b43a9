/*
 * Turns land outlines and a few cairo drawings into the location menu's PNGs. writeLocationArt
 * first reads the land through readTopoJsonRings, which joins arcs into rings in degrees;
 * worldMask then unwraps each ring and fills them together on the map grid. The other drawings
 * need no input file, only fixed proportions and, for some, a pixel size from kIdioms. The ring
 * and compass are tinted for day and night, the rest are stored as bare masks. locationArtNames
 * and writeLocationArt each build the file names for themselves, so the two must change together.
 */
#include "art/LocationArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "Bundle.h"
#include "art/ArtCanvas.h"

namespace velmora::bundlegen {

namespace {

struct LocationRgb {
  uint8_t r, g, b;
};
constexpr LocationRgb kLocationDay{255, 128, 0};  // the menus' actuator orange
constexpr LocationRgb kLocationNight{255, 0, 0};

ArtPicture locationColoured(const ArtMask& mask, LocationRgb colour) {
  ArtPicture picture{mask.width, mask.height, {}};
  picture.rgba.reserve(mask.alpha.size() * 4);
  for (uint8_t a : mask.alpha) picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, a});
  return picture;
}

// --- world map ----------------------------------------------------------------------------------

// The menu's map grid, for a picture `width` pixels wide.
double mapX(double lon, double width) { return width * (lon + 180.0) / 360.0; }
// The constants belong to a map 512 units wide and 256 high, hence the scale. At width 1024 the
// equator falls at 255.6, the north pole at 0.6 and the south pole at 510.7, so both poles stay
// inside the 512 rows.
double mapY(double lat, double width) { return (127.818 - 1.41683 * lat) * (width / 512.0); }

// A ring as the map draws it: longitudes made continuous, so that an edge crossing the
// antimeridian does not run back across the whole map; a ring that goes round a pole
// (Antarctica) is closed along the pole's line.
std::vector<std::pair<double, double>> unwrapped(const LandRing& ring) {
  std::vector<std::pair<double, double>> points;
  double meanLatitude = 0;
  for (auto [lon, lat] : ring.points) {
    if (!points.empty()) {
      // The comparison is with the point already shifted, so the offset carries on along the ring:
      // after 179, a longitude of -179 becomes 181, and a following -178 becomes 182. lon is a
      // copy; the caller's ring keeps its values.
      const double previous = points.back().first;
      while (lon - previous > 180) lon -= 360;
      while (lon - previous < -180) lon += 360;
    }
    points.emplace_back(lon, lat);
    // Only a sum, never divided: its sign is all that is used, to pick the pole.
    meanLatitude += lat;
  }
  // An ordinary closed ring comes back to its starting longitude, while one round a pole ends
  // about 360 degrees away. For a ring running from -180 to 180 in the south this adds (180, -90)
  // and (-180, -90), so the closing edge runs along the pole instead of cutting across the land.
  if (points.size() > 1 && std::fabs(points.back().first - points.front().first) > 180) {
    const double pole = meanLatitude < 0 ? -90 : 90;
    points.emplace_back(points.back().first, pole);
    points.emplace_back(points.front().first, pole);
  }
  return points;
}

ArtMask worldMask(const std::vector<LandRing>& rings, int width) {
  MaskCanvas canvas(width, width / 2, 2);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  // Lakes are rings inside the land: even-odd leaves them open whatever their winding.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const LandRing& ring : rings) {
    if (ring.points.size() < 3) continue;
    const auto points = unwrapped(ring);
    // A ring carried past one edge of the map shows again from the other.
    for (double shift : {-360.0, 0.0, 360.0}) {
      // Without a current point the first cairo_line_to acts as a move, so no edge links this ring
      // to the one before. A point unwrapped to 181 is off the map as it stands, but its copy
      // shifted by -360 lands at -179, near the left edge.
      cairo_new_sub_path(cr);
      for (const auto& [lon, lat] : points) cairo_line_to(cr, mapX(lon + shift, width), mapY(lat, width));
      cairo_close_path(cr);
    }
  }
  // One fill for all the rings together: even-odd can leave a lake open only if the lake and the
  // land around it are in the same path. Filling ring by ring would paint the lakes solid.
  cairo_fill(cr);
  return canvas.mask();
}

// --- geolocation button ---------------------------------------------------------------------------

// A ring of twelve dashes inside a thin circle: its turning shows while the search runs.
ArtMask ringMask(int side) {
  MaskCanvas canvas(side, side, 2);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  // All lengths are in hundredths of the side, so one drawing serves every size. The outer circle
  // reaches 47 + 1.25 units, just inside the edge at 50.
  const double c = side / 2.0, u = side / 100.0;
  cairo_set_line_width(cr, 2.5 * u);
  cairo_arc(cr, c, c, 47 * u, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 7 * u);
  for (int i = 0; i < 12; ++i) {
    // Dashes start every 30 degrees and span 18, which leaves gaps of 12.
    const double a = i * M_PI / 6;
    cairo_new_sub_path(cr);
    cairo_arc(cr, c, c, 38 * u, a, a + M_PI / 10);
    cairo_stroke(cr);
  }
  return canvas.mask();
}

// --- separators and hints --------------------------------------------------------------------------

// The tablet's line between the map and the columns: 401 points wide, full in its middle and
// fading out towards both ends.
ArtMask separatorMask() {
  MaskCanvas canvas(401, 1, 2);
  cairo_t* cr = canvas.cr();
  // The stops at 0.3 and 0.7 put full strength between about x = 120 and x = 281.
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 401, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0.3, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 0.7, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
  cairo_set_source(cr, fade);
  cairo_rectangle(cr, 0, 0, 401, 1);
  cairo_fill(cr);
  // The context holds its own reference to the pattern from cairo_set_source on, so this only
  // gives up ours.
  cairo_pattern_destroy(fade);
  return canvas.mask();
}

// The invitation to turn the device upright: a device on its side, an arrow of a quarter
// turn, and the device standing.
ArtMask goPortraitMask() {
  MaskCanvas canvas(100, 60, 2);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_width(cr, 2);
  // Rounded rectangle: cairo_arc joins each corner to the end of the previous one with a straight
  // line, which makes the sides, so the corners must come in this order round the shape.
  auto device = [cr](double x, double y, double w, double h) {
    const double r = 3;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_stroke(cr);
  };
  device(4, 24, 36, 24);  // on its side
  // Both outlines end at y = 48, so the two devices stand on one line.
  device(70, 8, 24, 40);  // upright
  // The quarter turn from one to the other, with its head.
  cairo_arc(cr, 50, 34, 14, M_PI * 1.15, M_PI * 1.85);
  cairo_stroke(cr);
  // The arc's end point, about (62.5, 27.6). With y pointing down, growing angles run clockwise on
  // screen, so the arc passes over the top from left to right and the head belongs at this end.
  const double hx = 50 + 14 * std::cos(M_PI * 1.85), hy = 34 + 14 * std::sin(M_PI * 1.85);
  cairo_move_to(cr, hx + 4, hy + 3);
  cairo_line_to(cr, hx - 3, hy - 4);
  cairo_line_to(cr, hx - 4, hy + 5);
  cairo_close_path(cr);
  cairo_fill(cr);
  return canvas.mask();
}

// A compass needle: the north half filled, the south half drawn as an outline.
ArtMask compassMask(int width, int height) {
  MaskCanvas canvas(width, height, 2);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const double cx = width / 2.0, cy = height / 2.0, h = height * 0.46, w = width * 0.26;
  cairo_move_to(cr, cx, cy - h);
  cairo_line_to(cr, cx + w, cy);
  cairo_line_to(cr, cx - w, cy);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, std::max(1.5, width / 18.0));
  // The round join keeps the south tip in the picture. At 70 x 72 the tip's centre line is at y =
  // 69.1 with a stroke 3.9 wide: rounded it ends near 71.1, while a mitred point would reach about
  // 73.2 and be cut off.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Left open on purpose of shape: the filled north half already closes the top side.
  cairo_move_to(cr, cx - w, cy);
  cairo_line_to(cr, cx, cy + h);
  cairo_line_to(cr, cx + w, cy);
  cairo_stroke(cr);
  return canvas.mask();
}

// --- weather pictograms ---------------------------------------------------------------------------

enum class Sky { Clear, Clouds, Rain, Snow };

// `top` sets the height in units, though the middle puff rises 4 above it. With 34 the cloud spans
// 30 to 76 and sits alone near the middle; with 18 it ends at 60 and leaves room for rain or snow
// below.
void cloud(cairo_t* cr, double u, double top) {
  // Three puffs over a flat base, in a 100-unit square.
  const double base = top + 38;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 34 * u, (base - 12) * u, 16 * u, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 55 * u, (base - 20) * u, 22 * u, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 75 * u, (base - 11) * u, 14 * u, 0, 2 * M_PI);
  cairo_rectangle(cr, 20 * u, (base - 14) * u, 64 * u, 14 * u);
  // The shapes overlap and all run the same way round, so the winding rule merges them; even-odd
  // would punch holes where two of them meet.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
}

ArtMask weatherMask(Sky sky, int side) {
  MaskCanvas canvas(side, side, 2);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  const double u = side / 100.0;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (sky) {
    case Sky::Clear:
      cairo_arc(cr, 50 * u, 50 * u, 20 * u, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_set_line_width(cr, 6 * u);
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // Rays run from 29 to 42 units, and the round caps add 3 at each end, so they stay 6 clear
        // of the disc's edge at 20.
        cairo_move_to(cr, (50 + 29 * std::cos(a)) * u, (50 + 29 * std::sin(a)) * u);
        cairo_line_to(cr, (50 + 42 * std::cos(a)) * u, (50 + 42 * std::sin(a)) * u);
      }
      cairo_stroke(cr);
      break;
    case Sky::Clouds: cloud(cr, u, 34); break;
    case Sky::Rain:
      cloud(cr, u, 18);
      cairo_set_line_width(cr, 6 * u);
      for (double x : {36.0, 54.0, 72.0}) {
        // The drops begin at 66, or 63 with their caps, just under the cloud's lowest point at 60,
        // and slant 8 units to the left.
        cairo_move_to(cr, x * u, 66 * u);
        cairo_line_to(cr, (x - 8) * u, 88 * u);
      }
      cairo_stroke(cr);
      break;
    case Sky::Snow:
      cloud(cr, u, 18);
      for (auto [x, y] : {std::pair{34.0, 70.0}, {54.0, 82.0}, {74.0, 70.0}, {44.0, 92.0}, {64.0, 92.0}}) {
        // Starts each flake afresh; otherwise cairo_arc would draw a line from the previous flake,
        // and the fill would take in the area between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x * u, y * u, 5 * u, 0, 2 * M_PI);
      }
      cairo_fill(cr);
      break;
  }
  return canvas.mask();
}

const char* skyStem(Sky sky) {
  switch (sky) {
    case Sky::Clear: return "weatherClearSkyWhite";
    case Sky::Clouds: return "weatherCloudsWhite";
    case Sky::Rain: return "weatherCloudsRainWhite";
    case Sky::Snow: return "weatherCloudsSnowWhite";
  }
  return "";
}

struct Idiom {
  const char* suffix;
  int mapWidth, ring, compassW, compassH, weather;  // pixels, twice the points
};
// The map is half as high as it is wide, and the ring and weather pictures are square, so one
// number is enough for each of these.
constexpr Idiom kIdioms[] = {{"Ipad", 1024, 154, 70, 72, 70}, {"Iphone", 640, 80, 34, 36, 44}};

}  // namespace

std::vector<LandRing> readTopoJsonRings(const std::string& path, const std::string& object) {
  std::vector<LandRing> rings;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "bundlegen: cannot read %s (scripts/deps/worldatlas.sh unpacks it)\n", path.c_str());
    return rings;
  }
  // Parsing runs without exceptions: malformed text gives a discarded value, which the next test
  // turns into a log line and an empty result.
  nlohmann::json topo = nlohmann::json::parse(in, nullptr, false);
  if (topo.is_discarded() || !topo.contains("arcs") || !topo.contains("objects") || !topo["objects"].contains(object)) {
    std::fprintf(stderr, "bundlegen: %s is no TopoJSON with the object %s\n", path.c_str(), object.c_str());
    return rings;
  }
  // Identity values; the transform applies only to quantised files.
  double sx = 1, sy = 1, tx = 0, ty = 0;
  const bool quantised = topo.contains("transform");
  if (quantised) {
    sx = topo["transform"]["scale"][0], sy = topo["transform"]["scale"][1];
    tx = topo["transform"]["translate"][0], ty = topo["transform"]["translate"][1];
  }
  // Every arc in degrees: quantised arcs hold deltas from the previous point.
  std::vector<std::vector<std::pair<double, double>>> arcs;
  for (const auto& arc : topo["arcs"]) {
    std::vector<std::pair<double, double>> points;
    // The running sum starts again at zero for each arc, so its first point is absolute and the
    // rest are steps. With a scale of 0.01 and a translation of -180, x values 100 and 5 give -179
    // and then -178.95.
    double x = 0, y = 0;
    for (const auto& p : arc) {
      if (quantised) {
        x += p[0].get<double>(), y += p[1].get<double>();
        points.emplace_back(x * sx + tx, y * sy + ty);
      } else {
        points.emplace_back(p[0].get<double>(), p[1].get<double>());
      }
    }
    arcs.push_back(std::move(points));
  }
  auto addRing = [&](const nlohmann::json& indexes) {
    LandRing ring;
    for (const auto& index : indexes) {
      const long i = index.get<long>();
      const bool reversed = i < 0;
      // A negative index means the arc is walked backwards, and its complement is the position: -1
      // is arc 0 reversed, -3 is arc 2 reversed.
      const std::size_t a = static_cast<std::size_t>(reversed ? ~i : i);
      if (a >= arcs.size()) continue;
      // A copy, because the same arc may serve another ring in the other direction.
      auto points = arcs[a];
      if (reversed) std::reverse(points.begin(), points.end());
      // Each arc starts where the previous one ended.
      const std::size_t from = ring.points.empty() ? 0 : 1;
      // The shared joint is kept once: arcs of 4 and 3 points join to 6. The std::min keeps the
      // start within bounds when an arc is empty.
      ring.points.insert(ring.points.end(), points.begin() + std::min(from, points.size()), points.end());
    }
    rings.push_back(std::move(ring));
  };
  // A std::function because it calls itself for nested collections. Outer rings and holes go into
  // the same flat list, which is enough for the even-odd fill; geometry types other than these
  // three add nothing.
  std::function<void(const nlohmann::json&)> addGeometry = [&](const nlohmann::json& g) {
    const std::string type = g.value("type", "");
    if (type == "GeometryCollection") {
      for (const auto& member : g["geometries"]) addGeometry(member);
    } else if (type == "Polygon") {
      for (const auto& ring : g["arcs"]) addRing(ring);
    } else if (type == "MultiPolygon") {
      for (const auto& polygon : g["arcs"])
        for (const auto& ring : polygon) addRing(ring);
    }
  };
  addGeometry(topo["objects"][object]);
  return rings;
}

const std::vector<std::string>& locationArtNames() {
  // Built on first use and kept for the life of the program, so references handed out stay valid
  // even during exit.
  static const std::vector<std::string>& names = *[] {
    auto* list = new std::vector<std::string>;
    for (const Idiom& idiom : kIdioms) {
      const std::string s = idiom.suffix;
      list->push_back("catalogSatelliteMapLandscape" + s + ".png");
      list->push_back("hereAndNowButton" + s + ".png");
      list->push_back("hereAndNowButtonNightvision" + s + ".png");
      list->push_back("compassButton" + s + ".png");
      list->push_back("compassButtonNightvision" + s + ".png");
      for (Sky sky : {Sky::Clear, Sky::Clouds, Sky::Rain, Sky::Snow}) list->push_back(skyStem(sky) + s + ".png");
    }
    list->push_back("locationSettingsSeparatorIpad.png");
    list->push_back("locationGoToPortrait.png");
    return list;
  }();
  return names;
}

bool writeLocationArt(const std::string& landTopoJson, const std::string& bundle) {
  const std::vector<LandRing> land = readTopoJsonRings(landTopoJson, "land");
  // Tested before anything is drawn, so without land no file is written at all.
  if (land.empty()) return false;
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    if (writeBundleFile(bundle, name, bytes)) return true;
    std::fprintf(stderr, "bundlegen: cannot write %s\n", name.c_str());
    return false;
  };
  for (const Idiom& idiom : kIdioms) {
    const std::string s = idiom.suffix;
    // Drawn once per idiom and tinted twice, so the day and night pictures share exactly the same
    // shape.
    const ArtMask ring = ringMask(idiom.ring), compass = compassMask(idiom.compassW, idiom.compassH);
    bool ok =
        write("catalogSatelliteMapLandscape" + s + ".png", encodeMaskPng(worldMask(land, idiom.mapWidth))) &&
        write("hereAndNowButton" + s + ".png", encodePicturePng(locationColoured(ring, kLocationDay))) &&
        write("hereAndNowButtonNightvision" + s + ".png", encodePicturePng(locationColoured(ring, kLocationNight))) &&
        write("compassButton" + s + ".png", encodePicturePng(locationColoured(compass, kLocationDay))) &&
        write("compassButtonNightvision" + s + ".png", encodePicturePng(locationColoured(compass, kLocationNight)));
    // The && short-circuits: after a failure nothing more is drawn or written, but files already
    // written stay in the bundle.
    for (Sky sky : {Sky::Clear, Sky::Clouds, Sky::Rain, Sky::Snow})
      ok = ok && write(skyStem(sky) + s + ".png", encodeMaskPng(weatherMask(sky, idiom.weather)));
    if (!ok) return false;
  }
  return write("locationSettingsSeparatorIpad.png", encodeMaskPng(separatorMask())) &&
         write("locationGoToPortrait.png", encodeMaskPng(goPortraitMask()));
}

}  // namespace velmora::bundlegen
