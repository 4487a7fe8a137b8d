// Ten uploads of a 28,800-triangle floor on a host thread beside an audio thread paced
// to real time, the floor as one group and as one group per triangle (a merged level
// mesh with a group per object): the swap's locked part, which the blocks may wait
// for, and the publishes after it must not grow with the groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "QuenbyXRAudio.h"
#include "flat_core/room_blocks.h"

namespace {

class UploadGroupsStall : public ::testing::Test, protected RoomBlocks {
 protected:
  void SetUp() override {
    ASSERT_TRUE(createContext());
    for (kyxAudioFlatGeometry** geometry : {&placed, &target}) ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, geometry), 0);
    ASSERT_EQ(upload(placed), 0);
    ASSERT_EQ(uploadFloor(oneGroup), 0);
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -1), 0);
    for (int b = 0; b < 8; ++b) ASSERT_EQ(block(), 0);
    for (std::uint32_t t = 0; t < floor.triangleCount(); ++t) perTriangle.push_back({3 * t, 1, 0, nullptr});
  }
  void TearDown() override {
    for (kyxAudioFlatGeometry* geometry : {placed, target})
      if (geometry) kyxAudio_DestroyAudioGeometry(geometry);
    kyxAudio_DestroyContext(context);
  }

  // The floor as given (nothing simplified away) in the given groups.
  int32_t uploadFloor(const std::vector<kyxAudioMeshGroup>& groups) {
    const kyxAudioFlatSimplificationParameters asGiven{sizeof(kyxAudioFlatSimplificationParameters), 0, 1, 0, 0, 0, 0,
                                                       1};
    return kyxAudio_AudioGeometryUploadSimplifiedMeshArrays(
        target, floor.positions.data(), 0, floor.vertexCount(), 4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
        floor.triangles.data(), 0, floor.triangles.size(), KYX_AUDIO_SCALAR_UINT32, groups.data(), groups.size(),
        &asGiven);
  }

  // The longest of the blocks rendered, one every 256 frames of real time, while a
  // host thread uploads the floor ten times in the given groups.
  double longestBlockBeside(const std::vector<kyxAudioMeshGroup>& groups) {
    std::atomic<bool> done{false};
    int uploaded = 0;
    std::thread host([&] {
      for (int u = 0; u < 10; ++u) uploaded += uploadFloor(groups) == 0;
      done.store(true);
    });
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    auto next = Clock::now();
    int rendered = 0, blocks = 0;
    while (!done.load()) {
      const auto start = Clock::now();
      rendered += block() == 0;
      ++blocks;
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
      next = std::max(next + std::chrono::microseconds(256'000'000 / 48'000), Clock::now() - std::chrono::seconds(1));
      std::this_thread::sleep_until(next);  // the audio thread's pace, not a wait for the host
    }
    host.join();
    EXPECT_EQ(uploaded, 10);
    EXPECT_EQ(rendered, blocks);
    return longest;
  }

  // A rough floor of 120 x 120 quads (28,800 triangles) under the room.
  const TestMesh floor = roughFloor(30, 20, 120, 120, 0.3f, -1.95f);
  const std::vector<kyxAudioMeshGroup> oneGroup{{0, floor.triangleCount(), 0, nullptr}};
  std::vector<kyxAudioMeshGroup> perTriangle;
  kyxAudioFlatGeometry *placed = nullptr, *target = nullptr;
};

// One group: a longest block near half a millisecond; a copy per group made and
// walked under the locks: 75 ms and more.
TEST_F(UploadGroupsStall, AGroupPerTriangleHoldsTheAudioThreadNoLongerThanOneGroup) {
  const double one = longestBlockBeside(oneGroup);
  const double many = longestBlockBeside(perTriangle);
  EXPECT_LT(many, std::max(0.02, 8 * one)) << "one group: " << 1e3 * one << " ms";
}

}  // namespace
