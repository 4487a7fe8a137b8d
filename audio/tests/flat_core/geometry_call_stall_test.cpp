// Host geometry calls while an update stage is held in its trace: the stage casts its
// rays through a gate that holds the first ray until the test lets it go (or a
// deadline passes), and the stage keeps the geometry lock all that time. Host threads
// create a geometry and a control volume, upload a mesh and destroy a geometry
// meanwhile; every audio block must still return.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "QuenbyXRAudio.h"
#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_core/room_blocks.h"
#include "geometric/geometric_audio_context.h"
#include "support/held_gate.h"

namespace {

using namespace std::chrono_literals;

// A ray query that waits at the gate, then hits nothing.
void castThroughGate(void* gate, kyxAudioRayData*) { static_cast<HeldGate*>(gate)->pass(); }

class GeometryCallStall : public ::testing::Test, protected RoomBlocks {
 protected:
  void SetUp() override {
    ASSERT_TRUE(createContext());
    ASSERT_EQ(kyxAudio_Enable(context, 9, 1), 0);  // the update stage traces rays
    for (kyxAudioFlatGeometry** geometry : {&placed, &target, &doomed})
      ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, geometry), 0);
    ASSERT_EQ(upload(placed), 0);
    // The update stage casts into the gate instead of the scene's own hierarchy; set
    // before the first update, which the first block starts.
    kyxa::SceneUpdateState& update = context->scene->update;
    update.outsideCaster = true;
    update.tracerQueries = {castThroughGate, castThroughGate, nullptr, &gate};
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -1), 0);
    ASSERT_TRUE(context->propagationActive());
  }
  void TearDown() override {
    gate.release();  // a failed assertion may have left the stage held
    for (kyxAudioFlatGeometry* geometry : {placed, target, doomed, made})
      if (geometry) kyxAudio_DestroyAudioGeometry(geometry);
    if (volume) kyxAudio_DestroyControlVolume(volume);
    kyxAudio_DestroyContext(context);
  }

  HeldGate gate{10s};
  kyxAudioFlatGeometry *placed = nullptr, *target = nullptr, *doomed = nullptr, *made = nullptr;
  kyxAudioFlatControlVolume* volume = nullptr;
};

TEST_F(GeometryCallStall, TheAudioThreadRendersWhileGeometryCallsWaitForAHeldUpdate) {
  // Blocks until a stage traces (the first may find no source switched on yet).
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!gate.waitUntilHeld(0ms) && std::chrono::steady_clock::now() < deadline) ASSERT_EQ(block(), 0);
  ASSERT_TRUE(gate.waitUntilHeld(0ms)) << "no update stage traced";

  std::atomic<int> calling{0};
  int32_t created = -1, volumeCreated = -1, uploaded = -1, destroyed = -1;
  std::vector<std::thread> hosts;
  hosts.emplace_back([&] {
    ++calling;
    created = kyxAudio_CreateAudioGeometry(context, &made);
    volumeCreated = kyxAudio_CreateControlVolume(context, &volume);
  });
  hosts.emplace_back([&] {
    ++calling;
    uploaded = upload(target);
  });
  hosts.emplace_back([&] {
    ++calling;
    destroyed = kyxAudio_DestroyAudioGeometry(doomed);
  });
  while (calling.load() < 3) std::this_thread::yield();

  const std::uint32_t updatesBefore = context->scene->update.updateCount;
  int rendered = 0;
  for (int b = 0; b < 200; ++b) rendered += block() == 0;
  const std::uint32_t updatesDuring = context->scene->update.updateCount - updatesBefore;
  EXPECT_TRUE(gate.release()) << "the audio thread waited for a host's geometry call";
  for (std::thread& host : hosts) host.join();
  if (destroyed == 0) doomed = nullptr;
  EXPECT_EQ(rendered, 200);
  EXPECT_GT(updatesDuring, 0u);  // the blocks took their updates meanwhile
  EXPECT_EQ(created, 0);
  EXPECT_EQ(volumeCreated, 0);
  EXPECT_EQ(uploaded, 0);
  EXPECT_EQ(destroyed, 0);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(block(), 0);  // and render on once the stage has ended
}

}  // namespace
