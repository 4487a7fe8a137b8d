/*
 * Checks the room mode calculation and its handover to a filter bank on a 5 by 4 by 3 box. The
 * first fixture's tests compute candidates only; the second adds a configured bank and goes
 * through the refresh call, which takes an enable flag and fills both. Every call reuses the same
 * candidate array, so each check sees just the latest result.
 */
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
    // Half a wavelength fits the 5 m side: 343 / (2 * 5) = 34.3 Hz.
    axial = axial || std::fabs(mode.frequency - 343.0f / 10.0f) < 1e-3f;  // (1, 0, 0)
  }
  EXPECT_TRUE(axial);
}

TEST_F(RoomModes, DegenerateSettingsAndRoomsAreHandled) {
  settings.level = 0.0f;
  // Finding no modes still counts as success: the call returns true and leaves the array empty.
  ASSERT_TRUE(kyxa::computeRoomModes(room, listener, 1.0f, settings, candidates));
  EXPECT_EQ(candidates.size(), 0u);

  // Equal limits: the taper has no range at the one mode on the limit.
  settings.level = 6.0f;
  settings.lowerFrequency = settings.upperFrequency = 343.0f / 10.0f;
  ASSERT_TRUE(kyxa::computeRoomModes(room, listener, 1.0f, settings, candidates));
  EXPECT_EQ(candidates.size(), 0u);

  // A room thinner than the grid counts as one cell: its axis has no modes in range.
  settings = {};
  // At 1 cm the first mode along this axis would be 343 / (2 * 0.01) = 17150 Hz. The room stays
  // this thin for the rest of the test.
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

namespace {

struct RoomModeSelection : RoomModes {
  kyxa::RoomModeBank bank;
  void SetUp() override { ASSERT_TRUE(bank.configure(kyxa::roomModeBankConfig(4, 48000.0f))); }
  // An empty bank yields 1e30, which any candidate would pass, so check the band count before
  // relying on this.
  float quietestHanded() const {
    float level = 1e30f;
    for (const auto* band : bank.activeBands()) level = std::min(level, band->level);
    return level;
  }
};

TEST_F(RoomModeSelection, TheLoudestCandidatesUpToTheLimitReachTheBank) {
  settings.maximumModes = 3;
  ASSERT_TRUE(kyxa::refreshRoomModes(room, listener, 1.0f, settings, true, candidates, bank));
  ASSERT_GT(candidates.size(), 3u);
  ASSERT_EQ(bank.activeBands().size(), 3u);
  // The handed modes occupy the first three places; the rest may come in any order and may tie
  // with the quietest one.
  for (std::uint32_t i = 3; i < candidates.size(); ++i) EXPECT_LE(candidates[i].level, quietestHanded());

  // Disabled, or a limit of 0: nothing new is handed over and the candidates go.
  ASSERT_TRUE(kyxa::refreshRoomModes(room, listener, 1.0f, settings, false, candidates, bank));
  EXPECT_EQ(candidates.size(), 0u);
  settings.maximumModes = 0;
  // The first bank has already been given three modes, so only an unused one can show that a limit
  // of 0 hands over nothing.
  kyxa::RoomModeBank fresh;
  ASSERT_TRUE(fresh.configure(kyxa::roomModeBankConfig(4, 48000.0f)));
  ASSERT_TRUE(kyxa::refreshRoomModes(room, listener, 1.0f, settings, true, candidates, fresh));
  EXPECT_GT(candidates.size(), 0u);
  EXPECT_TRUE(fresh.activeBands().empty());
}

TEST_F(RoomModeSelection, AListenerOutsideItsRoomHasNoModes) {
  // Only x leaves the box (6 against 5); one axis is enough.
  const float outside[3] = {6.0f, 1.0f, 1.0f};
  ASSERT_TRUE(kyxa::refreshRoomModes(room, outside, 1.0f, settings, true, candidates, bank));
  EXPECT_EQ(candidates.size(), 0u);
  EXPECT_TRUE(bank.activeBands().empty());
}

// Modes that a later update does not hand over fade out of the signal path.
TEST_F(RoomModeSelection, ModesLeftOutOfAnUpdateFadeAway) {
  ASSERT_TRUE(kyxa::refreshRoomModes(room, listener, 1.0f, settings, true, candidates, bank));
  ASSERT_FALSE(bank.activeBands().empty());
  kyxa::SampleBuffer signal;
  ASSERT_TRUE(signal.resize(4, 256));
  ASSERT_TRUE(kyxa::refreshRoomModes(room, listener, 1.0f, settings, false, candidates, bank));
  // The cap of 400 blocks, about 2.1 s at 48 kHz, turns a band that never fades into a failure
  // instead of an endless loop.
  for (int block = 0; block < 400 && !bank.activeBands().empty(); ++block) {
    signal.zero();
    ASSERT_TRUE(bank.process(signal, 0, 256));
  }
  EXPECT_TRUE(bank.activeBands().empty());
}

}  // namespace
