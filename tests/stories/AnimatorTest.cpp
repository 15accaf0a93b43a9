// The animator: the step taken from the clock, the filing of objects in the drawing
// lists, the animation timer it turns on and off, and its life in the sky view as
// the program wires it (the factory installed by the application).
#include "StoriesTestSupport.h"
#include "skymap/SkyviewTestSupport.h"
#include "stories/Animator.h"

namespace velmora::testing {
namespace {

using AnimatorTest = SkyviewFixture;

// Both kinds of coordinates, for either referential.
Value position(double ra, double de) {
  Value::Dictionary p;
  p.set("ra", ra);
  p.set("de", de);
  p.set("az", ra);
  p.set("alt", de);
  return Value(std::move(p));
}

// One entry carries the keys of lines, images and texts together, so a test picks the kind by type
// alone. FlatMode is left out unless asked for, rather than set to false.
Value entry(const char* type, const char* referential, const char* order, bool flat = false) {
  Value::Dictionary d;
  d.set("Type", type);
  d.set("Referential", referential);
  d.set("Order", order);
  // A step lasts 0.05 s, so this default makes 20 steps; a test that needs another end overwrites
  // the key in its copy of the dictionary.
  d.set("Duration", 1.0);
  d.set("NbRepeats", 1);
  d.set("StartPosition", position(0, 0));
  d.set("StopPosition", position(10, 0));
  d.set("Position", position(0, 0));
  d.set("ImageName", "absent.png");
  d.set("Text", "label");
  if (flat) d.set("FlatMode", true);
  return Value(std::move(d));
}

TEST_F(AnimatorTest, TheStepIsTheNearestWholeNumberOfStepsSinceTheAnimatorWasMade) {
  struct Case {
    // The elapsed time is divided by 0.05 s and rounded: 0.17 / 0.05 = 3.4 gives 3, 0.18 / 0.05 =
    // 3.6 gives 4, and 12.345 / 0.05 = 246.9 gives 247.
    double elapsed;
    unsigned step;
  } cases[] = {{0, 0}, {0.17, 3}, {0.18, 4}, {1.0, 20}, {12.345, 247}};
  for (const Case& c : cases) {
    // The clock is not set back between cases, so each needs its own animator, whose steps count
    // from the moment it was made.
    Animator animator("book");
    clock->advance(c.elapsed);
    animator.advanceStep();
    EXPECT_EQ(animator.animationStep(), c.step) << c.elapsed << " s";
  }
}

TEST_F(AnimatorTest, ObjectsAreFiledByKindOrderAndReferential) {
  Animator animator("book");
  // The order matters, as the checks below name objects by position. The bad entry takes no place,
  // so the last line is all[6], not all[7].
  Value::Array descriptor{
      entry("Line", "Equatorial", "Front"),        entry("Line", "Horizontal", "Back"),
      entry("Image", "Equatorial", "Front", true),  // flat: the flat list whatever its order
      entry("Image", "Horizontal", "Front"),       entry("Image", "Equatorial", "Back"),
      entry("Text", "Equatorial", "Front"),        Value("not an entry"),
      entry("Line", "Equatorial", "Back"),
  };
  animator.createObjectsFromDescriptors(Value(descriptor));
  const auto& all = animator.allAnimatedObjects();
  ASSERT_EQ(all.size(), 7u) << "the bad entry is skipped";
  // Compares whole lists, length and order included, so an object filed in a wrong list fails. The
  // copy to const pointers makes the two vector types comparable.
  auto only = [](const std::vector<AnimatedObject*>& list, std::vector<const AnimatedObject*> expected) {
    return std::vector<const AnimatedObject*>(list.begin(), list.end()) == expected;
  };
  EXPECT_TRUE(only(animator.animatedObjectsEquatorialFront(), {all[0].get()}));
  EXPECT_TRUE(only(animator.animatedObjectsAltAzimutalBack(), {all[1].get()}));
  // all[5] is the text, expected here although its entry has no FlatMode.
  EXPECT_TRUE(only(animator.animatedObjectsFlatProjection(), {all[2].get(), all[5].get()}));
  EXPECT_TRUE(only(animator.animatedObjectsAltAzimutalFront(), {all[3].get()}));
  EXPECT_TRUE(only(animator.animatedObjectsEquatorialBack(), {all[4].get(), all[6].get()}));
  EXPECT_EQ(animator.animationDescriptor(), Value(descriptor));
}

TEST_F(AnimatorTest, TheTimerIsTurnedOnWithTheObjectsAndOffOnceAllHaveFinished) {
  // Both counters span the whole test, so the expected numbers add up: one disable from the empty
  // animator, a second from the one whose line ends, none from the endless one.
  Posted enable(kEnableAnimationTimer), disable(kDisableAnimationTimer);
  {
    Animator empty("book");
    empty.createObjectsFromDescriptors(Value(Value::Array{}));
    EXPECT_EQ(enable.size(), 1u);
    EXPECT_EQ(disable.size(), 0u);
    empty.advanceStep();
    EXPECT_EQ(disable.size(), 1u) << "nothing to play: off at the first tick";
  }
  Animator animator("book");
  Value::Dictionary endless = entry("Line", "Equatorial", "Front").dictionary();
  endless.set("NbRepeats", 0);
  Value::Dictionary once = entry("Line", "Equatorial", "Front").dictionary();
  once.set("Duration", 0.5);
  animator.createObjectsFromDescriptors(Value(Value::Array{Value(once)}));
  // 0.45 / 0.05 = 9, the last of the ten steps (0 to 9) that a duration of 0.5 s gives.
  clock->advance(0.45);
  animator.advanceStep();
  EXPECT_EQ(disable.size(), 1u) << "still showing at step 9";
  clock->advance(0.05);
  animator.advanceStep();
  EXPECT_EQ(disable.size(), 2u) << "over at step 10";

  Animator forever("book");
  forever.createObjectsFromDescriptors(Value(Value::Array{Value(once), Value(endless)}));
  // 100 ticks of 0.05 s are 5 s: the 0.5 s line is long over while the one with NbRepeats 0 goes
  // on.
  for (int tick = 0; tick < 100; ++tick) {
    clock->advance(0.05);
    forever.advanceStep();
  }
  EXPECT_EQ(disable.size(), 2u) << "an endless object keeps the timer running";
}

TEST_F(AnimatorTest, TheSkyViewPlaysTheAnimationUntilItEndsAndOnlyItsSenderStopsIt) {
  Skyview& sky = makeView();
  auto send = [](const Value& d, const void* sender) {
    Value::Dictionary info;
    info.set("animationDescriptor", d);
    info.set("bookFolder", "/stories/orion");
    NotificationCenter::defaultCenter().post(kTheaterSendsAnimation, sender, Value(std::move(info)));
  };
  auto stop = [](const Value& d, const void* sender) {
    Value::Dictionary info;
    info.set("animationDescriptor", d);
    NotificationCenter::defaultCenter().post(kTheaterRequestsAnimationStop, sender, Value(std::move(info)));
  };
  // The values are never read; two variables give two distinct addresses to use as senders.
  int item = 0, otherItem = 0;
  Value::Dictionary line = entry("Line", "Equatorial", "Front").dictionary();
  line.set("Duration", 1.0);
  Value descriptor(Value::Array{Value(line)});
  send(descriptor, &item);
  auto* animator = dynamic_cast<Animator*>(sky.animator());
  ASSERT_NE(animator, nullptr) << "the application's factory makes the stories' animator";
  EXPECT_EQ(animator->bookFolder(), "/stories/orion");
  EXPECT_TRUE(sky.animationTimerIsRunning());

  advance(0.5, 0.05);
  EXPECT_EQ(animator->animationStep(), 10u);
  stop(Value(Value::Array{Value(line)}), &otherItem);  // an equal copy, from another item
  EXPECT_EQ(sky.animator(), animator);
  EXPECT_TRUE(sky.animationTimerIsRunning());

  // With the 0.5 s above this makes 1.1 s, past the line's 1.0 s or 20 steps.
  advance(0.6, 0.05);
  EXPECT_FALSE(sky.animationTimerIsRunning()) << "switched off once the line has finished";
  EXPECT_EQ(sky.animator(), animator) << "its objects stay until it is released";
  // The view gives up its animator here, so the pointer taken above must not be followed after
  // this call.
  stop(descriptor, &item);
  EXPECT_EQ(sky.animator(), nullptr);
}

}  // namespace
}  // namespace velmora::testing
