// The typed lines and the values the sections write into them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "DetailViewsTestSupport.h"
#include "detailviews/CharacteristicsDetailedView.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/EphemerisDetailedView.h"
#include "services/Formatters.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;

namespace {

// Checks the text that the typed lines produce, and how the coordinates, characteristics and
// ephemeris sections fill, hide, order and size their lines. Values go in through setObject or
// through separate setters for what arrives later, such as bands, parallax or rise times, and are
// read back from the lines. Where a test reads frames, layoutSubviews has to run after the setter,
// because the frames are only expected to be right then. The record built here holds four angles
// in radians and has no magnitude or distance, which some tests rely on.
Value linesObject(double ra, double de, double alt, double az) {
  Value::Dictionary d;
  d.set("kind", "S");
  d.set("rightAscension", ra);
  d.set("declination", de);
  d.set("altitude", alt);
  d.set("azimuth", az);
  return Value(std::move(d));
}

}  // namespace

TEST(DetailLines, ValuesAsWritten) {
  DetailEnvironment env;
  DMSDetailedViewLine dms;
  HMSDetailedViewLine hms;
  DegreesDetailedViewLine degrees;
  MagnitudeDetailedViewLine magnitude;
  DistanceDetailedViewLine distance;
  DateDetailedViewLine date;
  // Pairs a line with the setter to run on it, so that one table serves several line types. The
  // rows run in order, and the prefix check further down needs +45 degrees to be the last angle
  // written to dms. The sign survives even when the degrees are zero, and hours wrap into a day:
  // -90 degrees is 270, and 270 / 15 is 18h.
  struct Case {
    DetailedViewLine& line;
    std::function<void()> set;
    const char* text;
  } cases[] = {
      {dms, [&] { dms.setAngleInDegree(-0.5f); }, "-00\u00b0 30' 00\""},
      {dms, [&] { dms.setAngleInRadian(static_cast<float>(M_PI / 4)); }, "+45\u00b0 00' 00\""},
      {hms, [&] { hms.setAngleInDegree(280.f); }, "18h 40' 00\""},
      {hms, [&] { hms.setAngleInDegree(-90.f); }, "18h 00' 00\""},
      {degrees, [&] { degrees.setAngleInRadian(static_cast<float>(M_PI)); }, "180.00\u00b0"},
      {magnitude, [&] { magnitude.setMagnitude(-1.46f); }, "-1.46"},
      {distance, [&] { distance.setDistance(4.2f); }, "4.20 Ly"},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(c.line.value(), c.text);
  }
  EXPECT_EQ(magnitude.legend(), "Magnitude");
  EXPECT_EQ(distance.legend(), "Distance");
  EXPECT_EQ(date.legend(), "");

  // A prefix goes before the next value only, followed by a blank.
  dms.setValuePrefix(std::string("FK5"));
  // Setting a prefix leaves the text already shown as it was; it first appears with the next
  // angle.
  EXPECT_EQ(dms.value(), "+45\u00b0 00' 00\"");
  dms.setAngleInDegree(-0.5f);
  EXPECT_EQ(dms.value(), "FK5 -00\u00b0 30' 00\"");
}

TEST(DetailLines, AzimuthIsWrittenFromNorthThroughEast) {
  DetailEnvironment env;
  CoordinatesDetailedView coordinates;
  coordinates.setObject(linesObject(0.5, -0.2, 0.3, -M_PI / 2));
  // An azimuth of -90 degrees must read 270, not a negative angle.
  EXPECT_EQ(coordinates.azimuthLine().value(), "270.00\u00b0");
  // The expected text comes from the formatter itself, so this tests that the section passes the
  // right value in the right unit.
  EXPECT_EQ(coordinates.altitudeLine().value(), DegreesFormatter::stringForAngleInRadian(0.3f));
  EXPECT_EQ(coordinates.declinationLine().value(), DMSFormatter::stringForDeclinationInRadian(-0.2f));

  // A dictionary without a key, or with no number under it, shows an empty line.
  Value::Dictionary partial;
  // Declination and azimuth are missing, and the altitude is text, so both kinds of unusable value
  // are covered.
  partial.set("kind", "S");
  partial.set("rightAscension", 1.0);
  partial.set("altitude", "high");
  coordinates.setObject(Value(std::move(partial)));
  EXPECT_EQ(coordinates.altitudeLine().value(), "");
  EXPECT_EQ(coordinates.azimuthLine().value(), "");
  EXPECT_EQ(coordinates.declinationLine().value(), "");
  EXPECT_EQ(coordinates.rightAscensionLine().value(), HMSFormatter::stringForAngleInRadian(1.0f));
  CharacteristicsDetailedView characteristics;
  characteristics.setObject(coordinates.object());
  EXPECT_EQ(characteristics.magnitudeDetailedViewLine().value(), "");
  // Without a magnitude in the record, the reference falls back to 1.
  EXPECT_EQ(characteristics.referenceMagnitude(), 1.0f);
}

