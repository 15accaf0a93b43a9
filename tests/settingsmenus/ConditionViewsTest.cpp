// The weather row, the sky-brightness chip and the sky-quality sentence, given the
// conditions of the present place as they come from a content server on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "InputsTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/PropertyList.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "settingsmenus/ObservingConditionViews.h"
#include "support/LoopbackHttpServer.h"

namespace velmora::testing {
namespace {

// A day of the forecast, at noon of 15 + i March 2026 (UTC).
Value forecastDay(int i, int rain, int snow, int clouds) {
  // At i = 4 the timestamp is 1773576000 + 4 * 86400 = 1773921600, noon UTC of Thursday 19 March.
  // Noon UTC is 13:00 in Paris, so the zone the fixture sets does not move a forecast to another
  // calendar day.
  return Value(
      Value::Dictionary{{"timestamp", 1773576000.0 + 86400.0 * i}, {"rain", rain}, {"snow", snow}, {"clouds", clouds}});
}

Value conditionsWith(Value::Array days, std::optional<double> bortle) {
  Value::Dictionary c{{"weather", Value(std::move(days))}};
  // Without a class the whole lightPollution entry is left out, not filled with zeros. The two
  // brightness figures are fixed, so the tests can expect one brightness text whatever the class.
  if (bortle)
    c.set("lightPollution", Value(Value::Dictionary{{"bortleScale", *bortle}, {"magarcsec", 21.13}, {"mcdm2", 0.6}}));
  return Value(std::move(c));
}

class ConditionViews : public InputsTest {
 protected:
  // The place is shared by the whole program: later tests find it near the default one.
  ~ConditionViews() override { GeolocationManager::sharedManager().updatePresentLocationFromMap(48.52f, 2.2f); }
  ConditionViews() {
    // The handler runs on a thread of the server while the test runs on its own, so it takes the
    // body through answerBody() and its lock, not from body_ directly.
    server_.server().Get("/velmoraObservationConditions.php",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           Value::Dictionary answer = answerBody().dictionary();
                           // The answer carries the coordinates of the request itself, so one
                           // served body will do for whatever place a test moves to.
                           answer.set("Latitude", std::atof(req.get_param_value("latitude").c_str()));
                           answer.set("Longitude", std::atof(req.get_param_value("longitude").c_str()));
                           res.set_content(writeXmlPropertyList(Value(std::move(answer))).value(), "application/xml");
                         });
    // Moving the place also asks for nearby towns; a 404 settles that request without any towns to
    // serve.
    server_.server().Get("/cities.php", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.start();
    // The base constructor has already run and pointed this variable at a refusing port, so this
    // setting replaces that one. The base destructor unsets it.
    setenv("VELMORA_CONTENT_SERVER", server_.base().c_str(), 1);
  }
  void serve(Value body) {
    std::lock_guard<std::mutex> lock(mutex_);
    body_ = std::move(body);
  }
  Value answerBody() {
    // The body is returned by value while the lock is held, so the handler can build its answer
    // without holding up serve().
    std::lock_guard<std::mutex> lock(mutex_);
    return body_;
  }
  // The place moves on the map; its conditions come from the server.
  Value conditionsOfAPlace(Value served, float lat, float lon) {
    // The body has to be in place before the move below, which is what sets off the request.
    serve(std::move(served));
    GeolocationManager& place = GeolocationManager::sharedManager();
    place.updatePresentLocationFromMap(lat, lon);
    // The answer arrives through the main run loop, so the loop has to turn while waiting. A
    // missed wait is recorded as a failure but does not stop the test: the caller then gets a
    // value that is not a dictionary.
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return place.presentLocation()["ObservationConditions"].isDictionary(); }, 20.0));
    return place.presentLocation()["ObservationConditions"];
  }

  LoopbackHttpServer server_;
  std::mutex mutex_;
  Value body_;
};

