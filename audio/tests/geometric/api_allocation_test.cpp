// The object API's creates when the allocation hook answers nothing: 2017, no handle
// written, nothing left behind.

#include <gtest/gtest.h>

#include "QuenbyXRAudioObjects.h"
#include "support/allocation_hooks.h"

namespace {

constexpr std::int32_t kNoMemory = 2017;

// Starts from the library's own defaults and adds one flag, which leaves the thread pools
// unstarted, so a creation under test makes no pool threads.
kyxAudioContextConfiguration deferredPools() {
  kyxAudioContextConfiguration configuration;
  kyxa::kyxAudio_InitializeContextConfiguration(&configuration);
  configuration.flags |= KYX_AUDIO_CONTEXT_DEFER_POOLS;
  return configuration;
}

// Creates a context with at most `allowed` allocations; answers the code and
// destroys what was made.
std::int32_t createWithin(std::uint64_t allowed, std::uint64_t* used = nullptr) {
  const kyxAudioContextConfiguration configuration = deferredPools();
  kyxAudioContext_* context = nullptr;
  std::int32_t code = 0;
  {
    // The limit lives in this inner block only: the destroy and the checks after it, which may
    // allocate themselves, run with memory back. The count is read before the block ends, while
    // the limit still stands.
    LimitedAllocations limit(allowed);
    code = kyxa::kyxAudio_CreateContext2(&context, &configuration);
    if (used) *used = LimitedAllocations::made();
  }
  if (code == 0) {
    EXPECT_EQ(kyxa::kyxAudio_DestroyContext2(context), 0);
  } else {
    // The handle started as null, so a failed creation that wrote anything into it shows here.
    EXPECT_EQ(context, nullptr) << allowed;
  }
  return code;
}

TEST(ObjectApiAllocation, ContextCreationFailsCleanlyWhereverMemoryRunsOut) {
  std::uint64_t needed = 0;
  // 2^63 - 1 allocations amount to no limit; this first run counts what one creation takes.
  ASSERT_EQ(createWithin(~std::uint64_t(0) >> 1, &needed), 0);
  ASSERT_GT(needed, 0u);
  // Each allowance stops the creation at a different allocation: if it took 3, the runs with 0, 1
  // and 2 would answer 2017 and the run with 3 succeed. This relies on creations making the same
  // number of allocations each time.
  for (std::uint64_t allowed = 0; allowed < needed; ++allowed)
    EXPECT_EQ(createWithin(allowed), kNoMemory) << allowed << " of " << needed;
  EXPECT_EQ(createWithin(needed), 0);
}

TEST(ObjectApiAllocation, CreatesInAContextAnswer2017) {
  const kyxAudioContextConfiguration configuration = deferredPools();
  kyxAudioContext_* context = nullptr;
  ASSERT_EQ(kyxa::kyxAudio_CreateContext2(&context, &configuration), 0);
  kyxAudioScene_* scene = nullptr;
  kyxAudioSource2_* source = nullptr;
  kyxAudioListener_* listener = nullptr;
  kyxAudioObject_* object = nullptr;
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioMaterial_* material = nullptr;
  kyxAudioControlVolume_* volume = nullptr;
  kyxAudioHRTF_* hrtf = nullptr;
  {
    // The context was made before the limit, so with an allowance of 0 each create fails at its
    // own first allocation.
    LimitedAllocations limit(0);
    EXPECT_EQ(kyxa::kyxAudio_CreateScene(context, &scene, nullptr), kNoMemory);
    EXPECT_EQ(kyxa::kyxAudio_CreateSource(context, &source, nullptr), kNoMemory);
    EXPECT_EQ(kyxa::kyxAudio_CreateListener(context, &listener, nullptr), kNoMemory);
    EXPECT_EQ(kyxa::kyxAudio_CreateObject(context, &object, nullptr), kNoMemory);
    EXPECT_EQ(kyxa::kyxAudio_CreateGeometry(context, 0, &geometry), kNoMemory);
    EXPECT_EQ(kyxa::kyxAudio_CreateMaterial(context, &material), kNoMemory);
    EXPECT_EQ(kyxa::kyxAudio_CreateControlVolume(context, &volume), kNoMemory);
    EXPECT_EQ(kyxa::kyxAudio_CreateHRTF(context, &hrtf), kNoMemory);
  }
  for (const void* handle : {static_cast<const void*>(scene), static_cast<const void*>(source),
                             static_cast<const void*>(listener), static_cast<const void*>(object),
                             static_cast<const void*>(geometry), static_cast<const void*>(material),
                             static_cast<const void*>(volume), static_cast<const void*>(hrtf)})
    EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(kyxa::kyxAudio_CreateScene(context, &scene, nullptr), 0);  // memory back: creates work again
  EXPECT_EQ(kyxa::kyxAudio_DestroyContext2(context), 0);
}

}  // namespace
