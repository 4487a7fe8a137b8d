/*
 * Exercises the level-of-detail exports: registering avatars with their weights, setting the
 * budget and generating a distribution. The fixture looks up the functions, and a test calls
 * start() before anything other than NotInitialized can come back. A distribution reads the
 * registered weights and the budget from the system and writes one result per update record plus
 * the total weight. The tests cover argument checks, with their log text, and the translation of
 * the manager's outcomes into result codes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Lod.h"

namespace {

// The index is the level, so level 0 is the heaviest and level 2 the lightest.
const int32_t kWeights[] = {100, 50, 10};

class LodExports : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    registerAvatar = AVATAR2_EXPORT(kyxAvatar2LOD_RegisterAvatar);
    registered = AVATAR2_EXPORT(kyxAvatar2LOD_AvatarRegistered);
    unregister = AVATAR2_EXPORT(kyxAvatar2LOD_UnregisterAvatar);
    setDistribution = AVATAR2_EXPORT(kyxAvatar2LOD_SetDistribution);
    generate = AVATAR2_EXPORT(kyxAvatar2LOD_GenerateDistribution);
  }

  // The weights must hold at least count entries; with the default array, count can be at most 3.
  kyxAvatar2Result registerWith(int32_t id, int32_t count, int32_t threshold, const int32_t* weights = kWeights) {
    const kyxAvatar2LODRegistration record{id, weights, count, threshold};
    return registerAvatar(&record);
  }

  decltype(&kyxAvatar2LOD_RegisterAvatar) registerAvatar = nullptr;
  decltype(&kyxAvatar2LOD_AvatarRegistered) registered = nullptr;
  decltype(&kyxAvatar2LOD_UnregisterAvatar) unregister = nullptr;
  decltype(&kyxAvatar2LOD_SetDistribution) setDistribution = nullptr;
  decltype(&kyxAvatar2LOD_GenerateDistribution) generate = nullptr;
};

TEST_F(LodExports, EveryEntryPointNeedsAStartedSystem) {
  int32_t total = 0;
  const int32_t cap = 0;
  // The arguments below are well formed, so the missing start is the one reason left for a
  // refusal.
  kyxAvatar2LODUpdate update{};
  kyxAvatar2LODResult result{};
  EXPECT_EQ(registerWith(1, 3, 0), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(registered(1), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(unregister(1), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(setDistribution(10, 1.0f), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(generate(&cap, 1, &update, &result, 1, &total), kyxAvatar2Result_NotInitialized);
}

struct RegistrationCase {
  const char* name;
  bool nullRecord;
  int32_t count;
  int32_t threshold;
  bool nullWeights;
  kyxAvatar2Result result;
  // Null when no message is expected, as for a record that is accepted.
  const char* logged;
};

void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }

class LodRegistration : public LodExports, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(LodRegistration, ChecksTheRecord) {
  start();
  const RegistrationCase& c = GetParam();
  const kyxAvatar2LODRegistration record{7, c.nullWeights ? nullptr : kWeights, c.count, c.threshold};
  EXPECT_EQ(registerAvatar(c.nullRecord ? nullptr : &record), c.result);
  if (c.logged != nullptr) {
    EXPECT_TRUE(logged(c.logged)) << c.logged;
  }
  // Compares two truths: avatar 7 is known exactly when the call succeeded, so a refused record
  // must leave no registration behind.
  EXPECT_EQ(registered(7) == kyxAvatar2Result_Success, c.result == kyxAvatar2Result_Success);
}

// The threshold may equal the number of weights although it then names no level: 3 of 3 passes, 3
// of 2 does not. NoWeights passes a valid pointer with a count of 0 and gets the same message as a
// null pointer.
INSTANTIATE_TEST_SUITE_P(
    Cases, LodRegistration,
    ::testing::Values(
        RegistrationCase{"NullRecord", true, 3, 0, false, kyxAvatar2Result_BadParameter,
                         "Bad parameter in kyxAvatar2LOD_RegisterAvatar. Required record != nullptr"},
        RegistrationCase{"NullWeights", false, 3, 0, true, kyxAvatar2Result_BadParameter,
                         "Registering avatar without weights"},
        RegistrationCase{"NoWeights", false, 0, 0, false, kyxAvatar2Result_BadParameter,
                         "Registering avatar without weights"},
        RegistrationCase{"ThresholdAtTheCount", false, 3, 3, false, kyxAvatar2Result_Success, nullptr},
        RegistrationCase{"ThresholdPastTheCount", false, 2, 3, false, kyxAvatar2Result_BadParameter,
                         "Registering avatar with less weights than weight threshold"},
        RegistrationCase{"NegativeThreshold", false, 3, -1, false, kyxAvatar2Result_BadParameter,
                         "Registering avatar with a negative weight threshold"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LodExports, RegistrationResultsMapTheManagersErrors) {
  start();
  EXPECT_EQ(registerWith(3, 3, 0), kyxAvatar2Result_Success);
  // The refused duplicate leaves the first registration in place, as the next check shows; after
  // it is removed, both asking and removing give NotFound.
  EXPECT_EQ(registerWith(3, 3, 0), kyxAvatar2Result_AlreadyExists);
  EXPECT_EQ(registered(3), kyxAvatar2Result_Success);
  EXPECT_EQ(unregister(3), kyxAvatar2Result_Success);
  EXPECT_EQ(registered(3), kyxAvatar2Result_NotFound);
  EXPECT_EQ(unregister(3), kyxAvatar2Result_NotFound);
}

TEST_F(LodExports, DistributionSettingsAreChecked) {
  start();
  // Both values are out of range here, and the message looked for is the one about the weight.
  EXPECT_EQ(setDistribution(0, 0.0f), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required maxWeightValue > 0.0f"));
  // A NaN compares false with everything, so it fails a test for greater than zero, while a test
  // for zero or less would let it through.
  EXPECT_EQ(setDistribution(10, std::nanf("")), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required exponent > 0.0f"));
  EXPECT_EQ(setDistribution(10, 0.5f), kyxAvatar2Result_Success);
}

TEST_F(LodExports, GenerateChecksItsArgumentsInOrder) {
  start();
  const int32_t cap = 2;
  kyxAvatar2LODUpdate update{1, 0, 0, 0};
  kyxAvatar2LODResult result{};
  int32_t total = 0;
  struct Call {
    std::function<kyxAvatar2Result()> run;
    const char* condition;
  };
  // Two rows break two arguments at once to fix the order of the checks: with both arrays null the
  // message must name lodUpdates, and with counts of 0 and -1 it must name distributionCount. The
  // lambdas capture by reference, so they must run while the locals above exist.
  const std::vector<Call> calls{
      {[&] { return generate(nullptr, 1, &update, &result, 1, &total); }, "Required minimumDistributionReq"},
      {[&] { return generate(&cap, 1, nullptr, nullptr, 1, &total); }, "Required lodUpdates"},
      {[&] { return generate(&cap, 1, &update, nullptr, 1, &total); }, "Required lodResults"},
      {[&] { return generate(&cap, 0, &update, &result, -1, &total); }, "Required distributionCount > 0"},
      {[&] { return generate(&cap, 1, &update, &result, -1, &total); }, "Required avatarCount >= 0"},
      {[&] { return generate(&cap, 1, &update, &result, 1, nullptr); }, "Required totalAssignedWeight"},
  };
  for (const Call& call : calls) {
    EXPECT_EQ(call.run(), kyxAvatar2Result_BadParameter) << call.condition;
    EXPECT_TRUE(logged(call.condition)) << call.condition;
  }
}

TEST_F(LodExports, GenerateMapsTheOutcome) {
  start();
  const int32_t cap = 2;
  // The fields are the avatar's id, the force-first flag, the excluded flag and the priority, so
  // avatar 1 ranks highest.
  kyxAvatar2LODUpdate updates[3] = {{1, 0, 0, 3}, {2, 0, 0, 2}, {3, 0, 0, 1}};
  kyxAvatar2LODResult results[3] = {};
  // Starts at a value no result here has, so the call with zero avatars must write the 0 itself.
  int32_t total = 55;
  EXPECT_EQ(generate(&cap, 1, updates, results, 0, &total), kyxAvatar2Result_Success);
  EXPECT_EQ(total, 0);

  for (int32_t id : {1, 2, 3}) ASSERT_EQ(registerWith(id, 3, 0), kyxAvatar2Result_Success);
  // At their lightest the three avatars weigh 30 of the 200. The highest priority ends at level 0
  // with 100 and the other two at level 1 with 50 each, which adds up to the budget exactly. The
  // cap of 2 names the last level and so forces nobody higher.
  ASSERT_EQ(setDistribution(200, 3.0f), kyxAvatar2Result_Success);
  ASSERT_EQ(generate(&cap, 1, updates, results, 3, &total), kyxAvatar2Result_Success);
  EXPECT_EQ(total, 200);
  EXPECT_EQ(results[0].level, 0);
  EXPECT_EQ(results[1].level, 1);
  EXPECT_EQ(results[2].level, 1);

  // Other avatars are registered at this point, but none of the records passed belongs to one, and
  // that fails the whole call.
  kyxAvatar2LODUpdate stranger{42, 0, 0, 0};
  EXPECT_EQ(generate(&cap, 1, &stranger, results, 1, &total), kyxAvatar2Result_InvalidEntity);
}

}  // namespace
