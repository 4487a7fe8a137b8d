/*
 * Gives streaming tests a running system for the length of one test and the data to drive it. The
 * constructor initialises the system and the destructor shuts it down, so no entity or registered
 * packing carries over to the next test. A test builds a package from a hierarchy and encoding
 * bytes, hands it to an entity, then moves the clock and reads the output pose. Packets can also
 * be written straight from a packing, without a sending entity.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../support/initialize_info.h"
#include "animation/pose.h"
#include "system/system_lifecycle.h"
#include "encoding_builder.h"
#include "assets/asset_id_source.h"
#include "entities/animation_output_data_component.h"
#include "streaming/bit_stream.h"
#include "streaming/packet.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"
#include "streaming/streaming.h"
#include "streaming_runtime.h"

namespace streaming_test {

// Sends the joints (and channel "p") as floats at level 0 and halves below it.
inline std::vector<std::uint8_t> floatEncoding(const std::vector<std::string>& joints) {
  std::vector<JointEntry> entries;
  for (const std::string& joint : joints)
    entries.push_back({{joint}, {0, 0, 0}, {1, 0, 0}, {{0, 2, 4, 2}, {1, 1, 3, 1}, {2, 1, 3, 1}, {3, 1, 3, 1}}});
  // Channel "p" goes in whatever channels the hierarchy has.
  return buildEncoding(entries, {{{"p"}, {{0, 3}, {1, 2}, {2, 2}, {3, 2}}}});
}

// A running runtime; entities get their packages as a load would hand them over.
class StreamingRuntimeTest : public ::testing::Test {
 protected:
  StreamingRuntimeTest() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    // Assigned rather than or-ed in, so it replaces any flags the shared settings carry.
    info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
    // Constructors cannot use the fatal ASSERT macros, so a failed start is recorded and the test
    // body still runs.
    EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  }
  ~StreamingRuntimeTest() override { avatarSystem::shutdown(); }

  avatar::streaming::Streaming& streaming() { return runningStreaming(); }
  avatar::Entity& create(std::uint32_t features) { return createEntity(features); }
  std::shared_ptr<asset::ItemCollection> package(const std::shared_ptr<animation::Hierarchy>& hierarchy,
                                                 const std::vector<std::uint8_t>& encoding) {
    return streaming_test::package(ids_, hierarchy, encoding);
  }

  // Returns the live pose, so a write here changes what a later capture of the entity records.
  static animation::Pose& outputPose(avatar::Entity& entity) {
    return entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
  }

  // Advances the service clock by exactly us microseconds.
  void advance(std::int64_t us) {
    (void)streaming().preUpdate(static_cast<float>((static_cast<double>(us) + 0.5) / 1e6));
  }

  // One packet of the pose of the packing's hierarchy, every joint moved to x.
  static std::vector<std::uint8_t> packet(const avatar::streaming::SkeletonPacking& packing, bool snapshot,
                                          std::uint64_t timeUs, std::int32_t lod, float x) {
    auto pose = std::make_shared<animation::Pose>(packing.hierarchy);
    pose->resetToDefault();
    // Only x is overwritten; the other lanes keep the default pose.
    for (auto& transform : pose->jointTransforms) transform.translation.x = x;
    avatar::streaming::BitWriter writer;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(avatar::streaming::writePosePacket(writer, packing, {snapshot, timeUs, lod, pose}, bytes));
    return bytes;
  }

  // One counter for the whole test, so all its packages draw their ids from the same sequence.
  asset::AssetIdCounter ids_;
};

}  // namespace streaming_test
