// The space view's names in the running application, under the map overlay and the menus:
// no name stands on the legend's texts (the distance, the light time and the scale's name
// at the top right, the time at the top left), on the icons of the icon bar or on the
// scale slider, on the tablet and on the phone, walking the wheel from the first look out
// to the superclusters and back, at the distances where the neighbourhood's names were
// written on the legend, and over a seeded sweep of every scale's distances and directions.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "menus/IconContainer.h"
#include "menus/MapOverlay.h"
#include "menus/TimeAndDistanceOverlay.h"
#include "platform/ui/Window.h"
#include "projection/SpaceProjectionManager.h"
#include "spaceview/LocalGroupObjectManager.h"
#include "spaceview/MilkywayObjectManager.h"
#include "spaceview/NeighborhoodObjectManager.h"
#include "spaceview/SolarSystemObjectManager.h"
#include "spaceview/SpaceView.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SuperClusterObjectManager.h"
#include "support/PastFirstUseHelps.h"

namespace velmora::testing {
namespace {

struct Named {
  std::string what;
  ui::Rect box;  // the space view's points
};

class SpaceViewNamesOffTheOverlayTest : public AppFixture,
                                        public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
 protected:
  // The application on a screen, showing the space view at its first look.
  MainViewController& launchIntoSpace(ui::UserInterfaceIdiom idiom) {
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    markFirstUseHelpsSeen();
    MainViewController& c = launch();
    advance(0.5);
    EXPECT_TRUE(pressMenuIcon(c, MenuManager::kSpaceViewIconTag));
    advance(0.5);
    ui::Application::shared().layoutIfNeeded();
    return c;
  }

  // The names the view draws this frame: those of the scale's own scene, in sets not faded
  // out (the solar system's: its bodies').
  static std::vector<Named> drawnNames(SpaceView& v) {
    SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
    const double w = v.bounds().size.width, h = v.bounds().size.height;
    auto points = [&](const OGLTextDisplay::Box& b) {
      const double x0 = (b.x0 * camera.scaleX() + 1) / 2 * w, x1 = (b.x1 * camera.scaleX() + 1) / 2 * w;
      const double y0 = (1 - b.y1 * camera.scaleY()) / 2 * h, y1 = (1 - b.y0 * camera.scaleY()) / 2 * h;
      return ui::Rect(x0, y0, x1 - x0, y1 - y0);
    };
    std::vector<OGLTextsDisplayManager*> sets;
    auto& neighbourhood = static_cast<NeighborhoodObjectManager&>(*v.scene(SpaceView::kNeighborhood));
    auto& milkyWay = static_cast<MilkywayObjectManager&>(*v.scene(SpaceView::kMilkyway));
    auto& localGroup = static_cast<LocalGroupObjectManager&>(*v.scene(SpaceView::kLocalGroup));
    auto& superclusters = static_cast<SuperClusterObjectManager&>(*v.scene(SpaceView::kSuperCluster));
    switch (camera.viewMode()) {
      case 1:
        if (camera.cameraDistance() < NeighborhoodStarsManager::kFadeStart) sets = {&neighbourhood.labels()};
        break;
      case 2: sets = {&milkyWay.starLabels(), &milkyWay.deepSkyLabels()}; break;
      case 3: sets = {&localGroup.labels(), &localGroup.satelliteLabels()}; break;
      case 4: sets = {&superclusters.labels()}; break;
      default: break;
    }
    std::vector<Named> names;
    for (OGLTextsDisplayManager* set : sets) {
      if (set->textAlpha() <= 0.05f) continue;  // faded out
      for (const auto& label : set->labels())
        if (label->isShown()) names.push_back({label->labelName(), points(label->textBox())});
    }
    if (camera.viewMode() == 0) {
      SolarSystemObjectManager& solar = *v.solarSystemObjectManager();
      for (int b = 0; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
        SolarSystemBodyManager& body = *solar.managerOfBody(b);
        if (body.nameIsDrawable() && body.nameIsShown())
          names.push_back({"body " + std::to_string(b), points(body.nameBox())});
      }
    }
    return names;
  }

  // What the overlay and the menus draw over the view as they stand laid out: each text
  // of the legend where its label writes it, each icon of the bar on display, the slider.
  static std::vector<Named> overlays(MainViewController& c) {
    SpaceView& v = *c.spaceView();
    std::vector<Named> over;
    TimeAndDistanceOverlay& texts = *c.mapOverlay()->timeAndDistanceOverlay();
    for (ui::Label* label : {&texts.timeLabel(), &texts.distanceLabel()}) {
      if (label->text().empty() || label->isHidden()) continue;
      const ui::Rect f = label->frame();
      const ui::Size fit = label->sizeThatFits({f.size.width, 1000});
      const bool right = label->textAlignment() == graphics::TextAlignment::Right;
      // Lines of one label are centred up and down in its frame, aligned left or right.
      const ui::Rect drawn(right ? f.maxX() - fit.width : f.minX(), f.midY() - fit.height / 2, fit.width, fit.height);
      std::string text = label->text();
      for (char& ch : text)
        if (ch == '\n') ch = '/';
      over.push_back({"the text \"" + text + "\"", label->superview()->convertRectTo(drawn, &v)});
    }
    IconContainer& bar = c.menuManager()->menuContainer().iconContainer();
    if (!bar.iconsHidden())
      for (const auto& icon : bar.iconsSets()[bar.displayedSetIndex()])
        if (!icon->isHidden()) over.push_back({"an icon of the bar", bar.convertRectTo(icon->frame(), &v)});
    if (ui::View* slider = c.mapOverlay()->spaceViewSlider(); slider && !c.mapOverlay()->spaceSliderIsHidden())
      over.push_back({"the scale slider", slider->convertRectTo(slider->bounds(), &v)});
    return over;
  }

