// Two host threads uploading in a loop take turns: a flat context runs one upload at
// a time, in the order they asked, so neither keeps the turn while the other waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "QuenbyXRAudio.h"
#include "flat_core/room_blocks.h"
#include "geometric/mesh_swap.h"

namespace {

constexpr int kRounds = 40;

// Which thread built each staged mesh, in the order of the builds (inside the turn).
// A build first waits until the other thread has asked for its next turn, or has
// had all of them, so that the turn has someone to go to however the threads run.
std::mutex orderLock;
std::vector<int> order;
std::atomic<int> asked[2], built[2];
thread_local int uploader = -1;
bool recordBuilder() {
  const int other = 1 - uploader;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (asked[other].load() <= built[other].load() && built[other].load() < kRounds &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ++built[uploader];
  const std::lock_guard lock(orderLock);
  order.push_back(uploader);
  return true;
}

TEST(UploadTurns, TwoThreadsUploadingInALoopAlternate) {
  RoomBlocks rig;
  ASSERT_TRUE(rig.createContext());
  kyxAudioFlatContext* context = rig.context;
  kyxAudioFlatGeometry* geometries[2] = {};
  for (kyxAudioFlatGeometry*& geometry : geometries) ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, &geometry), 0);
  order.clear();
  for (int t = 0; t < 2; ++t) asked[t] = built[t] = 0;
  kyxa::meshBuildHook = recordBuilder;
  int failed[2] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      uploader = t;
      for (int round = 0; round < kRounds; ++round) {
        ++asked[t];
        failed[t] += rig.upload(geometries[t]) != 0;
      }
    });
  for (std::thread& thread : threads) thread.join();
  kyxa::meshBuildHook = nullptr;
  EXPECT_EQ(failed[0] + failed[1], 0);
  ASSERT_EQ(order.size(), std::size_t(2 * kRounds));
  // Once both are in line, each upload hands the turn to the other thread, which has
  // been waiting; a thread keeps it only when the other was not yet back in line.
  int switches = 0;
  for (std::size_t i = 1; i < order.size(); ++i) switches += order[i] != order[i - 1];
  EXPECT_GE(switches, kRounds) << "uploads kept their turn while the other thread waited";
  for (kyxAudioFlatGeometry* geometry : geometries) kyxAudio_DestroyAudioGeometry(geometry);
  kyxAudio_DestroyContext(context);
}

}  // namespace
