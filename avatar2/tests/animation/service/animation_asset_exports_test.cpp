/*
 * Exercises the C interface for animation assets: loading from memory, reading back, sampling,
 * masks and unloading, along with the result codes and logged errors for misuse. A load hands out
 * a resource id through an out parameter, and later calls find the asset by that id until it is
 * unloaded. Id 0 is refused as a bad parameter, while an unknown id is reported as not found. The
 * last test repeats loads thousands of times and compares the runtime's memory statistics.
 */
#include <gtest/gtest.h>

#include <string>

#include "clip_asset_bytes.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "log_capture.h"
#include "tracked_entities.h"

namespace {

class AnimationAssetExportsTest : public animation_test::TrackedEntitiesTest {
 protected:
  // Compares the whole text of an error entry, prefix included, so a message that merely contains
  // the expected words does not count.
  static bool logged(LogCapture& log, const std::string& text) {
    const auto errors = log.texts(logger::Level::Error);
    return std::find(errors.begin(), errors.end(), "Animation::" + text) != errors.end();
  }
  kyxAvatar2ResourceId loadClip(const animation_test::Bytes& bytes, const char* name = nullptr) {
    const kyxAvatar2AnimationClipData data{bytes.data(), static_cast<uint32_t>(bytes.size())};
    const kyxAvatar2AnimationClipLoadOptions options{name, true};
    kyxAvatar2ResourceId id = 0;
    // An ASSERT cannot be used in a function that returns a value. If the load fails, id stays 0
    // and the lookups that follow refuse it.
    EXPECT_EQ(kyxAvatar2Asset_LoadAnimClipWithOptions(&data, &options, &id), kyxAvatar2Result_Success);
    return id;
  }
};

TEST_F(AnimationAssetExportsTest, HierarchiesLoadReadBackAndUnload) {
  const animation_test::Bytes bytes = animation_test::legacyHierarchyAsset();
  LogCapture log;
  // Starts at a value other than 0, so the check below shows that the refused load overwrote it.
  kyxAvatar2ResourceId id = 5;
  EXPECT_EQ(kyxAvatar2Asset_LoadAnimHierarchy(bytes.data(), 4, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Asset_LoadAnimHierarchy. Required outAssetId"));
  EXPECT_EQ(kyxAvatar2Asset_LoadAnimHierarchy(nullptr, 4, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Asset_LoadAnimHierarchy. Required data"));

  ASSERT_EQ(kyxAvatar2Asset_LoadAnimHierarchy(bytes.data(), static_cast<uint32_t>(bytes.size()), &id),
            kyxAvatar2Result_Success);
  kyxAvatar2AnimationHierarchyAsset read{};
  ASSERT_EQ(kyxAvatar2Asset_GetAnimHierarchy(id, &read), kyxAvatar2Result_Success);
  EXPECT_EQ(read.assetId, static_cast<uint32_t>(id));
  EXPECT_STREQ(read.name, "h");
  ASSERT_EQ(read.jointCount, 2);
  EXPECT_STREQ(read.jointNames[1], "child");
  EXPECT_EQ(read.parents[0], -1);
  EXPECT_EQ(read.parents[1], 0);
  EXPECT_EQ(read.restTransforms[1].position.x, 1.0f);
  EXPECT_EQ(read.restTransforms[1].orientation.w, 1.0f);
  ASSERT_EQ(read.floatCount, 1);
  EXPECT_STREQ(read.floatNames[0], "f");

  EXPECT_EQ(kyxAvatar2Asset_GetAnimHierarchy(id, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Asset_GetAnimHierarchy(0, &read), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Attempting to find asset with invalid asset id"));
  // The id is not 0 but belongs to no asset, which gives a different result from the invalid id 0
  // above.
  EXPECT_EQ(kyxAvatar2Asset_GetAnimHierarchy(id + 1000, &read), kyxAvatar2Result_NotFound);
  const kyxAvatar2ResourceId clip = loadClip(animation_test::clipAsset({}));
  EXPECT_EQ(kyxAvatar2Asset_GetAnimHierarchy(clip, &read), kyxAvatar2Result_NotFound) << "a clip is no hierarchy";

  EXPECT_EQ(kyxAvatar2Asset_UnloadAnimClip(id), kyxAvatar2Result_Success) << "either unload takes any asset";
  EXPECT_EQ(kyxAvatar2Asset_GetAnimHierarchy(id, &read), kyxAvatar2Result_NotFound);
  // The first unload ended the id, so a second one finds nothing, whichever unload function is
  // used.
  EXPECT_EQ(kyxAvatar2Asset_UnloadAnimHierarchy(id), kyxAvatar2Result_NotFound);
}

TEST_F(AnimationAssetExportsTest, ClipsLoadWithTheirOptionsAndSample) {
  animation_test::ClipSpec spec;
  // One joint varies, so three frames need exactly three transforms; their x values 0, 1 and 2
  // tell the frames apart.
  spec.numFrames = 3;
  spec.varyingTransforms = {animation_test::transformAt(0), animation_test::transformAt(1),
                            animation_test::transformAt(2)};
  const animation_test::Bytes bytes = animation_test::clipAsset(spec);
  // An empty name leaves the name stored in the asset, while a given one replaces it for that load
  // only: the same bytes read back as "walk" and as "wave".
  const kyxAvatar2ResourceId kept = loadClip(bytes, "");
  const kyxAvatar2ResourceId renamed = loadClip(bytes, "wave");
  EXPECT_NE(kept, renamed) << "every load is an asset of its own";
  kyxAvatar2AnimationClipAsset read{};
  ASSERT_EQ(kyxAvatar2Asset_GetAnimClip(kept, &read), kyxAvatar2Result_Success);
  EXPECT_STREQ(read.name, "walk");
  EXPECT_STREQ(read.hierarchyName, "rig");
  EXPECT_EQ(read.jointCount, 2);
  EXPECT_EQ(read.frameCount, 3);
  EXPECT_EQ(read.frameTime, 0.5f);
  EXPECT_EQ(read.looping, 1);
  ASSERT_EQ(kyxAvatar2Asset_GetAnimClip(renamed, &read), kyxAvatar2Result_Success);
  EXPECT_STREQ(read.name, "wave");

  // Phase 0.5 of three frames is the middle frame; joint 0 and the channel are constant.
  kyxAvatar2Transform joints[2]{};
  // Starts at a value the clip does not contain, so 0.25 must have been written by the sampling.
  float floats[1] = {-1.0f};
  kyxAvatar2AnimationSample sample{0.5f, 2, joints, 1, floats};
  ASSERT_EQ(kyxAvatar2Animation_SampleAnimationClip(kept, &sample), kyxAvatar2Result_Success);
  EXPECT_EQ(joints[1].position.x, 1.0f);
  EXPECT_EQ(joints[0].position.x, 3.0f);
  EXPECT_EQ(floats[0], 0.25f);

  struct Case {
    const char* what;
    float phase;
    int32_t jointCapacity;
    bool withFloats;
    // The x of each joint and the channel value expected after the call; -9 means that the call
    // left the entry alone.
    float joint0, joint1, channel;
  };
  // Phase 1 is the last frame, where joint 1 is at 2. Phase 1.5 is not clamped to it: the call
  // still succeeds, but what it copies out is all zeros. Capacity limits only the joints, so the
  // channel arrives even when no joint is copied.
  const Case cases[] = {
      {"phase 1.5 leaves the scratch pose", 1.5f, 2, true, 0.0f, 0.0f, 0.0f},
      {"capacity 1 copies the first joint", 1.0f, 1, true, 3.0f, -9.0f, 0.25f},
      {"capacity 0 copies none", 1.0f, 0, true, -9.0f, -9.0f, 0.25f},
      {"a null float buffer is skipped", 1.0f, 2, false, 3.0f, 2.0f, -9.0f},
  };
  for (const Case& c : cases) {
    // The buffers are refilled in every round, otherwise a value left by the round before could
    // pass for a fresh result.
    joints[0].position.x = joints[1].position.x = floats[0] = -9.0f;
    sample = {c.phase, c.jointCapacity, joints, 1, c.withFloats ? floats : nullptr};
    EXPECT_EQ(kyxAvatar2Animation_SampleAnimationClip(kept, &sample), kyxAvatar2Result_Success) << c.what;
    EXPECT_EQ(joints[0].position.x, c.joint0) << c.what;
    EXPECT_EQ(joints[1].position.x, c.joint1) << c.what;
    EXPECT_EQ(floats[0], c.channel) << c.what;
  }

  LogCapture log;
  EXPECT_EQ(kyxAvatar2Animation_SampleAnimationClip(kept, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Animation_SampleAnimationClip. Required sample"));
  // The sample still holds the last case, which was accepted with a valid id, so the refusal is
  // due to id 0.
  EXPECT_EQ(kyxAvatar2Animation_SampleAnimationClip(0, &sample), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Asset_GetAnimClip(kept + 1000, &read), kyxAvatar2Result_NotFound);
  EXPECT_EQ(kyxAvatar2Asset_GetAnimClip(0, &read), kyxAvatar2Result_BadParameter);
  kyxAvatar2ResourceId id = 3;
  EXPECT_EQ(kyxAvatar2Asset_LoadAnimClip(bytes.data(), 4, nullptr), kyxAvatar2Result_BadParameter);
  // The plain load reports its errors under the name of the variant with options, because it
  // passes its work on to it.
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Asset_LoadAnimClipWithOptions. Required outAssetId"));
  EXPECT_EQ(kyxAvatar2Asset_LoadAnimClip(nullptr, 4, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Asset_LoadAnimClipWithOptions. Required data.data"));
}

TEST_F(AnimationAssetExportsTest, StateMachinesLoadFromJson) {
  LogCapture log;
  kyxAvatar2ResourceId id = 4;
  EXPECT_EQ(kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson(nullptr, &id), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson. Required json"));
  EXPECT_EQ(kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson("{}", nullptr), kyxAvatar2Result_BadParameter);
  // This is well-formed JSON, but an array where an object is needed; it is refused in the same
  // way as a missing text, and the id is cleared.
  EXPECT_EQ(kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson("[1, 2]", &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(id, 0);
  // The test loads no clip called "x", so a definition can be loaded before the clips it names.
  ASSERT_EQ(kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson(
                R"({"initialState": "a", "states": [{"name": "a", "tree": {"type": "clip", "animName": "x"}}]})", &id),
            kyxAvatar2Result_Success);
  EXPECT_NE(id, 0);
}

TEST_F(AnimationAssetExportsTest, EntitiesAnswerTheirHierarchy) {
  LogCapture log;
  kyxAvatar2ResourceId id = 9;
  EXPECT_EQ(kyxAvatar2Animation_GetHierarchyId(0, &id), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Animation_GetHierarchyId. Required entityHandle"));
  // A handle that is not 0 but names no entity has a result code of its own, and the id is cleared
  // here too.
  EXPECT_EQ(kyxAvatar2Animation_GetHierarchyId(1234, &id), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(id, 0);
  avatar::Entity& still = create(0);
  // Set again to a value other than 0, so the check at the end shows that the successful call
  // wrote the 0.
  id = 9;
  EXPECT_EQ(kyxAvatar2Animation_GetHierarchyId(still.id(), nullptr), kyxAvatar2Result_BadParameter);
  // Having no hierarchy is an ordinary answer, not an error: the call succeeds and gives id 0, so
  // callers must look at the id as well as the result.
  EXPECT_EQ(kyxAvatar2Animation_GetHierarchyId(still.id(), &id), kyxAvatar2Result_Success);
  EXPECT_EQ(id, 0) << "no update component";
}

TEST_F(AnimationAssetExportsTest, MasksNeedALoadedHierarchy) {
  const animation_test::Bytes bytes = animation_test::legacyHierarchyAsset();
  kyxAvatar2ResourceId hierarchy = 0;
  ASSERT_EQ(kyxAvatar2Asset_LoadAnimHierarchy(bytes.data(), static_cast<uint32_t>(bytes.size()), &hierarchy),
            kyxAvatar2Result_Success);
  const char* joints[] = {"child"};
  kyxAvatar2ResourceId first = 0, second = 0;
  EXPECT_EQ(kyxAvatar2Animation_CreateMask(hierarchy, "arm", joints, 1, nullptr, 0, &first), kyxAvatar2Result_Success);
  // A null list is accepted as long as its count is 0, so a mask that includes nothing can be
  // made.
  EXPECT_EQ(kyxAvatar2Animation_CreateMask(hierarchy, "none", nullptr, 0, nullptr, 0, &second),
            kyxAvatar2Result_Success);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  LogCapture log;
  // The same null list with a count of 1 is refused, as there would be nothing to read the name
  // from.
  EXPECT_EQ(kyxAvatar2Animation_CreateMask(hierarchy, "arm", nullptr, 1, nullptr, 0, &first),
            kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Bad parameter in kyxAvatar2Animation_CreateMask. Required includedJoints"));
  // The rule holds for the float channels too: here the joints are in order, but two channels are
  // announced with a null list.
  EXPECT_EQ(kyxAvatar2Animation_CreateMask(hierarchy, "arm", joints, 1, nullptr, 2, &first),
            kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Animation_CreateMask(hierarchy, nullptr, joints, 1, nullptr, 0, &first),
            kyxAvatar2Result_BadParameter);
  // The other arguments are good, so the lookup of the hierarchy is what fails.
  EXPECT_EQ(kyxAvatar2Animation_CreateMask(hierarchy + 1000, "arm", joints, 1, nullptr, 0, &first),
            kyxAvatar2Result_NotFound);
}

// Each in-memory load makes up a name of its own. Over thousands of rounds of a clip
// loaded and unloaded, and of bytes that hold no clip, the runtime's tracked memory stays
// where the first rounds left it.
TEST_F(AnimationAssetExportsTest, InMemoryLoadsLeaveNoKeysBehind) {
  const animation_test::Bytes clip = animation_test::clipAsset({});
  // These bytes form no asset, so the reader has to refuse them every time.
  const animation_test::Bytes noClip(64, 0xab);
  const auto tracked = [] {
    kyxAvatar2MemoryStats stats{};
    EXPECT_EQ(kyxAvatar2_QueryMemoryStats(&stats, sizeof stats, nullptr), kyxAvatar2Result_Success);
    return stats;
  };
  // The rounds are plain function pointers, which only lambdas without captures convert to; that
  // is why both byte buffers are passed in as arguments.
  const struct {
    const char* name;
    void (*round)(const animation_test::Bytes& clip, const animation_test::Bytes& noClip);
  } kinds[] = {
      {"loaded and unloaded",
       [](const animation_test::Bytes& bytes, const animation_test::Bytes&) {
         const kyxAvatar2AnimationClipData data{bytes.data(), static_cast<uint32_t>(bytes.size())};
         const kyxAvatar2AnimationClipLoadOptions versioned{nullptr, true};
         kyxAvatar2ResourceId id = 0;
         ASSERT_EQ(kyxAvatar2Asset_LoadAnimClipWithOptions(&data, &versioned, &id), kyxAvatar2Result_Success);
         ASSERT_EQ(kyxAvatar2Asset_UnloadAnimClip(id), kyxAvatar2Result_Success);
         kyxAvatar2_Update(0.016f);  // the sweep lets the collection go
       }},
      {"refused",
       [](const animation_test::Bytes&, const animation_test::Bytes& bytes) {
         // A refused load leaves no asset, so this round has nothing to unload and needs no
         // update.
         kyxAvatar2ResourceId id = 0;
         ASSERT_EQ(kyxAvatar2Asset_LoadAnimClip(bytes.data(), static_cast<uint32_t>(bytes.size()), &id),
                   kyxAvatar2Result_BadParameter);
       }},
  };
  (void)logger::setThresholdIfStarted(logger::Level::Fatal);  // a refusal logs two errors
  // An ASSERT that fails inside a round returns from that lambda alone, so the loops run on and
  // the log threshold is put back after them.
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // These rounds let allocations that happen once, such as containers growing to their working
    // size, settle before the first measurement; otherwise they would look like growth.
    for (int i = 0; i < 100; ++i) kind.round(clip, noClip);
    const kyxAvatar2MemoryStats before = tracked();
    // The comparison below allows no slack, so a single block kept per round would show up as 3000
    // extra blocks.
    for (int i = 0; i < 3000; ++i) kind.round(clip, noClip);
    const kyxAvatar2MemoryStats after = tracked();
    EXPECT_EQ(after.currentBlocks, before.currentBlocks);
    EXPECT_EQ(after.currentBytes, before.currentBytes);
  }
  (void)logger::setThresholdIfStarted(logger::Level::Error);
}

}  // namespace