TEST(DetailLines, FluxBarsAgainstTheReference) {
  DetailEnvironment env;
  FluxDetailedViewLine flux;
  flux.setFrame({0, 0, 375, 30});
  // The fixed right edge of the bars, from the width of the frame less two margins and 100. The
  // longest bar runs from the line's own margin to this edge.
  const double right = 375 - 2 * MenuAppearanceProxy::proxy().menuItemsMargin() - 100;
  const double longest = right - flux.margin();
  // A bar is a tenth of the longest at the reference magnitude and follows the flux, with a factor
  // of 100 for five magnitudes. So 11 against 6 gives a thousandth, and 3.5 gives ten times a
  // tenth, just the full length. Magnitude 1 would be ten times too long and is held to the
  // longest.
  struct Case {
    float magnitude, reference;
    double length;
  } cases[] = {{6.f, 6.f, longest / 10}, {11.f, 6.f, longest / 1000}, {1.f, 6.f, longest}, {3.5f, 6.f, longest}};
  for (const Case& c : cases) {
    flux.setMagnitude(c.magnitude, c.reference, "V");
    flux.layoutSubviews();
    EXPECT_NEAR(flux.barView()->frame().size.width, c.length, longest * 1e-3) << c.magnitude;
    // Bars grow leftwards, so the right end stays put whatever the length.
    EXPECT_NEAR(flux.barView()->frame().origin.x + flux.barView()->frame().size.width, right, 1e-9);
    EXPECT_EQ(flux.barView()->frame().size.height, 12);
  }
  EXPECT_EQ(flux.value(), "V 3.50");
  flux.markAsLoading();
  flux.layoutSubviews();
  EXPECT_EQ(flux.value(), "__ __");
  // While loading, the bar of the previous magnitude must not stay beside the placeholder.
  EXPECT_EQ(flux.barView()->frame().size.width, 0);
}

TEST(DetailLines, SpectrumColourIsFixedByTheNightVisionOfItsMaking) {
  DetailEnvironment env;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  proxy.setNightVision(true);
  // Made while night vision is on. Both lines get their spectrum after it is switched off, so a
  // difference in colour can only come from the moment they were made.
  SpectrumDetailedViewLine night;
  proxy.setNightVision(false);
  SpectrumDetailedViewLine day;
  for (SpectrumDetailedViewLine* line : {&night, &day}) line->setSpectrumString("G2V", 0xFF0000);
  // Read with night vision off, so this is the ordinary text colour, not the night one.
  const graphics::Color plain = proxy.textColor();
  EXPECT_EQ(night.valueLabel()->attributedText()->runs().front().attributes.foregroundColor, plain);
  EXPECT_EQ(day.valueLabel()->attributedText()->runs().front().attributes.foregroundColor,
            (graphics::Color{1, 0, 0, 1}));
  EXPECT_EQ(day.value(), "G2V");
}

TEST(DetailLines, ParallaxGivesTheDistanceAndTheSpaceViewGoto) {
  // The goto of this test depends on the space view, so the display mode is set before the
  // sections exist.
  DetailEnvironment env(ui::UserInterfaceIdiom::Phone, "spaceview");
  CharacteristicsDetailedView characteristics;
  CoordinatesDetailedView coordinates;
  characteristics.setObject(linesObject(1, 0.5, 0, 0));
  coordinates.setObject(linesObject(1, 0.5, 0, 0));
  coordinates.setDistanceForSpaceMapSearch(characteristics.objectDistance());
  // -1 stands for an unknown distance and, once handed to the coordinates section, keeps its goto
  // button disabled.
  EXPECT_EQ(characteristics.objectDistance(), -1);
  EXPECT_FALSE(coordinates.gotoActionButton()->gotoButtonEnabled());

  // A non-positive parallax is no distance; 100 mas is 32.6 light years.
  for (float p : {0.f, -2.f, NAN}) {
    // NaN needs its own case because comparing it with zero is false both ways, so a plain test
    // for p <= 0 would let it through.
    characteristics.setParallax(p);
    EXPECT_EQ(characteristics.objectDistance(), -1) << p;
  }
  characteristics.setParallax(100.f);
  // 100 mas is 0.1 seconds of arc, hence 10 parsecs of 3.26 light years each.
  EXPECT_NEAR(characteristics.objectDistance(), 32.6, 0.05);
  EXPECT_EQ(characteristics.parallaxDetailedViewLine().value(), "100.00 mas");
  EXPECT_EQ(characteristics.distanceDetailedViewLine().value().rfind("32.6", 0), 0u);
  // The coordinates section was last given -1, so the new distance has to be handed over again
  // before the button changes.
  coordinates.setDistanceForSpaceMapSearch(characteristics.objectDistance());
  EXPECT_TRUE(coordinates.gotoActionButton()->gotoButtonEnabled());
}

