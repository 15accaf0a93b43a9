/*
 * Drives the optics manager through its public calls and checks the list, the selection, the
 * derived magnifications and fields, and what reaches the settings. Tests find elements by short
 * label, tap, edit, add or delete them, then read the results back through shared pointers to the
 * elements. A number or flag set on a listed element is followed by refreshOpticalCharacteristics
 * before results are checked, because derived values and the stored list belong to that step.
 * Tables that need a clean start remove the stored list before starting a manager, since a missing
 * list gives the defaults whereas a stored empty one stays empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "OpticsTestSupport.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"

namespace velmora::testing {
namespace {

// Keeps the order of the input, so a comparison against it checks the sequence as well as the
// membership.
std::vector<std::string> labelsOf(const std::vector<OpticElementPtr>& elements) {
  std::vector<std::string> out;
  for (const OpticElementPtr& e : elements) out.push_back(elementLabel(*e));
  return out;
}

// Goes by list order, so the default selection reads 9mm before my Telescope. The train from
// selectedOpticsElements runs the other way, telescope first.
std::vector<std::string> selectedLabels(const OpticsManager& m) {
  std::vector<std::string> out;
  for (const OpticElementPtr& e : m.opticElements())
    if (e->isSelected()) out.push_back(elementLabel(*e));
  return out;
}

// Every number anywhere in the stored list is finite.
bool storedNumbersAreFinite(const Value& list) {
  // Expects an array of dictionaries and looks one level deep. Values that are not reals, such as
  // a text focal, are passed over, and an empty list counts as finite.
  for (const Value& e : list.array())
    for (const auto& [key, v] : e.dictionary())
      if (v.isReal() && !std::isfinite(v.toDouble())) return false;
  return true;
}

// Counts configuration notices. The manager is handed the address of a local counter, so a test
// removes it before the counter goes out of scope.
class OpticsCounter : public OpticsManagerObserver {
 public:
  void opticsManagerHasUpdatedConfiguration() override { ++calls; }
  int calls = 0;
};

using OpticsManagerTest = OpticsFixture;

TEST_F(OpticsManagerTest, FirstStartBuildsTheDefaultConfiguration) {
  OpticsManager& m = optics();
  EXPECT_EQ(labelsOf(m.opticElements()),
            (std::vector<std::string>{"22mm", "9mm", "my Camera", "my Telescope", "my Finder", "my Binocular", "2x",
                                      "f/6.3", "Simple Reticle", "Dual Reticle", "No Inversion", "Vertical",
                                      "Horizontal", "Both directions"}));
  EXPECT_EQ(selectedLabels(m), (std::vector<std::string>{"9mm", "my Telescope", "No Inversion"}));
  // Sorted from narrow to wide: 0.55, 1.3444, 1.8363, 5.8 and 7 degrees. The telescope, Barlow,
  // reducer, reticles and flips have no place here because they define no field.
  EXPECT_EQ(labelsOf(m.opticElementsByFov()),
            (std::vector<std::string>{"9mm", "22mm", "my Camera", "my Finder", "my Binocular"}));
  EXPECT_EQ(labelsOf(m.selectedOpticsElements()), (std::vector<std::string>{"my Telescope", "9mm"}));
  ASSERT_TRUE(m.selectedOpticsElement());
  EXPECT_EQ(elementLabel(*m.selectedOpticsElement()), "9mm");

  // Magnification and true field (degrees) with the 900 mm telescope.
  struct Case {
    const char* label;
    float magnification, fov;
  };
  // With 900 mm, the 9 mm eyepiece gives 900 / 9 = 100 times and 55 / 100 = 0.55 degrees; the 22
  // mm gives 40.909 times and 1.3444 degrees. For the camera the magnification follows from the
  // field: 55 / 1.8363 = 29.952. The finder and binoculars bring their own figures.
  for (const Case& c : {Case{"9mm", 100, 0.55f}, Case{"22mm", 40.909f, 1.3444f}, Case{"my Camera", 29.952f, 1.8363f},
                        Case{"my Finder", 9, 5.8f}, Case{"my Binocular", 10, 7}}) {
    SCOPED_TRACE(c.label);
    OpticElementPtr e = element(c.label);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->number("magnification"), c.magnification, 5e-3);
    EXPECT_NEAR(e->number("fov"), c.fov, 5e-5);
  }
  // Every element was stamped with the whole seconds of the clock; the list is stored.
  for (const OpticElementPtr& e : m.opticElements()) EXPECT_EQ(e->values().get("id").toInteger(), 818802000);
  // Position 1 is the 9 mm eyepiece, the selected one, so this shows that both its focal length
  // and its selection were written without any edit having been made.
  Value stored = settings().objectForKey(kOpticElementsKey);
  ASSERT_EQ(stored.size(), m.opticElements().size());
  EXPECT_EQ(stored[std::size_t(1)]["focal"].toDouble(), 9.0);
  EXPECT_TRUE(stored[std::size_t(1)]["selected"].toBool());
}

// Each case starts from the default selection (9 mm eyepiece on the telescope), taps the labels in
// order and checks the outcome. The order matters: a Barlow tapped twice is off again, and a later
// field element replaces an earlier one.
TEST_F(OpticsManagerTest, SelectionRulesShapeTheTrain) {
  struct Case {
    const char* name;
    std::vector<const char*> taps;
    const char* fieldElement;  // nullptr: none
    float magnification, fov;
    // Expected light path from the telescope to the element that defines the field, with a Barlow
    // or reducer between them. A finder or binoculars stand alone in it, even when the Barlow was
    // tapped before.
    std::vector<std::string> train;
  };
  // The Barlow takes 900 mm to 1800 mm, so 1800 / 9 = 200 times and 55 / 200 = 0.275 degrees.
  // Behind the camera it doubles 29.952 to 59.904 and halves 1.8363 to 0.91814. The reducer gives
  // 718.2 / 9 = 79.8 times, about 0.689 degrees. Going from the finder to the 22 mm eyepiece
  // brings the telescope back without a tap on it.
  const std::vector<Case> cases = {
      {"a 2x Barlow doubles the eyepiece", {"2x"}, "9mm", 200, 0.275f, {"my Telescope", "2x", "9mm"}},
      {"the Barlow pressed again is off", {"2x", "2x"}, "9mm", 100, 0.55f, {"my Telescope", "9mm"}},
      {"a f/6.3 reducer gives 718.2 mm",
       {"f/6.3"},
       "9mm",
       718.2f / 9,
       55 / (718.2f / 9),
       {"my Telescope", "f/6.3", "9mm"}},
      {"the camera with the Barlow: half its field",
       {"my Camera", "2x"},
       "my Camera",
       59.904f,
       0.91814f,
       {"my Telescope", "2x", "my Camera"}},
      {"the finder alone", {"2x", "my Finder"}, "my Finder", 9, 5.8f, {"my Finder"}},
      {"binoculars over a finder", {"my Finder", "my Binocular"}, "my Binocular", 10, 7, {"my Binocular"}},
      {"back to an eyepiece from the finder",
       {"my Finder", "22mm"},
       "22mm",
       40.909f,
       1.3444f,
       {"my Telescope", "22mm"}},
      {"the telescope stays selected when tapped", {"my Telescope"}, "9mm", 100, 0.55f, {"my Telescope", "9mm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings().removeObjectForKey(kOpticElementsKey);
    // The fixture's own manager is not started in this test, so this one alone works on the key.
    // It must be built after the key is removed, or it would load the previous case's selection.
    OpticsManager fresh(settings());
    for (const char* tap : c.taps) {
      // Searches the local manager; the fixture's element() would start a second manager over the
      // same settings and return a pointer from that one's list.
      OpticElementPtr target;
      for (const OpticElementPtr& e : fresh.opticElements())
        if (elementLabel(*e) == tap) target = e;
      ASSERT_TRUE(target) << tap;
      fresh.selectOpticElement(target);
    }
    ASSERT_TRUE(fresh.selectedOpticsElement());
    const OpticElement& s = *fresh.selectedOpticsElement();
    EXPECT_EQ(elementLabel(s), c.fieldElement);
    EXPECT_NEAR(s.number("magnification"), c.magnification, 5e-3);
    EXPECT_NEAR(s.number("fov"), c.fov, 5e-5);
    EXPECT_EQ(labelsOf(fresh.selectedOpticsElements()), c.train);
    // Exactly one field-defining element is selected.
    int fieldSelected = 0;
    // Each true adds one. The selected telescope, Barlow and image flip do not count, since
    // definesField is false for their kinds.
    for (const OpticElementPtr& e : fresh.opticElements()) fieldSelected += definesField(e->kind()) && e->isSelected();
    EXPECT_EQ(fieldSelected, 1);
  }
}

// Two groups each keep a last member: eyepieces with cameras, and telescopes with finders and
// binoculars. Barlows and reducers can go freely, reticles and flips cannot go. For instance, with
// the camera and the 22 mm gone, 12 of the 14 defaults are left, and deleting the 9 mm leaves 12.
TEST_F(OpticsManagerTest, DeletionKeepsSomethingThatDefinesAField) {
  struct Case {
    const char* name;
    // Preparatory deletions, which must be allowed themselves: the loop below stops the test if
    // one of them is refused, because the case would then start from the wrong list.
    std::vector<const char*> deletedBefore;
    const char* deleted;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"an eyepiece while another eyepiece remains", {"my Camera"}, "22mm", true},
      {"the only eyepiece while no camera remains", {"my Camera", "22mm"}, "9mm", false},
      {"an eyepiece while a camera remains", {"22mm"}, "9mm", true},
      {"a camera while eyepieces remain", {}, "my Camera", true},
      {"the only camera with no eyepiece", {"22mm", "9mm"}, "my Camera", false},
      {"the only telescope while a finder remains", {}, "my Telescope", true},
      {"the last telescope with no finder or binoculars", {"my Finder", "my Binocular"}, "my Telescope", false},
      {"the finder while binoculars remain", {"my Telescope"}, "my Finder", true},
      {"the last binoculars alone", {"my Finder", "my Telescope"}, "my Binocular", false},
      {"a Barlow always", {}, "2x", true},
      {"a focal reducer always", {}, "f/6.3", true},
      {"a reticle never", {}, "Simple Reticle", false},
      {"an image flip never", {}, "Vertical", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings().removeObjectForKey(kOpticElementsKey);
    OpticsManager m(settings());
    // Both returns must have the same type for the lambda's return type to be deduced, hence an
    // empty OpticElementPtr rather than nullptr.
    auto find = [&m](const char* label) {
      for (const OpticElementPtr& e : m.opticElements())
        if (elementLabel(*e) == label) return e;
      return OpticElementPtr();
    };
    for (const char* label : c.deletedBefore) {
      OpticElementPtr e = find(label);
      ASSERT_TRUE(e) << label;
      m.deleteOpticElement(e);
      ASSERT_FALSE(find(label)) << label;
    }
    OpticElementPtr target = find(c.deleted);
    ASSERT_TRUE(target);
    OpticsCounter counter;
    // Registered after the preparatory deletions, so the count covers just the deletion under
    // test.
    m.addObserver(&counter);
    const std::size_t before = m.opticElements().size();
    m.deleteOpticElement(target);
    m.removeObserver(&counter);
    EXPECT_EQ(m.opticElements().size(), before - (c.removed ? 1 : 0));
    EXPECT_EQ(counter.calls, 1) << "a refused deletion recomputes too";
    EXPECT_EQ(settings().objectForKey(kOpticElementsKey).size(), m.opticElements().size());
  }
}

TEST_F(OpticsManagerTest, WithoutATelescopeTheTelescopePartsAreDisabled) {
  OpticsManager& m = optics();
  OpticElementPtr nine = element("9mm");
  // Allowed because the finder and binoculars remain. The eyepieces and the camera stay in the
  // list, but nothing gives them a focal length to work with.
  m.deleteOpticElement(element("my Telescope"));
  EXPECT_FALSE(m.selectedOpticsElement()) << "the 9 mm eyepiece no longer defines the field";
  EXPECT_EQ(labelsOf(m.opticElementsByFov()), (std::vector<std::string>{"my Finder", "my Binocular"}));
  for (const char* label : {"22mm", "9mm", "my Camera", "2x", "f/6.3"})
    EXPECT_FALSE(element(label)->isEnabled()) << label;
  for (const char* label : {"my Finder", "my Binocular", "Simple Reticle"})
    EXPECT_TRUE(element(label)->isEnabled()) << label;
  // The 100 is 900 / 9, worked out while the telescope was there. A reader of magnification must
  // therefore check isEnabled too, since the number alone looks valid.
  EXPECT_EQ(nine->number("magnification"), 100) << "disabled elements keep their last values";
  EXPECT_TRUE(m.selectedOpticsElements().empty());
}

TEST_F(OpticsManagerTest, AnImageFlipComesBackWithItsElement) {
  OpticsManager& m = optics();
  OpticElementPtr nine = element("9mm"), wide = element("22mm");
  // The flip is recorded on the element that defines the field at that moment, here the 9 mm
  // eyepiece. The 22 mm keeps its own, which is why No Inversion returns with it and Vertical
  // returns with the 9 mm.
  m.selectOpticElement(element("Vertical"));
  EXPECT_EQ(nine->integer("imageFlip"), 1);
  m.selectOpticElement(wide);
  EXPECT_EQ(selectedLabels(m), (std::vector<std::string>{"22mm", "my Telescope", "No Inversion"}));
  m.selectOpticElement(nine);
  EXPECT_EQ(selectedLabels(m), (std::vector<std::string>{"9mm", "my Telescope", "Vertical"}));
  EXPECT_EQ(m.eyepieceOptics().selectedOpticsElement()["imageFlip"].toInteger(), 1);
}

TEST_F(OpticsManagerTest, SteppingFollowsTheFieldsAndStaysAtTheEnds) {
  OpticsManager& m = optics();
  OpticsCounter counter;
  m.addObserver(&counter);
  m.selectSmallerFovElement();  // the 9 mm eyepiece is the narrowest
  EXPECT_EQ(elementLabel(*m.selectedOpticsElement()), "9mm");
  EXPECT_EQ(counter.calls, 1) << "stepping at the end selects the same element again";
  std::vector<std::string> seen;
  // Four elements are wider than the 9 mm, so the fifth step meets the end and repeats my
  // Binocular instead of wrapping round to the narrowest.
  for (int i = 0; i < 5; ++i) {
    m.eyepieceOptics().selectLargerFovElement();
    seen.push_back(elementLabel(*m.selectedOpticsElement()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"22mm", "my Camera", "my Finder", "my Binocular", "my Binocular"}));
  EXPECT_EQ(labelsOf(m.selectedOpticsElements()), (std::vector<std::string>{"my Binocular"}));
  m.eyepieceOptics().selectSmallerFovElement();
  EXPECT_EQ(elementLabel(*m.selectedOpticsElement()), "my Finder");

  // With no element defining the field, stepping does nothing.
  m.deleteOpticElement(element("my Binocular"));
  // The order of these deletions matters: the telescope may go while the finder is left, and the
  // finder is then the one that has to stay. Selecting the disabled 22 mm afterwards takes the
  // selection away from the finder and leaves no field at all.
  m.deleteOpticElement(element("my Telescope"));
  m.deleteOpticElement(element("my Finder"));  // refused: the last stand-alone instrument
  m.selectOpticElement(element("22mm"));       // disabled: cannot define the field
  ASSERT_FALSE(m.selectedOpticsElement());
  // Cleared because the earlier steps, deletions and selections also notified the counter.
  counter.calls = 0;
  m.selectLargerFovElement();
  m.selectSmallerFovElement();
  EXPECT_EQ(counter.calls, 0);
  m.removeObserver(&counter);
}

TEST_F(OpticsManagerTest, FieldsAreClampedTo180Degrees) {
  OpticsManager& m = optics();
  OpticElementPtr telescope = element("my Telescope");
  telescope->setNumber("focal", 5);  // a 22 mm eyepiece magnifies 0.227: 242 degrees
  // Setting a number changes the element alone; this call carries the new focal length over to the
  // eyepieces and the camera.
  m.refreshOpticalCharacteristics();
  OpticElementPtr wide = element("22mm"), camera = element("my Camera");
  EXPECT_EQ(wide->number("fov"), 180);
  EXPECT_NEAR(wide->number("magnification"), 5.0f / 22, 1e-6);
  // The camera's unclamped field is 330.5 degrees; its magnification still uses it.
  EXPECT_EQ(camera->number("fov"), 180);
  // 55 / 330.52 is about 0.166. Had the clamped 180 been used, the result would be about 0.306,
  // well outside the tolerance.
  EXPECT_NEAR(camera->number("magnification"), 55 / 330.52f, 1e-4);
  // A finder's or binoculars' field is their own stored value; one beyond what such an
  // instrument can have (a slip of the keyboard) draws nothing rather than half the sky.
  for (const char* label : {"my Finder", "my Binocular"}) {
    OpticElementPtr instrument = element(label);
    instrument->setNumber("field", 60);
    m.refreshOpticalCharacteristics();
    EXPECT_EQ(instrument->number("fov"), 60) << label;
    instrument->setNumber("field", 500);
    m.refreshOpticalCharacteristics();
    EXPECT_EQ(instrument->number("fov"), 0) << label;
    EXPECT_TRUE(m.isIncomplete(*instrument)) << label;
  }
}

TEST_F(OpticsManagerTest, TheListSurvivesARestart) {
  {
    // The reference is confined to this block because restart() destroys the manager it refers to.
    OpticsManager& m = optics();
    m.selectOpticElement(element("my Finder"));
    m.deleteOpticElement(element("f/6.3"));
    element("22mm")->setNumber("focal", 18);
    m.refreshOpticalCharacteristics();
    OpticElementPtr barlow = newElementOfKind(kOpticsElementBarlow);
    barlow->setNumber("magnification", 3);
    // The Barlow was created before the clock moved, yet its id is expected to end in 10: the
    // stamp is given on adding, not on creation.
    clock_->advance(10);
    m.addOpticElement(barlow);
  }
  OpticsManager& again = restart();
  // The 3x Barlow lands right after the 2x, not at the end of the list, so a new element joins its
  // own kind. The 22 mm now reads 18mm because the label follows the focal length, and 900 / 18
  // gives the 50 times checked below.
  EXPECT_EQ(labelsOf(again.opticElements()),
            (std::vector<std::string>{"18mm", "9mm", "my Camera", "my Telescope", "my Finder", "my Binocular", "2x",
                                      "3x", "Simple Reticle", "Dual Reticle", "No Inversion", "Vertical", "Horizontal",
                                      "Both directions"}));
  EXPECT_EQ(elementLabel(*again.selectedOpticsElement()), "my Finder");
  EXPECT_NEAR(element("18mm")->number("magnification"), 50, 1e-4);
  EXPECT_EQ(element("3x")->values().get("id").toInteger(), 818802010);
  // A stored empty list stays empty.
  settings().setObject(kOpticElementsKey, Value(Value::Array{}));
  EXPECT_TRUE(restart().opticElements().empty());
}

TEST_F(OpticsManagerTest, BadStoredListsAreSetAsideForTheDefaults) {
  // A text, an array with one member that is not a dictionary, and a bare dictionary. The second
  // shows that a single bad member sets the whole list aside, not just that member.
  const std::vector<Value> bad = {Value("eyepieces"),
                                  Value(Value::Array{Value(Value::Dictionary{{"kind", 0}}), Value(3)}),
                                  Value(Value::Dictionary{{"kind", 2}})};
  for (const Value& stored : bad) {
    SCOPED_TRACE(describe(stored));
    // Without this, the line logged for an earlier case would satisfy the check at the end of the
    // loop.
    log_.clear();
    settings().setObject(kOpticElementsKey, stored);
    OpticsManager& m = restart();
    EXPECT_EQ(m.opticElements().size(), 14u);
    EXPECT_EQ(elementLabel(*m.selectedOpticsElement()), "9mm");
    // The rejected value is kept whole under its own key, so replacing the list with the defaults
    // does not lose it.
    EXPECT_EQ(settings().objectForKey(kOpticElementsSetAsideKey), stored);
    EXPECT_TRUE(log_.contains("not an array of dictionaries"));
  }
}

TEST_F(OpticsManagerTest, IncompleteStoredElementsGiveNoNaN) {
  using D = Value::Dictionary;
  // A telescope with no focal, eyepieces with zero, missing and text values, a camera
  // with a text width, a finder with a zero field, a Barlow of zero.
  Value::Array list = {
      Value(D{{"kind", 0}, {"focal", 0.0}, {"field", 50.0}, {"selected", true}}),
      Value(D{{"kind", 0}, {"field", 50.0}}),
      Value(D{{"kind", 0}, {"focal", "ten"}, {"field", 50.0}}),
      Value(D{{"kind", 0}, {"focal", 10.0}, {"field", 50.0}}),
      Value(D{{"kind", 1}, {"name", "cam"}, {"ccdWidth", "wide"}, {"ccdHeight", 10.0}}),
      Value(D{{"kind", 2}, {"name", "scope"}, {"aperture", 100.0}, {"selected", true}}),
      Value(D{{"kind", 3}, {"name", "finder"}, {"field", 0}, {"magnification", 8.0}, {"aperture", 30.0}}),
      Value(D{{"kind", 5}, {"magnification", 0.0}, {"selected", true}}),
  };
  settings().setObject(kOpticElementsKey, Value(list));
  OpticsManager& m = restart();
  // The selected telescope has an aperture but no focal length, so even the complete 10 mm
  // eyepiece is left out, and the finder is out because its field is zero.
  EXPECT_TRUE(m.opticElementsByFov().empty()) << "with no telescope focal no eyepiece has a field";
  EXPECT_FALSE(m.selectedOpticsElement());
  EXPECT_TRUE(storedNumbersAreFinite(settings().objectForKey(kOpticElementsKey)));
  for (const OpticElementPtr& e : m.opticElements()) {
    if (!definesField(e->kind())) continue;
    EXPECT_TRUE(std::isfinite(e->number("fov"))) << describe(Value(e->values()));
    EXPECT_TRUE(std::isfinite(e->number("magnification"))) << describe(Value(e->values()));
  }
  EXPECT_EQ(elementLabel(*m.opticElements()[1]), "?mm") << "a missing focal shows as unknown";

  // Once the telescope has a focal, the complete eyepiece works; the others stay out, and
  // the Barlow of zero counts as none.
  OpticElementPtr scope = m.opticElements()[5];
  EXPECT_TRUE(m.isIncomplete(*scope));
  // Gives 1000 / 10 = 100 times for the eyepiece at position 3. The selected Barlow of 0 must be
  // ignored for that; used as a factor it would give 0.
  scope->setNumber("focal", 1000);
  m.refreshOpticalCharacteristics();
  ASSERT_EQ(m.opticElementsByFov().size(), 1u);
  EXPECT_NEAR(m.opticElementsByFov()[0]->number("magnification"), 100, 1e-3);
  // Positions follow the stored order: three eyepieces without a usable focal, the camera, the
  // finder and the Barlow. They stay incomplete because what they lack is their own value, not the
  // telescope's.
  for (std::size_t i : {0u, 1u, 2u, 4u, 6u, 7u}) EXPECT_TRUE(m.isIncomplete(*m.opticElements()[i])) << i;
  EXPECT_FALSE(m.isIncomplete(*m.opticElements()[3]));
  EXPECT_TRUE(storedNumbersAreFinite(settings().objectForKey(kOpticElementsKey)));
}

// A value stored out of range (an older or damaged settings file) leaves the selected
// element without a field: it is named with the value to edit, and so are a missing
// telescope and an empty selection; the list keeps the value as stored.
TEST_F(OpticsManagerTest, WhatKeepsTheSelectionFromAFieldIsNamed) {
  struct Case {
    const char* label;  // element changed before the restart
    const char* key;
    double value;
    const char* expected;
  } cases[] = {
      {"9mm", "field", 500, "Eye piece \"9mm\" needs an edit in the optics list: Field 500 is more than 120."},
      {"9mm", "focal", -3, "Eye piece \"-3mm\" needs an edit in the optics list: Focal is missing."},
      {"my Telescope", "focal", 60000,
       "Telescope \"my Telescope\" needs an edit in the optics list: Focal 60000 is more than 50000."},
      {"my Telescope", "selected", 0, "Eye piece \"9mm\" needs a telescope: select one in the optics list."},
      {"9mm", "selected", 0, "No eyepiece, camera, finder or binoculars is selected: choose one in the optics list."},
  };
  EXPECT_EQ(optics().missingOpticsText(), "") << "the default optics give a field";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    settings().removeObjectForKey(kOpticElementsKey);
    // First of two restarts: with the key removed, it brings back the default list, so the edit of
    // one case does not carry over into the next.
    restart();
    // The selection is a flag and needs its own setter; the value column is not read for these
    // cases.
    if (std::string(c.key) == "selected")
      element(c.label)->setFlag("selected", false);
    else
      element(c.label)->setNumber(c.key, static_cast<float>(c.value));
    optics().refreshOpticalCharacteristics();  // stored as it is
    // The second restart makes the manager meet the bad value as loaded from the file, not as an
    // edit made in memory.
    OpticsManager& m = restart();
    EXPECT_FALSE(m.selectedOpticsElement());
    EXPECT_EQ(m.missingOpticsText(), c.expected);
  }
}

// A finder or binoculars that cannot give a field keeps the magnification entered for it,
// but never a negative, NaN or infinite one: what the go-to and the summary read is 0.
TEST_F(OpticsManagerTest, AnIncompleteFinderNeverKeepsAnImpossibleMagnification) {
  OpticsManager& m = optics();
  for (const char* label : {"my Finder", "my Binocular"}) {
    OpticElementPtr instrument = element(label);
    m.selectOpticElement(instrument);
    // A zero field keeps the instrument incomplete throughout the inner loop, so what is tested is
    // the magnification kept without a usable field.
    instrument->setNumber("field", 0);
    for (float bad : {-8.0f, std::nanf(""), INFINITY, -INFINITY}) {
      // Has to be set anew in each round, because the refresh replaces the impossible value with
      // 0. The equality check below would also fail on a NaN left in place, as NaN equals nothing.
      instrument->setNumber("magnification", bad);
      m.refreshOpticalCharacteristics();
      EXPECT_TRUE(m.isIncomplete(*instrument));
      EXPECT_EQ(instrument->number("magnification"), 0) << label << " " << bad;
      EXPECT_EQ(instrument->number("fov"), 0) << label;
    }
    instrument->setNumber("magnification", 12);
    m.refreshOpticalCharacteristics();
    EXPECT_EQ(instrument->number("magnification"), 12) << "an entered magnification stays: " << label;
    EXPECT_TRUE(m.isIncomplete(*instrument));
    // With a usable field and a magnification of 12, the instrument is complete again before the
    // next one is tried.
    instrument->setNumber("field", 5);
    m.refreshOpticalCharacteristics();
  }
  EXPECT_TRUE(storedNumbersAreFinite(settings().objectForKey(kOpticElementsKey)));
}

TEST_F(OpticsManagerTest, AddingTwiceOnlyRecomputes) {
  OpticsManager& m = optics();
  OpticElementPtr camera = element("my Camera");
  const std::size_t count = m.opticElements().size();
  // Passes the very pointer that is already in the list; it is recognised and the count stays the
  // same, so the camera does not appear twice.
  m.addOpticElement(camera);
  EXPECT_EQ(m.opticElements().size(), count);
  EXPECT_FALSE(log_.contains("already stored"));  // a developer's trace, not the user's
  // No element has kind 9: the factory answers with a null pointer and the name lookup with an
  // empty text, so a caller must test the pointer before using it.
  EXPECT_FALSE(newElementOfKind(9));
  EXPECT_EQ(elementNameForKind(9), "");
}

TEST_F(OpticsManagerTest, TheEyepieceViewTakesTheSelectedFieldAndFlip) {
  OpticsManager& m = optics();
  // Made while the 9 mm eyepiece is selected, so this flip belongs to that eyepiece and not to the
  // view.
  m.selectOpticElement(element("Both directions"));
  FOVComputer fovComputer;
  NotificationCenter center;
  ProjectionManager::Services s;
  s.settings = &settings();
  s.fovComputer = &fovComputer;
  s.isIPad = true;
  s.frame = graphics::Rect(0, 0, 768, 1024);
  s.defaultCenter = &center;
  s.optics = &m.eyepieceOptics();
  // Declared after the services whose addresses it is given, so it is destroyed before them.
  ProjectionManager projection(s);
  // The projection works in radians. These 60 degrees are the field of the plain view, which must
  // come back once the eyepiece view is removed.
  projection.setFov(float(60 * M_PI / 180));
  projection.applyOpticsConfiguration();
  ASSERT_TRUE(projection.eyePieceIsDisplayed());
  // The field comes straight from the selected element: 0.55 degrees is about 0.0096 radians. The
  // tolerance of 1e-6 radians is roughly 0.00006 degrees.
  EXPECT_NEAR(projection.fov(), 0.55 * M_PI / 180, 1e-6);
  EXPECT_EQ(projection.flipVertical(), -1);
  EXPECT_EQ(projection.flipHorizontal(), -1);
  // Leaves the eyepiece view before the next one is applied, so that the 22 mm view also starts
  // from the plain 60 degrees.
  projection.removeOpticsConfiguration();

  // The 22 mm eyepiece brings back its own flip (none) and its field.
  m.selectOpticElement(element("22mm"));
  projection.applyOpticsConfiguration();
  EXPECT_NEAR(projection.fov(), 1.3444 * M_PI / 180, 1e-6);
  EXPECT_EQ(projection.flipVertical(), 1);
  EXPECT_EQ(projection.flipHorizontal(), 1);
  projection.removeOpticsConfiguration();
  // After two rounds of applying and removing, the plain field is back, so neither eyepiece's
  // narrow field was mistaken for the one to restore.
  EXPECT_NEAR(projection.fov(), 60 * M_PI / 180, 1e-6);
}

}  // namespace
}  // namespace velmora::testing
