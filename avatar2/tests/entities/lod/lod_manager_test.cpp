#include <gtest/gtest.h>

#include <vector>

#include "../../core/core/log_capture.h"
#include "entities/lod/lod_manager.h"

namespace {

using avatar::lod::LODError;
using avatar::lod::LODManager;

const std::vector<std::int32_t> kWeights{100, 50, 10};

class LodManagerTest : public ::testing::Test {
 protected:
  void registerAvatar(std::int32_t id, const std::vector<std::int32_t>& weights = kWeights, std::int32_t threshold = 0) {
    const kyxAvatar2LODRegistration record{id, weights.data(), static_cast<std::int32_t>(weights.size()), threshold};
    ASSERT_TRUE(lod.registerAvatar(record));
  }

  struct Outcome {
    avatar::lod::LODResult result;
    std::vector<kyxAvatar2LODResult> levels;
    std::int32_t total;
  };

  Outcome distribute(const std::vector<kyxAvatar2LODUpdate>& updates, std::vector<std::int32_t> caps = {2}) {
    Outcome outcome{{}, std::vector<kyxAvatar2LODResult>(updates.size(), {-7, -7}), -7};
    outcome.result = lod.generateDistribution(caps.data(), static_cast<std::int32_t>(caps.size()), updates.data(),
                                              outcome.levels.data(), static_cast<std::int32_t>(updates.size()),
                                              outcome.total);
    return outcome;
  }

  static std::vector<std::int32_t> levels(const Outcome& outcome) {
    std::vector<std::int32_t> out;
    for (const auto& r : outcome.levels) out.push_back(r.level);
    return out;
  }

  LogCapture log{logger::Level::Warn};
  LODManager lod;
};

TEST_F(LodManagerTest, RegistrationKeepsItsOwnCopyAndRefusesDuplicates) {
  std::vector<std::int32_t> weights{30, 20};
  registerAvatar(5, weights);
  weights[1] = 999;  // the host's buffer may change or go away
  const kyxAvatar2LODRegistration again{5, kWeights.data(), 3, 0};
  EXPECT_EQ(lod.registerAvatar(again).error(), LODError::AlreadyRegistered);
  lod.setDistribution(1000, 3.0f);
  const Outcome outcome = distribute({{5, 0, 0, 1}});
  EXPECT_EQ(outcome.total, 30);
  EXPECT_TRUE(lod.isAvatarRegistered(5));
  EXPECT_TRUE(lod.unregisterAvatar(5));
  EXPECT_FALSE(lod.isAvatarRegistered(5));
  EXPECT_EQ(lod.unregisterAvatar(5).error(), LODError::NotRegisteredOrFailed);
}

// Three avatars share a budget of 200: the first in priority gets the largest share
// of what the lightest levels leave, the greedy pass fills the rest.
TEST_F(LodManagerTest, SharesTheBudgetByPriority) {
  for (std::int32_t id : {1, 2, 3}) registerAvatar(id);
  lod.setDistribution(200, 3.0f);
  // The host's order need not be the priority order: results pair with their avatars.
  const Outcome outcome = distribute({{3, 0, 0, 1}, {1, 0, 0, 3}, {2, 0, 0, 2}});
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.total, 200);
  EXPECT_EQ(outcome.levels[0].entityId, 3);
  EXPECT_EQ(outcome.levels[1].entityId, 1);
  EXPECT_EQ(outcome.levels[2].entityId, 2);
  EXPECT_EQ(levels(outcome), (std::vector<std::int32_t>{1, 0, 1}));
}