TEST(DetailLines, BandsFillTheFirstFluxLinesWithoutGaps) {
  DetailEnvironment env;
  CharacteristicsDetailedView characteristics;
  Value::Dictionary star;
  star.set("magnitude", 4.0);
  characteristics.setObject(Value(std::move(star)));
  // Measured before the bands arrive, as the base for both height checks.
  const float closed = characteristics.neededHeight();
  Value::Dictionary bands;
  bands.set("V", 3.5);
  bands.set("B", 4.25);
  bands.set("Q", 1.0);        // not a band of the list
  bands.set("K", "garbage");  // not a number
  characteristics.setFluxes(Value(std::move(bands)));
  // B comes before V although V was set first, and the two rejected entries take up no line.
  EXPECT_EQ(characteristics.flux(0).value(), "B 4.25");
  EXPECT_EQ(characteristics.flux(1).value(), "V 3.50");
  // The star's own magnitude is the reference against which the bars are drawn.
  EXPECT_EQ(characteristics.flux(0).referenceMagnitude(), 4.0f);
  for (std::size_t i = 2; i < 9; ++i) EXPECT_TRUE(characteristics.flux(i).isHidden()) << i;
  EXPECT_EQ(characteristics.neededHeight(), closed);  // the bands are kept for the extension
  characteristics.setExtented(true);
  EXPECT_TRUE(characteristics.detailedViewSectionHeader()->headerIsOpen());
  // Two bands of 30 points each. The check is a lower bound because opening may reveal other lines
  // too.
  EXPECT_GE(characteristics.neededHeight(), closed + 60);
}

TEST(DetailLines, CatalogueValuesOfTheCharacteristics) {
  DetailEnvironment env;
  CharacteristicsDetailedView c;
  Value::Dictionary d;
  d.set("magnitude", 0.03);
  d.set("distance", 25.0);
  d.set("dimAMin", 5.0);
  c.setObject(Value(std::move(d)));
  EXPECT_TRUE(c.spectrumDetailedViewLine().isHidden());
  // With only dimAMin given, the line break after the first size is still part of the text.
  EXPECT_EQ(c.dimensionsDetailedViewLine().value(), "5.00'\n");
  // With no parallax set, the distance comes straight from the record.
  EXPECT_EQ(c.objectDistance(), 25.f);
  // The lookup's spectral type does not show a spectrum the catalogue has not.
  c.setSpectrumAddition("A0Va");
  EXPECT_TRUE(c.spectrumDetailedViewLine().isHidden());
  c.setMagnitude(99.f);
  EXPECT_TRUE(c.magnitudeDetailedViewLine().isHidden());
  // The kind and the morphological type are rows only with a value: not before the lookup
  // answers, not for an empty one, not for one the answer lacks (a star's type).
  EXPECT_TRUE(c.kindDetailedViewLine().isHidden()) << "before any lookup";
  c.setKind("Double or multiple star");
  EXPECT_FALSE(c.kindDetailedViewLine().isHidden());
  c.setKind("");
  EXPECT_TRUE(c.kindDetailedViewLine().isHidden());
  EXPECT_TRUE(c.morphologicalTypeDetailedViewLine().isHidden()) << "before any lookup";
  c.setMorphologicalType(std::string("SA(s)b"));
  EXPECT_FALSE(c.morphologicalTypeDetailedViewLine().isHidden());
  EXPECT_EQ(c.morphologicalTypeDetailedViewLine().value(), "SA(s)b");
  c.setMorphologicalType(std::string());
  EXPECT_TRUE(c.morphologicalTypeDetailedViewLine().isHidden());
  // A real type is shown first, so that the absent one has a visible line to hide.
  c.setMorphologicalType(std::string("E0"));
  c.setMorphologicalType(std::nullopt);
  EXPECT_TRUE(c.morphologicalTypeDetailedViewLine().isHidden());
}

