// A mesh upload and a mesh read of a 30,000-triangle floor held inside their hierarchy
// build: a gate holds the host's thread there until the test lets it go (or a deadline
// passes). The audio
// thread renders all its blocks meanwhile, full updates included, and the geometry
// takes the new mesh once the host's call returns.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "QuenbyXRAudio.h"
#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_core/room_blocks.h"
#include "geometric/mesh_swap.h"
#include "support/held_gate.h"

namespace {

using namespace std::chrono_literals;

HeldGate* buildGate = nullptr;
bool holdAtGate() {
  buildGate->pass();
  return true;
}

class UploadStall : public ::testing::Test, protected RoomBlocks {
 protected:
  void SetUp() override {
    ASSERT_TRUE(createContext());
    for (kyxAudioFlatGeometry** geometry : {&placed, &target}) ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, geometry), 0);
    ASSERT_EQ(upload(placed), 0);
    ASSERT_EQ(upload(target, floor), 0);
    floorTriangles = trianglesOf(target);
    const kyxAudioSerializer sink{nullptr,
                                  [](void* user, const void* bytes, std::uint64_t count) -> std::uint64_t {
                                    auto& file = *static_cast<std::vector<std::uint8_t>*>(user);
                                    const auto* first = static_cast<const std::uint8_t*>(bytes);
                                    file.insert(file.end(), first, first + count);
                                    return count;
                                  },
                                  nullptr, &file};
    ASSERT_EQ(kyxAudio_AudioGeometryWriteMeshData(target, &sink), 0);
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -1), 0);
    ASSERT_TRUE(context->propagationActive());
    for (int b = 0; b < 8; ++b) ASSERT_EQ(block(), 0);
  }
  void TearDown() override {
    kyxa::meshBuildHook = nullptr;
    for (kyxAudioFlatGeometry* geometry : {placed, target})
      if (geometry) kyxAudio_DestroyAudioGeometry(geometry);
    kyxAudio_DestroyContext(context);
  }
  static uint32_t trianglesOf(kyxAudioFlatGeometry* geometry) {
    uint32_t vertices = 0, triangles = 0;
    EXPECT_EQ(kyxAudio_AudioGeometryGetSimplifiedMesh(geometry, nullptr, &vertices, nullptr, &triangles), 0);
    return triangles;
  }

  // A rough 30,000-triangle floor under the room.
  const TestMesh floor = roughFloor(30, 20, 150, 100, 0.3f, -1.95f);
  uint32_t floorTriangles = 0;  // as the upload keeps them
  kyxAudioFlatGeometry *placed = nullptr, *target = nullptr;
  std::vector<std::uint8_t> file;  // the target's floor as a mesh file
};

TEST_F(UploadStall, TheAudioThreadRendersWhileAMeshIsBuilt) {
  struct Case {
    const char* name;
    std::function<int32_t()> replace;
  };
  const Case cases[] = {
      {"upload", [this] { return upload(target, floor); }},
      {"mesh read", [this] { return kyxAudio_AudioGeometryReadMeshMemory(target, file.data(), file.size()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto gate = std::make_unique<HeldGate>(10s);
    buildGate = gate.get();
    kyxa::meshBuildHook = holdAtGate;
    int32_t replaced = -1;
    std::thread host([&] { replaced = c.replace(); });
    ASSERT_TRUE(gate->waitUntilHeld(30s)) << "no hierarchy build started";

    const kyxa::SceneUpdateState& update = context->scene->update;
    const std::uint32_t fullBefore = update.lastFullUpdate;
    int rendered = 0;
    for (int b = 0; b < 200; ++b) rendered += block() == 0;
    const std::uint32_t fullDuring = update.lastFullUpdate - fullBefore;
    EXPECT_TRUE(gate->release()) << "the audio thread waited for the mesh build";
    host.join();
    kyxa::meshBuildHook = nullptr;
    EXPECT_EQ(rendered, 200);
    EXPECT_GT(fullDuring, 0u);  // full updates, whose caller side takes the geometry lock
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(trianglesOf(target), floorTriangles);
  }
}

}  // namespace
