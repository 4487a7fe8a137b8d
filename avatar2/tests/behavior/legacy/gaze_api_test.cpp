/*
 * Exercises the exported gaze functions through the library's C interface: result codes, log lines
 * and the conversion between client and runtime axes. The fixture initializes the system and
 * fetches the exports, then each test calls them in sequence. Targets persist between calls within
 * a test, so later expectations depend on what earlier calls created, refused or destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace {

// The system started with the client's forward along +Z, the runtime's along -Z.
class GazeApi : public Avatar2Abi {
 protected:
  // The forward axis has to be set before initialize, which receives it. The four function
  // pointers stay null if an assertion above them fails.
  void SetUp() override {
    Avatar2Abi::SetUp();
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.clientForwardAxis = {0, 0, 1};
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
    createTargets = AVATAR2_EXPORT(kyxAvatar2Behavior_CreateGazeTargets);
    destroyTargets = AVATAR2_EXPORT(kyxAvatar2Behavior_DestroyGazeTargets);
    moveTargets = AVATAR2_EXPORT(kyxAvatar2Behavior_UpdateGazeTargetPositions);
    gazePos = AVATAR2_EXPORT(kyxAvatar2Behavior_GetGazePos);
  }
  // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. If creation
  // fails without writing an id, 0 is returned.
  kyxAvatar2EntityId create(uint32_t features) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&info, &id), kyxAvatar2Result_Success);
    return id;
  }
  // Counts log lines that contain the text, not occurrences, so two matches in one line count
  // once.
  int countLogged(const std::string& part) {
    int count = 0;
    for (const LogLine& line : logLines()) count += line.text.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

  decltype(&kyxAvatar2Behavior_CreateGazeTargets) createTargets = nullptr;
  decltype(&kyxAvatar2Behavior_DestroyGazeTargets) destroyTargets = nullptr;
  decltype(&kyxAvatar2Behavior_UpdateGazeTargetPositions) moveTargets = nullptr;
  decltype(&kyxAvatar2Behavior_GetGazePos) gazePos = nullptr;
};

TEST_F(GazeApi, TargetsAreCreatedMovedAndDestroyedById) {
  const kyxAvatar2GazeTarget three[] = {{1, {0, 0, -2}, 0}, {2, {1, 0, -2}, 1}, {3, {-1, 0, -2}, 2}};
  EXPECT_EQ(createTargets(three, 3), kyxAvatar2Result_Success);
  const int32_t one = 1;
  EXPECT_EQ(destroyTargets(&one, 1), kyxAvatar2Result_Success);
  EXPECT_EQ(createTargets(three, 1), kyxAvatar2Result_Success) << "an id destroyed can be created again";
  // Id 2 is still there from the first call. Only id 1 was destroyed, which is why it alone could
  // be created again just before.
  EXPECT_EQ(createTargets(three + 1, 1), kyxAvatar2Result_AlreadyExists);

  // The clash lies within one call, since id 5 is not stored yet. That gives BadParameter, whereas
  // a clash with a stored target gives AlreadyExists.
  const kyxAvatar2GazeTarget twice[] = {{5, {0, 0, -1}, 0}, {5, {0, 0, -1}, 0}};
  EXPECT_EQ(createTargets(twice, 2), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(countLogged("Gaze target with id 5 already exists"), 1);
  EXPECT_EQ(createTargets(twice, 1), kyxAvatar2Result_Success) << "the refused call created nothing";

  const kyxAvatar2GazeTarget badType[] = {{6, {0, 0, -1}, 7}};
  EXPECT_EQ(createTargets(badType, 1), kyxAvatar2Result_BadParameter);
  const kyxAvatar2GazeTarget moved[] = {{2, {0, 1, -2}, 1}};
  EXPECT_EQ(moveTargets(moved, 1), kyxAvatar2Result_Success);
  // Id 6 was never created because its type was refused. The same record now reports NotFound, so
  // the unknown id decides the result ahead of the bad type.
  EXPECT_EQ(moveTargets(badType, 1), kyxAvatar2Result_NotFound);

  // Id 2 exists and comes first, id 7 does not exist. The call must look at the whole list before
  // it removes anything, or the second destroy would no longer find 2.
  const int32_t unknown[] = {2, 7};
  EXPECT_EQ(destroyTargets(unknown, 2), kyxAvatar2Result_NotFound);
  EXPECT_EQ(destroyTargets(unknown, 1), kyxAvatar2Result_Success) << "2 was not destroyed by the refused call";
}

// A null array is accepted only together with a count of 0. Negative counts and null with a
// positive count are refused.
TEST_F(GazeApi, CountsAreChecked) {
  EXPECT_EQ(createTargets(nullptr, 0), kyxAvatar2Result_Success);
  EXPECT_EQ(createTargets(nullptr, -1), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(createTargets(nullptr, 1), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(destroyTargets(nullptr, 0), kyxAvatar2Result_Success);
  EXPECT_EQ(destroyTargets(nullptr, 2), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(moveTargets(nullptr, -3), kyxAvatar2Result_BadParameter);
  EXPECT_FALSE(logged("Bad parameter")) << "refused counts log nothing";
}

TEST_F(GazeApi, GazePositionOfAnEntityInClientAxes) {
  const kyxAvatar2EntityId eyes = create(kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  const kyxAvatar2EntityId plain = create(0);
  float position[3] = {0, 0, 0};
  // The sum gives an id that neither create call returned.
  EXPECT_EQ(gazePos(eyes + plain + 100, position), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(gazePos(eyes, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Behavior_GetGazePos. Required outPos"));
  EXPECT_EQ(gazePos(plain, position), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Entity has no behavior component."));
  // Thirty frames of 1/30 s give the behaviour one second to produce a gaze point.
  for (int frame = 0; frame < 30; ++frame) ASSERT_EQ(update(1.0f / 30.0f), kyxAvatar2Result_Success);
  ASSERT_EQ(gazePos(eyes, position), kyxAvatar2Result_Success);
  // The runtime looks along -Z, so a position returned without conversion would be negative here.
  // The array starts at zero, so an output left unwritten fails as well.
  EXPECT_GT(position[2], 0.5f) << "the eyes look ahead, +Z for this client";
  EXPECT_LT(position[2], 6.0f);
}

}  // namespace
