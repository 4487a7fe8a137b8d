// The runtime loaded as a host loads it, with the host's allocation callbacks: every
// block the library makes, the standard library's own included, comes from them and
// goes back to them, and the counters match what the host handed out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace {

// Keeps every block it handed out; a free of anything else is a crossing block.
class TrackingHost {
 public:
  static void* allocate(uint64_t size, void* context) {
    auto& self = *static_cast<TrackingHost*>(context);
    void* block = std::malloc(size);
    std::lock_guard lock(self.mutex_);
    self.live_[block] = size;
    return block;
  }
  static void free(void* block, void* context) {
    auto& self = *static_cast<TrackingHost*>(context);
    {
      std::lock_guard lock(self.mutex_);
      if (self.live_.erase(block) == 0) ++self.foreignFrees_;
    }
    std::free(block);
  }

  std::uint64_t liveBytes() {
    std::lock_guard lock(mutex_);
    std::uint64_t bytes = 0;
    for (const auto& [block, size] : live_) bytes += size;
    return bytes;
  }
  std::uint64_t liveBlocks() {
    std::lock_guard lock(mutex_);
    return live_.size();
  }
  std::uint64_t foreignFrees() {
    std::lock_guard lock(mutex_);
    return foreignFrees_;
  }

 private:
  std::mutex mutex_;
  std::map<void*, std::uint64_t> live_;
  std::uint64_t foreignFrees_ = 0;
};

class HostHooks : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    queryMemoryStats = AVATAR2_EXPORT(kyxAvatar2_QueryMemoryStats);
    updateAccessToken = AVATAR2_EXPORT(kyxAvatar2_UpdateAccessToken);
  }

  kyxAvatar2MemoryStats memoryStats() {
    kyxAvatar2MemoryStats stats{};
    EXPECT_EQ(queryMemoryStats(&stats, sizeof stats, nullptr), kyxAvatar2Result_Success);
    return stats;
  }

  // Outlives the library: blocks still held at shut-down come back at unload.
  static inline TrackingHost& host = *new TrackingHost();
  decltype(&kyxAvatar2_QueryMemoryStats) queryMemoryStats = nullptr;
  decltype(&kyxAvatar2_UpdateAccessToken) updateAccessToken = nullptr;
};

TEST_F(HostHooks, CountersMatchWhatTheHostHandedOutAndEveryBlockComesBack) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.allocateCallback = &TrackingHost::allocate;
  info.freeCallback = &TrackingHost::free;
  info.memoryContext = &host;
  info.flags = kyxAvatar2InitializeFlags_LeakCheck;
  const std::uint64_t before = host.liveBlocks();
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  for (int i = 0; i < 100; ++i) update(0.016f);
  ASSERT_EQ(updateAccessToken("a token"), kyxAvatar2Result_Success);

  const kyxAvatar2MemoryStats stats = memoryStats();
  EXPECT_GT(stats.currentBlocks, 0u);
  EXPECT_EQ(stats.currentBlocks, host.liveBlocks() - before);
  EXPECT_GE(stats.peakBytes, stats.currentBytes);
  EXPECT_GE(stats.totalBlocks, stats.currentBlocks);

  ASSERT_EQ(shutdown(), kyxAvatar2Result_Success);
  EXPECT_EQ(host.foreignFrees(), 0u) << "a block the host never made came back to it";
  shutdown = nullptr;  // already done; the library is closed here
  LibraryFixture::TearDown();
  EXPECT_EQ(host.liveBlocks(), before) << "blocks still held after shut-down and unload";
}

// The process-wide tables the runtime rig fills on first use (its built-in hierarchy
// with its pose pool, the rig compiler's tables) outlive the start-up that filled them:
// none of their blocks is the host's or counts as a leak at that start-up's shut-down.
TEST_F(HostHooks, AShutDownAfterTheRuntimeRigFirstRanLeavesNoBlockOfTheHost) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.allocateCallback = &TrackingHost::allocate;
  info.freeCallback = &TrackingHost::free;
  info.memoryContext = &host;
  info.flags = kyxAvatar2InitializeFlags_LeakCheck | kyxAvatar2InitializeFlags_RuntimeRig;
  const std::uint64_t before = host.liveBlocks();
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  const kyxAvatar2EntityId entity =
      createEntity(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                   kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_RuntimeRig);
  loadUri(entity, "zip://models/default_model.glb");
  for (int frame = 0; frame < 120; ++frame) runFrame();
  ASSERT_TRUE(logged("Assembling joint chains")) << "the rig graph was not compiled";
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
  ASSERT_EQ(shutdown(), kyxAvatar2Result_Success);
  shutdown = nullptr;
  EXPECT_FALSE(logged("memory leak detected"));
  EXPECT_EQ(host.liveBlocks(), before) << "blocks of the host still held after shut-down";
}

}  // namespace
