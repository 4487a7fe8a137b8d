/*
 * Pins the clip names HandLayer gives for hand poses and controller models, the default table
 * filled with them, and the choice of stick clips. The name tests try indices inside and outside
 * the ranges, then configureHandLayerDefaults is run over a table whose entries are read back
 * through the index functions. A child process asks for the names once more under the leak check,
 * and the last test reads stick directions as offsets from kClipStickE.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "animation/clip.h"
#include "animation/layers/hand_layer.h"
#include "animation/layers/stick_direction_weights.h"
#include "core/memory/allocator.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"

namespace {

using namespace animation;

TEST(HandClipNames, NamePosesBySideAndWord) {
  EXPECT_EQ(HandLayer::handPoseClipName(kPoseNeutral, 0), "hands_anim_L_hand_neutral");
  EXPECT_EQ(HandLayer::handPoseClipName(kPoseThumb, 1), "hands_anim_R_hand_thumb");
  EXPECT_EQ(HandLayer::handPoseClipName(kPoseLittle, 1), "hands_anim_R_hand_little");
  // The count is the first index past the end. A pose or side out of range, above or below, gives
  // an empty name.
  EXPECT_EQ(HandLayer::handPoseClipName(kHandPoseCount, 0), "");
  EXPECT_EQ(HandLayer::handPoseClipName(0, 2), "");
  EXPECT_EQ(HandLayer::handPoseClipName(-1, 0), "");
}

TEST(HandClipNames, NameControllerClipsByModelSideAndSuffix) {
  struct Case {
    std::int32_t clip, type, side;
    const char* name;
  };
  // Types 2 and 4 both give the tarrow2 names. Type 1 answers capsense with an empty name on both
  // sides, just as an index out of range does.
  constexpr Case kCases[] = {
      {kClipButton01, 0, 0, "hands_bruntController_l_button01"},
      {kClipTriggerRest, 2, 1, "hands_tarrow2Controller_r_trigger_rest"},
      {kClipStickNE, 1, 0, "hands_tarrowController_l_stickNE"},
      {kClipCapsense, 0, 1, "hands_bruntController_r_capsense"},
      {kClipCapsense, 1, 0, ""},
      {kClipCapsense, 1, 1, ""},
      {kClipNeutral, 4, 0, "hands_tarrow2Controller_l_neutral"},
      {kControllerClipCount, 0, 0, ""},
      {0, kControllerTypeCount, 0, ""},
      {0, 0, -1, ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(HandLayer::controllerClipName(c.clip, c.type, c.side), c.name) << c.clip << " " << c.type << " " << c.side;
  }
}

TEST(HandClipNames, TypesTwoToFourShareTheirNamesAndOthersAreDistinct) {
  std::set<std::string> distinct;
  for (std::int32_t side = 0; side < kHandSideCount; ++side) {
    for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip) {
      EXPECT_EQ(HandLayer::controllerClipName(clip, 2, side), HandLayer::controllerClipName(clip, 3, side));
      EXPECT_EQ(HandLayer::controllerClipName(clip, 2, side), HandLayer::controllerClipName(clip, 4, side));
      // Stops before type 3, since types 3 and 4 would insert type 2's names again. Both of type
      // 1's gaps fall on one empty string, so the set holds 144 - 2 + 1 = 143 names.
      for (std::int32_t type = 0; type < 3; ++type) distinct.insert(std::string(HandLayer::controllerClipName(clip, type, side)));
    }
  }
  // Three models, two sides, 24 clips, less type 1's two capsense clips; plus the empty name.
  EXPECT_EQ(distinct.size(), 3u * 2u * 24u - 2u + 1u);
}

TEST(HandClipNames, TheDefaultsEmptyAndNameEveryClipThatHasAName) {
  HandLayerSettings table;
  // The same clip goes into a named entry and a nameless one, to tell apart what the defaults do
  // to each.
  const auto held = std::make_shared<Clip>();
  table[handPoseIndex(1, kPoseFist)].clip = held;
  table[controllerClipIndex(1, 0, kClipCapsense)].clip = held;
  configureHandLayerDefaults(table);
  EXPECT_EQ(table[handPoseIndex(1, kPoseFist)].name, "hands_anim_R_hand_fist");
  EXPECT_EQ(table[controllerClipIndex(4, 0, kClipTriggerRest)].name, "hands_tarrow2Controller_l_trigger_rest");
  EXPECT_FALSE(table[controllerClipIndex(1, 1, kClipCapsense)].name) << "type 1 has no capsense clip";
  EXPECT_EQ(controllerClipIndex(4, 1, kClipTriggerRest), kHandClipTableSize - 1);
  EXPECT_EQ(table[controllerClipIndex(1, 0, kClipCapsense)].clip, held) << "an entry without a name is left as it was";
  // Cleared by hand so that the loop can ask for null everywhere; the fist entry must already have
  // been emptied by the defaults.
  table[controllerClipIndex(1, 0, kClipCapsense)].clip = nullptr;
  for (const NamedClipRef& entry : table) EXPECT_EQ(entry.clip, nullptr);
}

// In a fresh process, so that this start-up is the first to ask for the names: they are
// constants, so they leave nothing for the leak check and nothing to free at exit.
TEST(HandClipNamesMemoryTest, AskingForTheNamesLeavesNothingForTheLeakCheck) {
  // This style runs the test binary anew for the child instead of carrying on from a fork of a
  // process that has already allocated.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        mem::setAllocator(nullptr, nullptr, nullptr, true);
        std::size_t length = 0;
        for (std::int32_t side = 0; side < kHandSideCount; ++side) {
          // The summed lengths put the results to use: a total of zero makes the child exit with
          // 1.
          for (std::int32_t pose = 0; pose < kHandPoseCount; ++pose) length += HandLayer::handPoseClipName(pose, side).size();
          for (std::int32_t type = 0; type < kControllerTypeCount; ++type)
            for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip)
              length += HandLayer::controllerClipName(clip, type, side).size();
        }
        std::exit(length > 0 && mem::checkLeaks() == kyxAvatar2Result_Success ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(StickDirectionWeights, ChooseTheStickClipsAroundTheStick) {
  const auto north = computeStickDirectionWeights(0, 0.5f);
  EXPECT_EQ(kClipStickE + north.d1, kClipStickN);
  EXPECT_FLOAT_EQ(north.w1, 0.5f);
  EXPECT_EQ(kClipStickE + north.d2, kClipStickNE);
  EXPECT_FLOAT_EQ(north.w2, 0);

  // On the diagonal the weight is 0.5, the size of either axis, not the distance from the centre,
  // which is about 0.71.
  const auto southWest = computeStickDirectionWeights(-0.5f, -0.5f);
  EXPECT_EQ(kClipStickE + southWest.d1, kClipStickSW);
  EXPECT_FLOAT_EQ(southWest.w1, 0.5f);
  EXPECT_EQ(kClipStickE + southWest.d2, kClipStickW);
  EXPECT_FLOAT_EQ(southWest.w2, 0);
}

}  // namespace
