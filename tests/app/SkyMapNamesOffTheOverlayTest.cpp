// The sky map's names in the running application, under the map overlay and the menus:
// no name stands on the compass in the top right corner, on the icons of the icon bar or
// on the time slider while it is open, on the tablet and on the phone. Round Scorpius
// from Sydney at the first field ("Tucana" touched the compass) and each wheel notch in
// and out, with the time slider open, after a visit to the space view (a new sky view),
// and over a seeded sweep of places and fields. The names as the map last drew them keep
// off what comes over it afterwards without a frame of the map's own (the icon bar back
// in view, its sets turned, a story's icons): round the meteor radiants of mid-December
// at Paris, and in the Orion story from the couch. A star's page open over the map keeps
// the names off it as it opens, grows and closes. The cardinal letters of the horizon
// keep off all of it too. A headless start draws the map once, its names already off
// what stands over it once the overlay and the menus are laid out.
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/LaunchOptions.h"
#include "catalogues/CatalogPlace.h"
#include "menus/CompassIconView.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/MapOverlay.h"
#include "menus/MenuContainer.h"
#include "menus/TargetButton.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeSliderContainer.h"
#include "platform/foundation/Paths.h"
#include "platform/host/Host.h"
#include "platform/ui/Window.h"
#include "projection/ProjectionManager.h"
#include "reader/BookReader.h"
#include "services/GeolocationManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/CardinalsRenderer.h"
#include "skymap/ConstellationsTextRenderer.h"
#include "skymap/DeepSkySpecialNamesRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/LabelPlacement.h"
#include "skymap/MeteorsRenderer.h"
#include "skymap/Skyview.h"
#include "skymap/SkyviewLayers.h"
#include "skymap/SolarSystemTextRenderer.h"
#include "skymap/ZoneNamesTextRenderer.h"
#include "support/PastFirstUseHelps.h"

namespace velmora::testing {
namespace {

struct NameOnTheMap {
  std::string what;
  ui::Rect box;  // the sky view's points
  // A round drawing (the compass's ring, an icon's glow): the disc in `box`, which is what
  // covers the map, not the square round it.
  bool round = false;
  bool meets(const ui::Rect& r) const {
    if (!round) return box.intersects(r);
    const double cx = box.midX(), cy = box.midY(), radius = box.width() / 2;
    const double dx = std::max({r.minX() - cx, 0.0, cx - r.maxX()}), dy = std::max({r.minY() - cy, 0.0, cy - r.maxY()});
    return std::hypot(dx, dy) < radius;
  }
};

class SkyMapNamesOffTheOverlayTest : public AppFixture, public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
 protected:
  // The application on a screen at Sydney on 2026-07-15 11:30 UTC, the map turned to
  // Scorpius (--look-at 262,-20) at the first field.
  MainViewController& launchAtSydney(ui::UserInterfaceIdiom idiom) {
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    markFirstUseHelpsSeen();
    MainViewController& c = launch();
    GeolocationManager::sharedManager().takeLocationFix({-33.87, 151.21, "Australia/Sydney"});
    TimeManager::sharedManager().setDate(TimeManager::dateShowingInstant(805807800.0));  // 2026-07-15 11:30 UTC
    lookAt(262, -20);
    return c;
  }

  void lookAt(double raDeg, double deDeg) {
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, lookAtMapSearch({raDeg, deDeg}));
    advance(1);
  }

  // The application at Paris on 2026-12-13 23:00 UTC, the map turned to the Unicorn
  // (--look-at 70,5), the radiants of the Monocerotids and the sigma-Hydrids by the icon
  // bar.
  MainViewController& launchAtParisInDecember(ui::UserInterfaceIdiom idiom) {
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    markFirstUseHelpsSeen();
    MainViewController& c = launch();
    GeolocationManager::sharedManager().takeLocationFix({48.85, 2.35, "Europe/Paris"});
    TimeManager::sharedManager().setDate(TimeManager::dateShowingInstant(818895600.0));  // 2026-12-13 23:00 UTC
    lookAt(70, 5);
    return c;
  }