  // Lays the overlay out as the frame shows it and checks every drawn name against it;
  // the number of names checked.
  static int expectNamesOffTheOverlay(MainViewController& c, const std::string& where) {
    ui::Application::shared().layoutIfNeeded();
    const std::vector<Named> over = overlays(c);
    EXPECT_GE(over.size(), 3u) << where << ": the legend, the icons and the slider";
    int checked = 0;
    const ui::Rect screen = c.spaceView()->bounds();
    for (const Named& name : drawnNames(*c.spaceView())) {
      if (!name.box.intersects(screen)) continue;
      ++checked;
      for (const Named& o : over)
        EXPECT_FALSE(name.box.intersects(o.box))
            << where << ": the name \"" << name.what << "\" is written on " << o.what;
    }
    return checked;
  }

  // The camera in a scale, looking at its centre from `distance` (the scale's units).
  static void look(MainViewController& c, int mode, float distance, AltAz eye) {
    SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
    camera.setViewMode(mode);
    camera.setEyeView(eye);
    camera.setCameraTarget({{0, 0, 0}});
    camera.setCameraDistance(distance);
    c.spaceView()->dispatchFovChange();
    c.spaceView()->dispatchEyeViewChange();
    c.spaceView()->drawView();
  }
};

TEST_P(SpaceViewNamesOffTheOverlayTest, NoNameIsWrittenOnTheLegendTheIconsOrTheSlider) {
  const std::string device = GetParam() == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone";
  MainViewController& c = launchIntoSpace(GetParam());
  ASSERT_NE(c.spaceView(), nullptr);
  SpaceProjectionManager& camera = SpaceProjectionManager::sharedManager();
  auto& app = ui::Application::shared();
  const ui::Rect view = c.spaceView()->convertRectTo(c.spaceView()->bounds(), nullptr);
  const ui::Point middle{view.midX(), view.midY()};
  int checked = 0;

  // The wheel, a notch at a time, from the first look out to the superclusters and back;
  // past a scale's limit the camera flies to the next scale, every frame of it checked.
  auto notch = [&](double dy, const std::string& where) {
    app.scrollWheel(middle, 0, dy, clock->monotonic());
    advance(0.05);
    checked += expectNamesOffTheOverlay(c, where);
    for (int frame = 0; c.spaceView()->animationTimerIsRunning(); ++frame) {
      ASSERT_LT(frame, 200) << where << ": the flight to the next scale ends";
      advance(0.05);
      checked += expectNamesOffTheOverlay(c, where + ", flying");
    }
  };
  int out = 0;
  for (int past = 0; past < 10; ++out) {
    ASSERT_LT(out, 300) << "the wheel reaches the superclusters";
    notch(1, device + ", " + std::to_string(out + 1) + " notches out");  // towards the user: farther
    past += camera.viewMode() == 4;
  }
  // Back in to the first look's distance (2.24 AU).
  for (int n = 0; camera.viewMode() > 0 || camera.sunDistanceToCamera() > 3.6e-5f; ++n) {
    ASSERT_LT(n, 300) << "the wheel brings the camera back to the solar system";
    notch(-1, device + ", " + std::to_string(n + 1) + " notches back in");
  }

  // Where the neighbourhood's names were written on the legend: 74.78 and 129.22
  // light-years from the Sun (5 a unit), looking in from every side.
  for (float lightYears : {74.78f, 129.22f})
    for (int k = 0; k < 24; ++k) {
      const AltAz eye{-0.4636f, float(k) * 0.2618f};
      look(c, 1, lightYears / 5, eye);
      checked += expectNamesOffTheOverlay(
          c, device + ", " + std::to_string(lightYears) + " ly, azimuth " + std::to_string(eye.az));
    }

  // Every scale at seeded distances and directions.
  std::mt19937 random(124);
  const struct {
    int mode;
    float nearest, farthest;  // the scale's units
  } scales[] = {{0, 1, 40}, {1, 5, 130}, {2, 0.1f, 4}, {3, 0.3f, 4}, {4, 0.4f, 5}};
  for (const auto& s : scales)
    for (int k = 0; k < 30; ++k) {
      const float distance =
          s.nearest * std::pow(s.farthest / s.nearest, std::uniform_real_distribution<float>()(random));
      const AltAz eye{std::uniform_real_distribution<float>(-1.5f, 1.5f)(random),
                      std::uniform_real_distribution<float>(0, 6.283f)(random)};
      look(c, s.mode, distance, eye);
      checked +=
          expectNamesOffTheOverlay(c, device + ", scale " + std::to_string(s.mode) + " at " + std::to_string(distance) +
                                          ", eye " + std::to_string(eye.alt) + ", " + std::to_string(eye.az));
    }
  EXPECT_GT(checked, 2000) << "names on the screen";
}

INSTANTIATE_TEST_SUITE_P(Screens, SpaceViewNamesOffTheOverlayTest,
                         ::testing::Values(ui::UserInterfaceIdiom::Pad, ui::UserInterfaceIdiom::Phone),
                         [](const auto& info) {
                           return info.param == ui::UserInterfaceIdiom::Pad ? "Tablet" : "Phone";
                         });

}  // namespace
}  // namespace velmora::testing