TEST_F(ConditionViews, WeatherRowShowsFiveServedDaysAndLeavesOtherCounts) {
  // The weekday abbreviations expected below are English, so the language is set before the row
  // formats any date.
  setenv("LANG", "en_US.UTF-8", 1);
  MenuWeatherView row;
  EXPECT_EQ(row.standardSize(), (ui::Size{5 * 35 + 20, 35 + 20}));
  // The days overlap on purpose to show which flag wins: rain over snow and clouds (day 0), snow
  // over clouds (day 1), then clouds alone and a clear sky. Day 4 has rain without clouds and
  // still gets the rain picture.
  const Value five =
      conditionsOfAPlace(conditionsWith({forecastDay(0, 1, 1, 1), forecastDay(1, 0, 1, 1), forecastDay(2, 0, 0, 1),
                                         forecastDay(3, 0, 0, 0), forecastDay(4, 1, 0, 0)},
                                        4.5),
                         35.0f, 139.0f);
  row.setConditions(&five);
  // The names end in Ipad because the fixture starts on a tablet screen; the phone test below
  // expects the other ending.
  const char* pictures[] = {"weatherCloudsRainWhiteIpad.png", "weatherCloudsSnowWhiteIpad.png",
                            "weatherCloudsWhiteIpad.png", "weatherClearSkyWhiteIpad.png",
                            "weatherCloudsRainWhiteIpad.png"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row.weatherIcons()[i]->pictureName(), pictures[i]);
    EXPECT_TRUE(row.weatherIcons()[i]->image()) << "the bundle's pictogram";
    EXPECT_FALSE(row.weatherIcons()[i]->isHidden());
    // The step of 40 is the icon's 35 points and a gap of 5, so icon 1 covers x from 50 to 85. The
    // label takes the same column, starting where the icon ends at y = 35.
    EXPECT_EQ(row.weatherIcons()[i]->frame(), ui::Rect(10 + i * 40, 0, 35, 35));
    EXPECT_EQ(row.dayLabels()[i]->frame(), ui::Rect(10 + i * 40, 35, 35, 20));
  }
  // Abbreviated weekday and day of the month, in the device's zone (Paris).
  EXPECT_EQ(row.dayLabels()[0]->text(), "Su 15");
  EXPECT_EQ(row.dayLabels()[4]->text(), "Th 19");

  // Four or six days: the row keeps the days it shows.
  for (int count : {4, 6}) {
    Value::Array days;
    // These days start on 25 March and are all clear, so if the row took them, slot 0 would lose
    // both its rain picture and its "Su 15".
    for (int i = 0; i < count; ++i) days.push_back(forecastDay(10 + i, 0, 0, 0));
    const Value other = conditionsWith(std::move(days), 3);
    row.setConditions(&other);
    EXPECT_EQ(row.weatherIcons()[0]->pictureName(), pictures[0]) << count;
    EXPECT_EQ(row.dayLabels()[0]->text(), "Su 15") << count;
  }
  // Null conditions differ from a forecast of the wrong length: they hide every slot, while the
  // wrong length changes nothing.
  row.setConditions(nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(row.weatherIcons()[i]->isHidden() && row.dayLabels()[i]->isHidden());
  // A new row given a short forecast keeps its five empty slots.
  MenuWeatherView fresh;
  // All four days are rainy, so a row that filled its slots from a short forecast would show a
  // picture name in slot 0 instead of the empty one.
  const Value four = conditionsWith(
      {forecastDay(0, 1, 0, 0), forecastDay(1, 1, 0, 0), forecastDay(2, 1, 0, 0), forecastDay(3, 1, 0, 0)}, 3);
  fresh.setConditions(&four);
  EXPECT_EQ(fresh.weatherIcons()[0]->pictureName(), "");
  EXPECT_EQ(fresh.dayLabels()[0]->text(), "");
}