  // The names the map wrote in its last frame: the stars', the deep-sky objects', the
  // large regions', the constellations', the meteor radiants' and the tags of the Sun, the
  // Moon and the planets; and the cardinal letters it drew.
  static std::vector<NameOnTheMap> drawnNames(Skyview& v) {
    const double w = v.bounds().size.width, h = v.bounds().size.height;
    auto points = [&](const LabelPlacement::Box& b) {
      return ui::Rect(b.x0 + w / 2, h / 2 - b.y1, b.x1 - b.x0, b.y1 - b.y0);
    };
    std::vector<NameOnTheMap> names;
    for (int slot : {kStarsTextRenderer, kGlobularClusterTextRenderer, kGalaxyTextRenderer, kNebulaTextRenderer,
                     kOpenClusterTextRenderer, kOtherDeepSkyTextRenderer, kPlanetaryNebulaTextRenderer,
                     kGalaxiesClustersTextRenderer})
      if (auto* kind = dynamic_cast<ZoneNamesTextRenderer*>(v.renderer(slot)); kind && kind->drawnAlpha() > 0)
        for (const LabelPlacement::Box& b : kind->labelBoxes()) names.push_back({kind->member().name, points(b)});
    if (auto* constellations = dynamic_cast<ConstellationsTextRenderer*>(v.renderer(kConstellationsTextRenderer)))
      for (const std::vector<LabelPlacement::Box>& boxes : constellations->nameBoxes())
        for (const LabelPlacement::Box& b : boxes) names.push_back({"a constellation's name", points(b)});
    std::vector<LabelPlacement::Box> boxes;
    auto text = [&](const std::string& what, const DynamicText& t) {
      if (!t.isShown() || t.leftOut()) return;
      t.footprint(boxes);
      for (const LabelPlacement::Box& b : boxes) names.push_back({what, points(b)});
    };
    if (auto* planets = dynamic_cast<SolarSystemTextRenderer*>(v.renderer(kSolarSystemTextRenderer)))
      for (BodyLabel& l : planets->labels().labels())
        if (l.hasPlace && l.onScreenSide) text("the tag of body " + std::to_string(l.bodyIndex), *l.label);
    if (auto* regions = dynamic_cast<DeepSkySpecialNamesRenderer*>(v.renderer(kDeepSkySpecialNamesRenderer)))
      for (int i = 0; i < DeepSkySpecialNamesRenderer::kNbSpecialNames; ++i)
        text(DeepSkySpecialNamesRenderer::kSpecialNames[i].key, regions->label(i));
    // The cardinal letters of the horizon stand in the same layout.
    if (auto* cardinals = dynamic_cast<CardinalsRenderer*>(v.renderer(kCardinalsRenderer)))
      for (int i = 0; i < CardinalsRenderer::kNbCardinals; ++i)
        if (cardinals->letterShown(i))
          names.push_back({CardinalsRenderer::kCardinals[std::size_t(i)].imageName, points(cardinals->letterBox(i))});
    if (auto* meteors = dynamic_cast<MeteorsRenderer*>(v.renderer(kMeteorsRenderer)))
      for (const auto& radiant : meteors->meteorRenderers())
        if (radiant->patchIsDrawn() || radiant->meteorLabel().isShown())
          text("the name of meteor shower " + std::to_string(radiant->showerIndex()), radiant->meteorLabel());
    return names;
  }

