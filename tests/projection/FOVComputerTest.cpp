/*
 * Checks the registry of field-dependent factors: each request takes six ramp numbers and hands
 * back a pointer, and computeForFov then writes the value for one field behind those pointers.
 * Ramp fields are given in degrees, but computeForFov takes radians. Both tests use the one shared
 * computer, so each clears it before registering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/FOVComputer.h"
#include "support/LogCapture.h"

using namespace velmora;

namespace {
float radians(float degrees) { return static_cast<float>(degrees * M_PI / 180.0); }
}  // namespace

TEST(FOVComputer, FactorsFollowTheirRamps) {
  FOVComputer& computer = FOVComputer::sharedComputer();
  EXPECT_EQ(&computer, &FOVComputer::sharedComputer());
  computer.clear();
  float* wide = computer.fovMulitplierWithFov00(180, 100, 50, 10, 0.8f, 1.0f);
  float* narrow = computer.fovMulitplierWithFov00(20, 20, 30, 60, 0.3f, 0.0f);
  // A factor that rises while zooming in: 0 at 90 degrees, 1 at 45 degrees.
  float* zoomIn = computer.fovMulitplierWithFov00(90, 45, 0, 0, 0.0f, 1.0f);
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(zoomIn, nullptr);
  struct Case {
    float fov, wide, narrow, zoomIn;
  } cases[] = {
      {180, 0.8f, 0.0f, 0.0f}, {140, 0.9f, 0.0f, 0.0f}, {100, 1.0f, 0.0f, 0.0f}, {60, 1.0f, 0.0f, 0.6667f},
      {45, 1.0f, 0.5f, 1.0f},  {30, 1.0f, 1.0f, 1.0f},  {10, 1.0f, 1.0f, 1.0f},  {200, 0.75f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // One call refreshes all three factors. At 200 degrees the wide ramp runs on past its first
    // field, 0.8 - 0.2 * 20 / 80 = 0.75, whereas zoomIn is held at 0 above 90.
    computer.computeForFov(radians(c.fov));
    EXPECT_NEAR(*wide, c.wide, 1e-5) << c.fov;
    EXPECT_NEAR(*narrow, c.narrow, 1e-5) << c.fov;
    EXPECT_NEAR(*zoomIn, c.zoomIn, 1e-4) << c.fov;
  }
}

TEST(FOVComputer, FullRegistryRefusesAndClearReusesSlots) {
  FOVComputer& computer = FOVComputer::sharedComputer();
  computer.clear();
  std::vector<float*> slots;
  // At 200 degrees each factor equals its last argument, so slot i holds its own i / 400 and an
  // overwritten slot would show.
  for (uint32_t i = 0; i < FOVComputer::kCapacity; ++i)
    slots.push_back(computer.fovMulitplierWithFov00(10, 10, 100, 200, 1.0f, static_cast<float>(i) / 400));
  computer.computeForFov(radians(200));
  std::vector<std::string> lines;
  {
    velmora::testing::LogCapture log;
    EXPECT_EQ(computer.fovMulitplierWithFov00(1, 2, 3, 4, 0, 0), nullptr);
    lines = log.lines();
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Field-of-view factors: no room for another; the one asked for is left out");
  EXPECT_EQ(computer.nbParameters(), FOVComputer::kCapacity);
  computer.computeForFov(radians(200));
  for (uint32_t i = 0; i < FOVComputer::kCapacity; ++i) EXPECT_NEAR(*slots[i], static_cast<float>(i) / 400, 1e-5) << i;

  computer.clear();
  float* first = computer.fovMulitplierWithFov00(10, 10, 10, 10, 1, 1);
  // Clearing starts again at the first slot, so a pointer handed out earlier now refers to a new
  // factor.
  EXPECT_EQ(first, slots[0]);
  computer.computeForFov(radians(50));
  EXPECT_EQ(*first, 1.0f);
}