struct FlagCase {
  const char* name;
  std::vector<kyxAvatar2LODUpdate> updates;
  std::vector<std::int32_t> levels;
  std::int32_t total;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class LodFlags : public LodManagerTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(LodFlags, RanksRecordsBeforeSharing) {
  for (std::int32_t id : {1, 2, 3}) registerAvatar(id);
  lod.setDistribution(120, 1.0f);
  const Outcome outcome = distribute(GetParam().updates);
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(levels(outcome), GetParam().levels);
  EXPECT_EQ(outcome.total, GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LodFlags,
    ::testing::Values(
        // An excluded record and every record ranked after it keep their last level
        // and add nothing.
        FlagCase{"Excluded", {{1, 0, 0, 5}, {2, 0, 1, 9}, {3, 0, 0, -4}}, {0, 2, 2}, 100},
        // A top-priority record that is also excluded ranks first and stops at once.
        FlagCase{"TopAndExcluded", {{1, 0, 0, 5}, {2, 1, 1, 0}, {3, 0, 0, 1}}, {2, 2, 2}, 0},
        // forceFirst outranks a larger priority and takes its share first.
        FlagCase{"ForceFirst", {{1, 0, 0, 5}, {2, 1, 0, 0}, {3, 0, 0, 1}}, {2, 1, 1}, 110}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LodManagerTest, WithoutABudgetEveryAvatarGetsItsThreshold) {
  registerAvatar(1, kWeights, 1);
  registerAvatar(2, kWeights, 0);
  const Outcome outcome = distribute({{1, 0, 0, 0}, {2, 0, 0, 0}}, {2});
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(levels(outcome), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(outcome.total, 150);
}

TEST_F(LodManagerTest, MinimumRequirementForcesLevelZeroPastTheBudget) {
  registerAvatar(1);
  lod.setDistribution(20, 3.0f);
  const Outcome outcome = distribute({{1, 0, 0, 0}}, {0});
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.levels[0].level, 0);
  EXPECT_EQ(outcome.total, 100);
}

// A threshold equal to the weight count names no level: the avatar stays at its last
// and counts -1, whatever pass looks at it.
TEST_F(LodManagerTest, ThresholdAtTheWeightCountStaysAtTheLastLevel) {
  registerAvatar(1, kWeights, 3);
  lod.setDistribution(500, 3.0f);
  const Outcome outcome = distribute({{1, 0, 0, 0}}, {0});
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.levels[0].level, 2);
  EXPECT_EQ(outcome.total, -1);
}

TEST_F(LodManagerTest, UnregisteredRecordsAreNamedAndGetNoLevel) {
  registerAvatar(1);
  lod.setDistribution(200, 3.0f);
  const Outcome outcome = distribute({{9, 0, 0, 9}, {1, 0, 0, 0}});
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.levels[0].entityId, 9);
  EXPECT_EQ(outcome.levels[0].level, LODManager::kNoLevel);
  EXPECT_EQ(outcome.levels[1].level, 0);
  EXPECT_TRUE(log.contains("LODManager::Lod record for avatar id 9 provided, but not registered with lod system"));
  EXPECT_TRUE(log.contains("Providing 2 lod update records, but 1 avatars registered with lod system"));
}

TEST_F(LodManagerTest, CallsWithNothingToDistribute) {
  Outcome outcome = distribute({});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.total, 0);

  outcome = distribute({{4, 0, 0, 0}});
  EXPECT_TRUE(outcome.result);
  EXPECT_EQ(outcome.levels[0].entityId, -7);  // nothing written
  EXPECT_TRUE(log.contains("Providing 1 lod update records, but zero avatars registered with lod system"));

  registerAvatar(1);
  outcome = distribute({{4, 0, 0, 0}});
  EXPECT_EQ(outcome.result.error(), LODError::NoRegisteredAvatar);
}

// A level lighter than the last one, forced first, leaves a share below the last
// level's weight: no level fits.
TEST_F(LodManagerTest, ImpossibleShareFailsTheCall) {
  registerAvatar(1, {10, 1, 50}, 0);
  lod.setDistribution(60, 3.0f);
  const Outcome outcome = distribute({{1, 0, 0, 1}}, {1});
  EXPECT_EQ(outcome.result.error(), LODError::NotRegisteredOrFailed);
  EXPECT_TRUE(log.contains("Lod distribution calculation failed."));
}

}  // namespace