  // What the overlay and the menus draw over the map as they stand laid out: the compass's
  // ring (half its stroke past the disc it holds), each icon of the bar on display (its glow), the time slider while it
  // is open, an open story's icons and OK buttons, the open panel.
  static std::vector<NameOnTheMap> overlays(MainViewController& c) {
    Skyview& v = *c.skyview();
    std::vector<NameOnTheMap> over;
    TimeAndCoordinatesOverlay& texts = *c.mapOverlay()->timeAndCoordinatesOverlay();
    const CompassIconView& compass = texts.compassIconView();
    over.push_back({"the compass", compass.convertRectTo(compass.drawnDisc().insetBy(-0.5, -0.5), &v), true});
    IconContainer& bar = c.menuManager()->menuContainer().iconContainer();
    if (!bar.iconsHidden())
      for (const auto& icon : bar.iconsSets()[bar.displayedSetIndex()])
        if (!icon->isHidden()) over.push_back({"an icon of the bar", icon->convertRectTo(icon->drawnDisc(), &v), true});
    TimeSliderContainer& slider = c.menuManager()->menuContainer().timeSliderContainer();
    if (!slider.isHidden()) over.push_back({"the time slider", slider.convertRectTo(slider.bounds(), &v)});
    // The menus' panel while a menu is open in it: an object's page a tap on the map opened.
    MenuContainer& menus = c.menuManager()->menuContainer();
    if (menus.menu()) over.push_back({"the open panel", menus.convertRectTo(menus.menuZone().frame(), &v)});
    if (BookReader* reader = BookReader::shown()) {
      IconContainer& icons = reader->iconContainer();
      if (!icons.iconsHidden())
        for (const auto& icon : icons.iconsSets()[icons.displayedSetIndex()])
          if (!icon->isHidden()) over.push_back({"an icon of the story", icons.convertRectTo(icon->frame(), &v)});
      for (const TargetButton* button : {&reader->leftOkButton(), &reader->rightOkButton()})
        if (!button->isHidden())
          over.push_back({"an OK button of the story", button->convertRectTo(button->bounds(), &v)});
    }
    return over;
  }

  // Draws a frame with the overlay laid out as the window shows it and checks every name
  // against it; the number of names on the screen. Without a frame drawn here, the names
  // as the map last drew them, once the screen is laid out as at the end of each turn of
  // the window's loop.
  enum class Frame { Drawn, AsLastDrawn };
  static int expectNamesOffTheOverlay(MainViewController& c, const std::string& where, Frame frame = Frame::Drawn) {
    ui::Application::shared().layoutIfNeeded();
    if (frame == Frame::Drawn) c.skyview()->drawView();
    const std::vector<NameOnTheMap> over = overlays(c);
    EXPECT_GE(over.size(), 2u) << where << ": the compass and the icons";
    int checked = 0;
    const ui::Rect screen = c.skyview()->bounds();
    for (const NameOnTheMap& name : drawnNames(*c.skyview())) {
      if (!name.box.intersects(screen)) continue;
      ++checked;
      for (const NameOnTheMap& o : over)
        EXPECT_FALSE(o.meets(name.box)) << where << ": " << name.what << " at (" << int(name.box.x()) << ", "
                                        << int(name.box.y()) << ") is written on " << o.what;
    }
    return checked;
  }

