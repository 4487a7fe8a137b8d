/*
 * Checks the table that pairs each built-in pose file with the slot it fills, and that starting
 * the runtime really fills those slots. Loading is asynchronous: InitializeRuntime sets it off,
 * and the slots fill while the host thread keeps calling PopMessage. The poses stay readable in
 * their slots after ShutdownRuntime.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "assets/avatar_asset.h"
#include "core/runtime_lifecycle.h"
#include "messages/avatar_message.h"
#include "poses/builtin_poses.h"

namespace kyxavatar {
namespace {

std::vector<std::string> jointNames(const AvatarPoseAsset* pose) {
  std::vector<std::string> names;
  for (std::uint32_t j = 0; j < pose->pose().jointCount; ++j) names.push_back(pose->pose().jointNames[j]);
  return names;
}

TEST(BuiltinPoses, LoadListNamesEachPoseOnce) {
  const std::vector<BuiltinPoseLoad> loads = BuiltinPoseLoads();
  ASSERT_EQ(loads.size(), 189u);
  EXPECT_EQ(loads[0].path, "Builtins/Poses/body_neutral.pose");
  EXPECT_EQ(loads[1].path, "Builtins/Poses/controller_l_default.pose");
  EXPECT_EQ(loads[10].path, "Builtins/Poses/controller_r_grip_trigger.pose");
  EXPECT_EQ(loads[29].path, "Builtins/Poses/hand_l_open.pose");
  // Hand poses start at entry 29 in left and right pairs, so pair k starts at 29 + 2k: pair 28 is
  // entry 85, and the right hand of pair 65 is entry 160.
  EXPECT_EQ(loads[29 + 2 * 28].path, "Builtins/Poses/Brisal/hand_l_brisal_default.pose");
  EXPECT_EQ(loads[29 + 2 * 65 + 1].path, "Builtins/Poses/Carrow/Right/r_hand_controller_trigger_rest_anim.pose");
  EXPECT_EQ(loads[188].path, "Builtins/Poses/Carrow/Right/r_controller_joy_W_anim.pose");
  // Sets drop duplicates, so a full count of 189 proves that no file is listed twice and no two
  // files share a slot.
  std::set<std::string> paths;
  std::set<AvatarPoseAsset**> slots;
  for (const BuiltinPoseLoad& load : loads) {
    paths.insert(load.path);
    slots.insert(load.slot);
  }
  EXPECT_EQ(paths.size(), 189u);
  EXPECT_EQ(slots.size(), 189u);
}

TEST(BuiltinPoses, SlotsFillAfterThePopsThatFollowInitialize) {
  // Twice, so that the poses of the second start replace those of the first.
  for (int run = 0; run < 2; ++run) {
    InitializeRuntime("app");
    const std::vector<BuiltinPoseLoad> loads = BuiltinPoseLoads();
    auto filled = [&] {
      for (const BuiltinPoseLoad& load : loads)
        if (*load.slot == nullptr) return false;
      return true;
    };
    // The time limit turns a pose that never loads into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!filled() && std::chrono::steady_clock::now() < deadline) {
      // Built-in poses go straight to their slots and send the host no message, so these pops
      // return null.
      EXPECT_EQ(PopMessage(), nullptr);
      std::this_thread::yield();
    }
    // The stop comes before the assertion, because a failing ASSERT leaves the test at once and
    // would leave the runtime started.
    ShutdownRuntime();
    ASSERT_TRUE(filled()) << "run " << run;
  }
  const BuiltinPoses& poses = BuiltinPoseSlots();
  EXPECT_EQ(jointNames(poses.bodyNeutral),
            (std::vector<std::string>{"body_JNT", "chest_JNT", "neckBase_JNT", "neck_JNT", "head_JNT"}));
  for (int side = 0; side < 2; ++side) {
    const std::string letter = side == 0 ? "l" : "r";
    const std::vector<std::string> names = jointNames(poses.hand[side][5]);
    EXPECT_NE(std::find(names.begin(), names.end(), "hands:b_" + letter + "_thumb_ignore"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "hands:b_" + letter + "_index_ignore"), names.end());
  }
}

}  // namespace
}  // namespace kyxavatar
