#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "avatar2_abi.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The host's allocator: counts what the library asks of it.
struct HostHeap {
  std::atomic<int> allocations{0};
  std::atomic<int> frees{0};
  static void* allocate(uint64_t size, void* context) {
    ++static_cast<HostHeap*>(context)->allocations;
    return std::malloc(size);
  }
  static void release(void* block, void* context) {
    ++static_cast<HostHeap*>(context)->frees;
    std::free(block);
  }
};

class MemoryExports : public Avatar2Abi {
 protected:
  kyxAvatar2InitializeInfo hookedInfo() {
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.flags = kyxAvatar2InitializeFlags_LeakCheck;
    info.allocateCallback = &HostHeap::allocate;
    info.freeCallback = &HostHeap::release;
    info.memoryContext = &heap;
    return info;
  }
  HostHeap heap;
};

TEST_F(MemoryExports, TheLibraryAllocatesThroughTheHostAndCountsIt) {
  auto query = AVATAR2_EXPORT(kyxAvatar2_QueryMemoryStats);
  auto updateToken = AVATAR2_EXPORT(kyxAvatar2_UpdateAccessToken);
  const kyxAvatar2InitializeInfo info = hookedInfo();
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  ASSERT_EQ(updateToken("a token long enough to need a heap block of its own"), kyxAvatar2Result_Success);
  ASSERT_EQ(update(0.016f), kyxAvatar2Result_Success);
  kyxAvatar2MemoryStats stats{};
  uint32_t outSize = 0;
  ASSERT_EQ(query(&stats, sizeof stats, &outSize), kyxAvatar2Result_Success);
  EXPECT_EQ(outSize, 48u);
  EXPECT_GT(stats.currentBlocks, 0u);
  EXPECT_GE(stats.totalBlocks, stats.currentBlocks);
  EXPECT_GE(stats.peakBytes, stats.currentBytes);
  EXPECT_GT(heap.allocations.load(), 0);
  EXPECT_GE(static_cast<uint64_t>(heap.allocations.load()), stats.totalBlocks);

  // Everything the system made, the stored token included, is gone before the check.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(shutdown(), kyxAvatar2Result_Success);
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), Not(HasSubstr("memory leak detected")));
}

// A start-up that arrives while another is still building the context.
kyxAvatar2Result (*reentrantInitialize)(const kyxAvatar2InitializeInfo*) = nullptr;
std::atomic<kyxAvatar2Result> reentrantAnswer{-1};

void* allocateAndStartAgain(uint64_t size, void*) {
  if (reentrantAnswer == -1) {
    reentrantAnswer = kyxAvatar2Result_Unknown;
    kyxAvatar2InitializeInfo info{};
    info.clientVersion = "second";
    reentrantAnswer = reentrantInitialize(&info);
  }
  return std::malloc(size);
}

TEST_F(MemoryExports, AStartUpDuringStartUpIsPending) {
  reentrantInitialize = initialize;
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.allocateCallback = &allocateAndStartAgain;
  info.freeCallback = [](void* block, void*) { std::free(block); };
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  ASSERT_EQ(update(0.0f), kyxAvatar2Result_Success);
  EXPECT_EQ(reentrantAnswer.load(), kyxAvatar2Result_Pending);
}

TEST_F(MemoryExports, RequestAnswersNeedAnIdTheControllerReported) {
  auto requestBool = AVATAR2_EXPORT(kyxAvatar2_GetRequestBool);
  bool answer = false;
  EXPECT_EQ(requestBool(1, &answer), kyxAvatar2Result_NotInitialized);
  start();
  EXPECT_EQ(requestBool(kyxAvatar2RequestId_Invalid, &answer), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required requestId != kyxAvatar2RequestId_Invalid"));
  EXPECT_EQ(requestBool(7, nullptr), kyxAvatar2Result_NotFound);
}

}  // namespace