  // A headless start on the screen of the case, its launch then leaving a turn of the map to
  // `lookAt` (J2000 degrees) to the loop as the program's does: the map is drawn and read
  // back once before the screenshot, turned to the point, its names off the overlay and
  // the menus as they stand laid out, which ask no frame again.
  void expectHeadlessStartDrawnOnce(std::optional<LaunchOptions::SkyPoint> lookAt) {
    const std::string device = std::string(GetParam() == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone") +
                               (lookAt ? ", a start turned to a point" : ", a start");
    markFirstUseHelpsSeen();
    host::HostOptions options;
    options.headless = true;
    options.idiom = GetParam();
    options.screenshot = home.file("start.png");
    MainViewController* c = nullptr;
    ASSERT_EQ(host::runHeadless(options,
                                [&] {
                                  c = &launch();
                                  if (lookAt)
                                    RunLoop::main().post([point = *lookAt] {
                                      NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr,
                                                                               lookAtMapSearch(point));
                                    });
                                }),
              0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->skyview(), nullptr);
    EXPECT_EQ(c->skyview()->frameCount(), 1u) << device << ": frames drawn before the screenshot";
    if (lookAt) {
      // The map's date moves the point by precession only.
      const RaDec eye = ProjectionManager::sharedManager().eyeViewEq();
      const double ra = lookAt->rightAscension * M_PI / 180, de = lookAt->declination * M_PI / 180;
      const double cosApart = std::sin(eye.de) * std::sin(de) + std::cos(eye.de) * std::cos(de) * std::cos(eye.ra - ra);
      EXPECT_GT(cosApart, std::cos(M_PI / 180)) << device << ": the map is not turned to the point asked for";
      // The ring round the point stands in that frame as it stays: nothing was on the
      // screen to fade it in from.
      auto* ring = dynamic_cast<FinderTargetRenderer*>(c->skyview()->renderer(kFinderTargetRenderer));
      ASSERT_NE(ring, nullptr);
      EXPECT_GT(ring->colorA().value(), 0.0f) << device << ": the ring round the point is not in the first frame";
    }
    // Laid out again as the window's next turn would, the overlay asks no other frame: the
    // one drawn already kept off it.
    EXPECT_GT(expectNamesOffTheOverlay(*c, device + ", the first frame", Frame::AsLastDrawn), 10)
        << "names on the screen";
    EXPECT_EQ(c->skyview()->frameCount(), 1u) << device << ": the overlay asked the first frame again";
    // What the start set going on the clock runs within the second the run gives it once
    // its own frames keep the loop busy: the marks of the point faded in step by step,
    // each step a frame of the map before the screenshot. Nothing of it asks a frame.
    advance(1);
    EXPECT_EQ(c->skyview()->frameCount(), 1u) << device << ": frames drawn by what the start set going";
  }
};

TEST_P(SkyMapNamesOffTheOverlayTest, NoNameIsWrittenOnTheCompassTheIconsOrTheTimeSlider) {
  const std::string device = GetParam() == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone";
  MainViewController& c = launchAtSydney(GetParam());
  ASSERT_NE(c.skyview(), nullptr);
  auto& app = ui::Application::shared();
  const ui::Rect view = c.skyview()->convertRectTo(c.skyview()->bounds(), nullptr);
  const ui::Point middle{view.midX(), view.midY()};
  int checked = expectNamesOffTheOverlay(c, device + ", Sydney, Scorpius at the first field");

  // The wheel, a notch at a time, seven in and back out past the first field.
  for (int notch = 1; notch <= 14; ++notch) {
    app.scrollWheel(middle, 0, notch <= 7 ? -1 : 1, clock->monotonic());
    advance(0.1);
    checked += expectNamesOffTheOverlay(c, device + ", wheel notch " + std::to_string(notch));
  }

  // The time slider open in the icon bar's place.
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider, nullptr);
  advance(0.5);
  ASSERT_FALSE(c.menuManager()->menuContainer().timeSliderContainer().isHidden()) << "the time slider opens";
  checked += expectNamesOffTheOverlay(c, device + ", the time slider open");
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed, nullptr);
  advance(0.5);

  // A new sky view after the space view keeps off them as well.
  ASSERT_TRUE(pressMenuIcon(c, MenuManager::kSpaceViewIconTag));
  advance(0.5);
  ASSERT_TRUE(pressMenuIcon(c, MenuManager::kSkyViewIconTag));
  advance(0.5);
  ASSERT_NE(c.skyview(), nullptr);
  lookAt(262, -20);
  checked += expectNamesOffTheOverlay(c, device + ", back from the space view");

  // Seeded places and fields.
  std::mt19937 random(20260715);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int k = 0; k < 24; ++k) {
    const double ra = 360 * unit(random), de = std::asin(2 * unit(random) - 1) * 180 / M_PI;
    const double fov = std::exp(std::log(5.0) + unit(random) * (std::log(90.0) - std::log(5.0)));
    ProjectionManager::sharedManager().setFov(float(fov * M_PI / 180));
    lookAt(ra, de);
    checked += expectNamesOffTheOverlay(c, device + ", --look-at " + std::to_string(ra) + "," + std::to_string(de) +
                                               " at " + std::to_string(fov) + " degrees");
  }
  EXPECT_GT(checked, 1000) << "names on the screen";
}

