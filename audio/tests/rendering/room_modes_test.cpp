#include <gtest/gtest.h>

#include <cmath>

#include "rendering/room_modes.h"

namespace {

struct RoomModes : ::testing::Test {
  kyxa::RoomBox room{{0, 0, 0}, {5, 4, 3}, 0.7f, 0.0f};
  float listener[3] = {1.1f, 1.3f, 0.7f};
  kyxa::RoomModeSettings settings;
  kyxa::math::RecordArray<kyxa::RoomModeCandidate> candidates;
};

TEST_F(RoomModes, ModesOfTheBoxLieInTheRangeWithFiniteLevels) {
  ASSERT_TRUE(kyxa::computeRoomModes(room, listener, 1.0f, settings, candidates));
  ASSERT_GT(candidates.size(), 3u);
  bool axial = false;
  for (const auto& mode : candidates) {
    EXPECT_GE(mode.frequency, settings.lowerFrequency);
    EXPECT_LE(mode.frequency, settings.upperFrequency);
    EXPECT_TRUE(std::isfinite(mode.level));
    EXPECT_EQ(mode.damping, settings.damping);
    axial = axial || std::fabs(mode.frequency - 343.0f / 10.0f) < 1e-3f;  // (1, 0, 0)
  }
  EXPECT_TRUE(axial);
}

TEST_F(RoomModes, DegenerateSettingsAndRoomsAreHandled) {
  settings.level = 0.0f;
  ASSERT_TRUE(kyxa::computeRoomModes(room, listener, 1.0f, settings, candidates));
  EXPECT_EQ(candidates.size(), 0u);

  // Equal limits: the taper has no range at the one mode on the limit.
  settings.level = 6.0f;
  settings.lowerFrequency = settings.upperFrequency = 343.0f / 10.0f;
  ASSERT_TRUE(kyxa::computeRoomModes(room, listener, 1.0f, settings, candidates));
  EXPECT_EQ(candidates.size(), 0u);

  // A room thinner than the grid counts as one cell: its axis has no modes in range.
  settings = {};
  room.maximum[2] = 0.01f;
  ASSERT_TRUE(kyxa::computeRoomModes(room, listener, 1.0f, settings, candidates));
  for (const auto& mode : candidates) EXPECT_LT(mode.frequency, settings.upperFrequency + 1e-3f);
  EXPECT_GT(candidates.size(), 0u);

  // With the lower limit at 0 the mode (0, 0, 0) is left out.
  settings.lowerFrequency = 0.0f;
  ASSERT_TRUE(kyxa::computeRoomModes(room, listener, 1.0f, settings, candidates));
  for (const auto& mode : candidates) EXPECT_GT(mode.frequency, 0.0f);
}

}  // namespace
