#include "menus/SpaceViewSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "menus/MenuAppearanceProxy.h"
#include "menus/OverlayTexts.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

constexpr float kBottomDistance = 5e-6f;  // light years at the bottom of the slider
constexpr float kTopReach = 7.9e8f;       // Dt of the mapping: the top is 7.9e7 light years
constexpr int kGraduations = 50;
constexpr double kLabelSpread = 0.001;  // squared height fraction over which a stop's name fades
constexpr double kNameHeight = 20;      // points of a stop's name

}  // namespace

std::string SpaceViewSlider::defaultStopsFile() { return Paths::bundleResource("spaceSliderDistancesDescriptors.xml"); }

SpaceViewSlider::SpaceViewSlider(ui::Rect frame, const std::string& stopsFile) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  nightVision_ = SettingsManager::sharedManager().boolForKey(kNightVision);
  stops_ = readStops(stopsFile);
  const double H = bounds().size.height;
  for (const Stop& stop : stops_) {
    const DistanceText d = distanceString(stop.distance);
    auto label =
        std::make_shared<ui::Label>(ui::Rect(-200, H * (1 - sliderFromDistance(stop.distance)), 200, kNameHeight));
    label->setBackgroundColor(std::nullopt);
    label->setOpaque(false);
    label->setTextColor(nightVision_ ? graphics::Color::red_() : graphics::Color::whiteColor());
    label->setHighlightedTextColor(nightVision_ ? graphics::Color::red_() : graphics::Color::gray());
    label->setFont(graphics::Font::italicSystemFont(13));
    label->setTextAlignment(graphics::TextAlignment::Right);
    label->setAlpha(0);
    label->setAutoresizingMask(ui::kFlexibleTopMargin | ui::kFlexibleBottomMargin);
    label->setText(d.numericalValue + " " + d.unit + " (" + localized(stop.name) + ")");
    labels_.push_back(label.get());
    addSubview(label);
  }
}

// A stop without a positive distance would stand off the slider or nowhere at all; one
// bad stop makes the whole file suspect, so none is shown.
std::vector<SpaceViewSlider::Stop> SpaceViewSlider::readStops(const std::string& path) {
  if (path.empty()) {
    logLine("SpaceViewSlider: no scale stops file in the bundle");
    return {};
  }
  Result<Value> file = readPropertyListFile(path);
  if (!file) return {};
  if (!file->isArray()) {
    logLine("SpaceViewSlider: %s is not an array of stops; no stops shown", path.c_str());
    return {};
  }
  std::vector<Stop> stops;
  for (const Value& entry : file->array()) {
    const Value& distance = entry["distance"];
    const double d = distance.toDouble(NAN);
    // A float holds the distance: one beyond its range would become infinite.
    if (!distance.isNumber() || !std::isfinite(d) || d <= 0 || d > std::numeric_limits<float>::max() || float(d) <= 0) {
      logLine("SpaceViewSlider: %s has a stop without a positive distance; no stops shown", path.c_str());
      return {};
    }
    stops.push_back({float(d), entry["name"].isString() ? entry["name"].string() : std::string()});
  }
  return stops;
}

// Each step up the slider multiplies the number of decades: p = ln L / ln Lmax with L
// the decades above 5e-7 light years.
float SpaceViewSlider::sliderFromDistance(float x) {
  if (double(x) <= 6e-7) return 0;
  const float L = (std::log(10 * x) - std::log(kBottomDistance)) / std::log(10.0f);
  const float Lmax = std::log(kTopReach / kBottomDistance) / std::log(10.0f);
  const float p = std::log(L) / std::log(Lmax);
  return p < 0 ? 0 : p;
}

float SpaceViewSlider::distanceFromSlider(float p) {
  const float x =
      std::exp(std::pow(std::log(10.0f), 1 - p) * std::pow(std::log(kTopReach) - std::log(kBottomDistance), p));
  return float(double(x) * 5e-6 / 10);
}

void SpaceViewSlider::setTopReserve(double points) {
  if (points == topReserve_) return;
  topReserve_ = points;
  setNeedsLayout();
}

// Names are 20 points high: each stands at its stop's height, pushed down past the
// reserve and the names above it, then, where the slider's foot is reached, pushed back
// up; only a slider too short for all of them lets them meet.
void SpaceViewSlider::layoutSubviews() {
  const double H = bounds().size.height;
  std::vector<std::size_t> order(labels_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto natural = [&](std::size_t i) { return H * (1 - sliderFromDistance(stops_[i].distance)); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return natural(a) < natural(b); });
  std::vector<double> y(labels_.size());
  double next = topReserve_;
  for (std::size_t i : order) {
    y[i] = std::max(natural(i), next);
    next = y[i] + kNameHeight;
  }
  double floor = H;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    y[*it] = std::max(0.0, std::min(y[*it], floor - kNameHeight));
    floor = y[*it];
  }
  for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i]->setFrame(ui::Rect(-200, y[i], 200, kNameHeight));
}

void SpaceViewSlider::drawRect(graphics::Context& context, const ui::Rect& rect) {
  const double W = rect.size.width, H = rect.size.height;
  context.setStrokeColor(MenuAppearanceProxy::proxy().baseColor());
  context.beginPath();
  for (int i = 0; i < kGraduations; ++i) {
    const double f = double(i) / kGraduations;
    double length = 15;
    if (fingerIsPressed_) length += 35 * std::exp(-(f - fingerPos_) * (f - fingerPos_) / kLabelSpread);
    context.moveTo({W - length, H * f});
    context.lineTo({W, H * f});
  }
  context.strokePath();
}

void SpaceViewSlider::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  fingerIsPressed_ = true;
  processUserTouch(*touches.front());
}

void SpaceViewSlider::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  touchesBegan(touches, event);
}

void SpaceViewSlider::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  fingerIsPressed_ = false;
  processUserTouch(*touches.front());
  NotificationCenter::defaultCenter().post(
      kGotoDistanceOnSpaceviewRequest, this,
      Value(Value::Dictionary{{kTargetDistanceKey, double(distanceFromSlider(1 - fingerPos_))}}));
}

// The system took the finger: the graduations and names go back to rest and the camera
// stays where it is (no distance was chosen).
void SpaceViewSlider::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  fingerIsPressed_ = false;
  setDistancesLabelsAlpha();
  setNeedsDisplay();
}

void SpaceViewSlider::processUserTouch(const ui::Touch& touch) {
  const double H = bounds().size.height;
  fingerPos_ = H > 0 ? float(touch.locationInView(this).y / H) : 0;
  setDistancesLabelsAlpha();
  setNeedsDisplay();
}

void SpaceViewSlider::setDistancesLabelsAlpha() {
  const double H = bounds().size.height;
  for (ui::Label* label : labels_) {
    if (!fingerIsPressed_ || H <= 0) {
      label->setAlpha(0);
      continue;
    }
    const double d = label->frame().origin.y / H - fingerPos_;
    label->setAlpha(std::exp(-d * d / kLabelSpread));
  }
}

}  // namespace velmora