// Names laid out while nothing stood over the map, or before the overlay's last layout,
// stay under what comes over it when the map is not asked for a frame: the sigma-Hydrids'
// name sat under the location icon after a turn of the icon bar.
TEST_P(SkyMapNamesOffTheOverlayTest, TheNamesAsLastDrawnKeepOffWhatComesOverTheMapAfterwards) {
  const std::string device = GetParam() == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone";
  MainViewController& c = launchAtParisInDecember(GetParam());
  ASSERT_NE(c.skyview(), nullptr);
  IconContainer& bar = c.menuManager()->menuContainer().iconContainer();
  ASSERT_GE(bar.iconsSets().size(), 2u);
  int checked = expectNamesOffTheOverlay(c, device + ", Paris, the Unicorn", Frame::AsLastDrawn);

  // The bar slides out, the map draws a frame meanwhile (it moved, the clock ticked), the
  // bar comes back.
  bar.hideIcons(true);
  advance(0.5);
  ui::Application::shared().layoutIfNeeded();
  c.skyview()->drawView();
  bar.showIcons(true);
  advance(0.5);
  checked += expectNamesOffTheOverlay(c, device + ", the icon bar back in view", Frame::AsLastDrawn);

  // Each set of the bar in turn, as a swipe brings it.
  for (std::size_t k = 0; k < bar.iconsSets().size(); ++k) {
    ui::WheelInput wheel;
    wheel.dy = 1;
    bar.scrollWheel(wheel);
    advance(0.5);
    checked += expectNamesOffTheOverlay(
        c, device + ", the icon bar turned to set " + std::to_string(bar.displayedSetIndex()), Frame::AsLastDrawn);
  }
  EXPECT_GT(checked, 30) << "names on the screen";
}

// The Orion story from the couch writes its texts and turns the map under its own icons
// (back, pause, skip) at the left: "Regulus" and "Algieba" ran under them.
TEST_P(SkyMapNamesOffTheOverlayTest, NoNameIsWrittenUnderTheStorysIcons) {
  const std::string device = GetParam() == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone";
  ui::Screen::main().configure(GetParam(), ui::InterfaceOrientation::LandscapeRight, 1);
  markFirstUseHelpsSeen();
  MainViewController& c = launch();
  const std::string folder = Paths::bundle() + "/velmoraSampleStories/com.velmora.stories.orion";
  NotificationCenter::defaultCenter().post(SHOW_BOOK_READER, nullptr, Value(Value::Dictionary{{"bookFolder", folder}}));
  BookReader* reader = BookReader::shown();
  ASSERT_NE(reader, nullptr) << folder;
  ASSERT_NE(reader->bookReaderModeView(), nullptr);
  reader->bookReaderModeView()->couchModeButtonPressed();
  reader->bookReaderModeView()->playButtonPressed();
  int checked = 0;
  for (int second = 1; second <= 20; ++second) {
    advance(1);
    ASSERT_NE(c.skyview(), nullptr);
    checked += expectNamesOffTheOverlay(
        c, device + ", the Orion story from the couch at " + std::to_string(second) + " s", Frame::AsLastDrawn);
  }
  EXPECT_TRUE(reader->isPlaying());
  EXPECT_GT(checked, 100) << "names on the screen";
}