// Rise, transit and set times follow the user's locale: its order of day and month and
// its 12- or 24-hour clock (2026-12-13 21:30 UTC).
TEST(DetailLines, DatesFollowTheLocale) {
  DetailEnvironment env;
  // Puts an environment variable back when the test ends, also after an early exit. The optional
  // keeps an unset variable apart from an empty one, and the value is copied because a later
  // setenv may invalidate the pointer from getenv.
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
    explicit SavedVariable(const char* n) : name(n) {
      if (const char* v = std::getenv(n)) value = v;
    }
    ~SavedVariable() {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  } savedLocale("LC_ALL"), savedZone("TZ");
  ::setenv("TZ", "UTC", 1);
  const struct {
    const char* locale;
    std::vector<const char*> parts;
    const char* absent;
  } cases[] = {
      {"en_US.UTF-8", {"12/13/26", "9:30", "PM"}, "21:30"},
      {"en_GB.UTF-8", {"13/12/2026", "21:30"}, "PM"},
      {"fr_FR.UTF-8", {"13/12/2026", "21:30"}, "PM"},
      {"de_DE.UTF-8", {"13.12.26", "21:30"}, "PM"},
  };
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.locale, 1);
    DateDetailedViewLine line;
    // Seconds since 1 January 2001 UTC: 9477 days lead to 13 December 2026, and the 77 400 seconds
    // left over are 21:30.
    line.setDate(818890200.0);
    // Only pieces of the text are looked for, so the separators between date and time are free to
    // differ.
    for (const char* part : c.parts)
      EXPECT_NE(line.value().find(part), std::string::npos) << c.locale << ": " << line.value();
    EXPECT_EQ(line.value().find(c.absent), std::string::npos) << c.locale << ": " << line.value();
  }
}

TEST(DetailLines, EphemerisOrderAndHourAngle) {
  DetailEnvironment env;
  EphemerisDetailedView e;
  e.setFrame({0, 0, 375, 0});
  e.setObject(linesObject(M_PI / 2, 0, 0, 0));
  e.showHourAngle(10.0);
  // The argument acts as a sidereal angle in degrees. The right ascension is 90 degrees, so 10 -
  // 90 = -80, which wraps to 280 and reads 18h 40'.
  EXPECT_EQ(e.hourAngleDetailedViewLine().value(), "18h 40' 00\"");

  // The order number picks which event comes first: 1 the rise, 2 the transit, 3 the set, with the
  // others following in turn. A body that never sets shows only its transit, and one that never
  // rises shows none of the three.
  struct Case {
    bool always, never;
    int order;
    std::vector<const DetailedViewLine*> shown;  // top down
  } cases[] = {
      {false, false, 3, {&e.setTime(), &e.riseTime(), &e.transitTime()}},
      {false, false, 1, {&e.riseTime(), &e.transitTime(), &e.setTime()}},
      {false, false, 2, {&e.transitTime(), &e.setTime(), &e.riseTime()}},
      {true, false, 1, {&e.transitTime()}},
      {false, true, 1, {}},
  };
  for (const Case& c : cases) {
    Value::Dictionary t;
    // The three times stay the same in every case, so the order on screen can only come from
    // dateOrder and not from comparing the times.
    t.set("riseTime", Value::date(818737200.0));
    t.set("transitTime", Value::date(818760000.0));
    t.set("setTime", Value::date(818780000.0));
    t.set("alwaysVisible", c.always);
    t.set("neverVisible", c.never);
    t.set("dateOrder", c.order);
    e.setRiseAndSetTimes(Value(std::move(t)));
    e.layoutSubviews();
    double y = 20;
    for (const DetailedViewLine* line : c.shown) {
      EXPECT_EQ(line->frame().origin.y, y) << c.order;
      EXPECT_EQ(line->alpha(), 1);
      y += 30;
    }
    EXPECT_EQ(e.hourAngleDetailedViewLine().frame().origin.y, y) << c.order << c.always << c.never;
    EXPECT_EQ(e.neededHeight(), y + 30);
  }

  // An object without a place has no times: no room is kept for them, on a new section
  // as on one that showed another object's times.
  EphemerisDetailedView placeless;
  placeless.setFrame({0, 0, 375, 0});
  placeless.setObject(Value(Value::Dictionary{{"name", Value("nowhere")}}));
  placeless.layoutSubviews();
  // Only the header and the hour angle line count.
  EXPECT_EQ(placeless.neededHeight(), 20 + 30);
  EXPECT_EQ(placeless.hourAngleDetailedViewLine().frame().origin.y, 20);
  // An empty value clears the times, so the section shrinks to the size of the new one above.
  e.setRiseAndSetTimes(Value());
  e.layoutSubviews();
  EXPECT_EQ(e.neededHeight(), 20 + 30);
}