TEST_F(ConditionViews, BortleChipClassAndSentenceByClass) {
  // The colour and the sentence do not change at the same values: 4 and 4.5 share a sentence but
  // are green and yellow. 3.5 is expected to look and read exactly like 9, not like its neighbour
  // 4. The night colours use red alone, rising from 0 for class 1 to 0.9 for class 9.
  struct Case {
    double bortle;
    graphics::Color day, night;
    const char* label;
    const char* sentence;
  } cases[] = {
      {1,
       graphics::Color::black(),
       {0, 0, 0, 1},
       "Bortle scale 1.0",
       "Clear skies and exceptional conditions of observation. "},
      {4, {0, 1, 0, 1}, {0.3, 0, 0, 1}, "Bortle scale 4.0", "Rural or suburban sky and good observation site. "},
      {4.5, {1, 1, 0, 1}, {0.4, 0, 0, 1}, "Bortle scale 4.5", "Rural or suburban sky and good observation site. "},
      {7, {1, 0, 0, 1}, {0.7, 0, 0, 1}, "Bortle scale 7.0", "Suburban or urban sky and poor observation conditions. "},
      {8, {1, 1, 1, 1}, {0.8, 0, 0, 1}, "Bortle scale 8.0", "City sky and bad observation conditions. "},
      {3.5, {1, 1, 1, 1}, {0.9, 0, 0, 1}, "Bortle scale 3.5", "Inner-city sky and no observation possible. "},
      {9, {1, 1, 1, 1}, {0.9, 0, 0, 1}, "Bortle scale 9.0", "Inner-city sky and no observation possible. "},
  };
  SettingsManager& settings = SettingsManager::sharedManager();
  // One chip and one sentence serve all the cases, so each case also checks that nothing of the
  // class before it remains.
  MenuBortleScaleView chip;
  MenuConditionTextView sentence;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bortle);
    const Value conditions = conditionsWith({}, c.bortle);
    // The previous round ended with night vision on, so it has to be switched off before the day
    // colour is asked for.
    settings.setBool(kNightVision, false);
    chip.setConditions(&conditions);
    sentence.setConditions(&conditions);
    EXPECT_EQ(chip.bortleScaleIndicator().backgroundColor(), c.day);
    EXPECT_EQ(chip.bortleScaleLabel().text(), c.label);
    // Both figures are shown with two decimals, so the 0.6 given by conditionsWith() reads 0.60.
    EXPECT_EQ(chip.luminosityLabel().text(), "21.13 mag/arcsec\u00b2\n0.60  mcd/m\u00b2");
    EXPECT_EQ(sentence.text(), c.sentence);
    // Night vision recolours the chip only when the conditions are given again.
    settings.setBool(kNightVision, true);
    EXPECT_EQ(chip.bortleScaleIndicator().backgroundColor(), c.day);
    chip.setConditions(&conditions);
    EXPECT_EQ(chip.bortleScaleIndicator().backgroundColor(), c.night);
  }
  // The settings manager is shared by the whole program, so night vision must not stay on for
  // later tests.
  settings.setBool(kNightVision, false);
  // Laid out: the chip beside the class line, the brightness under it.
  chip.setFrame({0, 0, chip.standardSize().width, chip.standardSize().height});
  // The chip is in no window, so nothing else lays it out; the frames read below depend on this
  // call.
  chip.layoutSubviews();
  const ui::Rect classLine = chip.bortleScaleLabel().frame();
  // The colour patch keeps 3 points free above and below, hence the 6 taken off the class line's
  // height.
  EXPECT_EQ(chip.bortleScaleIndicator().frame(), ui::Rect(10, 3, 30, classLine.height() - 6));
  // The class line starts after the left margin of 10, the patch of 30 and a gap of 10, at x = 50.
  EXPECT_EQ(classLine.x(), 30 + 20);
  EXPECT_EQ(chip.luminosityLabel().frame().y(), classLine.height());
  EXPECT_EQ(chip.standardSize().height, classLine.height() + chip.luminosityLabel().frame().height());
  // With no conditions at all the views hide or empty themselves. Conditions that merely lack the
  // light pollution are another case, which the next test covers.
  chip.setConditions(nullptr);
  sentence.setConditions(nullptr);
  EXPECT_TRUE(chip.bortleScaleIndicator().isHidden());
  EXPECT_TRUE(chip.luminosityLabel().isHidden());
  EXPECT_EQ(sentence.text(), "");
}

TEST_F(ConditionViews, ServedConditionsWithoutLightPollutionShowThePlaceholderClass) {
  const Value conditions = conditionsOfAPlace(conditionsWith({}, std::nullopt), -22.9f, -43.2f);
  // The rest of the test means nothing if the served answer did contain a light pollution entry,
  // so it stops here in that case.
  ASSERT_FALSE(conditions["lightPollution"].isDictionary());
  MenuBortleScaleView chip;
  MenuConditionTextView sentence;
  chip.setConditions(&conditions);
  sentence.setConditions(&conditions);
  EXPECT_FALSE(chip.bortleScaleIndicator().isHidden());
  // The missing figures count as zero and are formatted like real ones. Class 0 then gets the
  // white patch and the sentence of class 9.
  EXPECT_EQ(chip.bortleScaleLabel().text(), "Bortle scale 0.0");
  EXPECT_EQ(chip.luminosityLabel().text(), "0.00 mag/arcsec\u00b2\n0.00  mcd/m\u00b2");
  EXPECT_EQ(chip.bortleScaleIndicator().backgroundColor(), graphics::Color::whiteColor());
  EXPECT_EQ(sentence.text(), "Inner-city sky and no observation possible. ");
}

TEST_F(ConditionViews, PhoneWeatherRowIsSmallerAndShowsTheDayOnly) {
  // The idiom is set before the row is built, so the row is created for the phone screen.
  useIdiom(ui::UserInterfaceIdiom::Phone);
  MenuWeatherView row;
  EXPECT_EQ(row.standardSize(), (ui::Size{5 * 22 + 20, 22 + 20}));
  // Day 3 has snow without clouds, a mix the tablet test does not try, and it still gets the snow
  // picture.
  const Value five = conditionsWith({forecastDay(0, 0, 0, 0), forecastDay(1, 0, 0, 0), forecastDay(2, 0, 0, 0),
                                     forecastDay(3, 0, 1, 0), forecastDay(4, 0, 0, 0)},
                                    2);
  row.setConditions(&five);
  EXPECT_EQ(row.dayLabels()[0]->text(), "15");
  EXPECT_EQ(row.weatherIcons()[3]->pictureName(), "weatherCloudsSnowWhiteIphone.png");
  // The gap of 5 is the same as on the tablet, so the step is 22 + 5 = 27 and icon 3 starts at x =
  // 91.
  EXPECT_EQ(row.weatherIcons()[3]->frame(), ui::Rect(10 + 3 * 27, 0, 22, 22));
}

}  // namespace
}  // namespace velmora::testing