// A tap on a star opens its page in the menus' panel over the left of the map: names ran
// under it and into its edge. They keep off it as it opens and as it grows, and come back
// where it stood once Esc has closed it, without a frame of the map's own asked for.
TEST_P(SkyMapNamesOffTheOverlayTest, NoNameIsWrittenUnderTheOpenObjectPanel) {
  const std::string device = GetParam() == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone";
  MainViewController& c = launchAtSydney(GetParam());
  ASSERT_NE(c.skyview(), nullptr);
  ProjectionManager::sharedManager().setFov(float((GetParam() == ui::UserInterfaceIdiom::Pad ? 60 : 45) * M_PI / 180));
  lookAt(262, -20);
  MenuContainer& menus = c.menuManager()->menuContainer();
  auto& app = ui::Application::shared();
  // A tap on Antares (J2000 16h29m24s -26 26'), where the map draws it.
  const RaDec antares = CatalogPlace::shared().toDate(247.352 * M_PI / 180, -26.432 * M_PI / 180);
  const vecteur3d<float> flat = ProjectionManager::sharedManager().flatVectorFromEquatorialVec(
      {{float(std::cos(antares.de) * std::cos(antares.ra)), float(std::cos(antares.de) * std::sin(antares.ra)),
        float(std::sin(antares.de))}});
  const ui::Rect bounds = c.skyview()->bounds();
  const ui::Point at =
      c.skyview()->convertPointTo({bounds.size.width / 2 + flat.v[0], bounds.size.height / 2 - flat.v[1]}, nullptr);
  app.sendTouches({{1, ui::TouchPhase::Began, at}}, clock->monotonic());
  advance(0.2);
  app.sendTouches({{1, ui::TouchPhase::Ended, at}}, clock->monotonic());
  advance(0.5);
  ASSERT_NE(menus.menu(), nullptr) << "the tap opened no page";
  const ui::Rect opened = menus.convertRectTo(menus.menuZone().frame(), c.skyview());
  ASSERT_TRUE(opened.intersects(c.skyview()->bounds())) << "the panel stands over the map";
  int checked = expectNamesOffTheOverlay(c, device + ", the star's page open", Frame::AsLastDrawn);

  // The panel grows, as a drag of its handle asks.
  ASSERT_NE(menus.menu()->dynamicBehavior(), nullptr);
  const bool landscape = ui::mainScreenIsLandscape();
  const float grown = float((landscape ? opened.size.width : opened.size.height) * 1.4);
  menus.dynamicBehaviorAnimateToSize(*menus.menu()->dynamicBehavior(), grown);
  advance(0.5);
  checked += expectNamesOffTheOverlay(c, device + ", the panel grown", Frame::AsLastDrawn);

  // Esc closes it: the map is named where it stood.
  ASSERT_TRUE(app.goBack());
  advance(0.5);
  ASSERT_EQ(menus.menu(), nullptr) << "Esc closed the page";
  checked += expectNamesOffTheOverlay(c, device + ", the page closed", Frame::AsLastDrawn);
  int underThePanel = 0;
  for (const NameOnTheMap& name : drawnNames(*c.skyview())) underThePanel += name.box.intersects(opened);
  EXPECT_GT(underThePanel, 0) << device << ": no name where the panel stood once it closed";
  EXPECT_GT(checked, 30) << "names on the screen";
}

// A headless start draws the map and reads it back once before its screenshot, the names of
// that one frame off the overlay and the menus as they stand laid out: it drew three (as
// what covers the map was handed to it, at its first layout, and again once the overlay's
// layout had moved the icons the names had kept off), and a start turned to a point of the
// sky (--look-at, which the launch leaves to the loop) two more.
TEST_P(SkyMapNamesOffTheOverlayTest, AHeadlessStartDrawsOneFrameWithItsNamesOffTheOverlay) {
  expectHeadlessStartDrawnOnce(std::nullopt);
}

TEST_P(SkyMapNamesOffTheOverlayTest, AHeadlessStartTurnedToAPointDrawsOneFrameWithItsNamesOffTheOverlay) {
  expectHeadlessStartDrawnOnce(LaunchOptions::SkyPoint{152, 12});  // Leo, high over Paris
}

INSTANTIATE_TEST_SUITE_P(Screens, SkyMapNamesOffTheOverlayTest,
                         ::testing::Values(ui::UserInterfaceIdiom::Pad, ui::UserInterfaceIdiom::Phone),
                         [](const auto& info) {
                           return info.param == ui::UserInterfaceIdiom::Pad ? "Tablet" : "Phone";
                         });

}  // namespace
}  // namespace velmora::testing
