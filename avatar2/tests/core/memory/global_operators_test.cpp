// The test program links the runtime's objects, so its global operators, and every
// allocation libstdc++ makes for it, go through the runtime's allocator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <system_error>

#include "host_allocator.h"
#include "core/memory/allocator.h"

namespace mem {
namespace {

// Keeps the compiler from leaving out allocations whose results are never used.
int* volatile escaped = nullptr;

class GlobalOperators : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(setAllocator(HostAllocator::allocate, HostAllocator::free, &host, true), kyxAvatar2Result_Success);
  }
  void TearDown() override { checkLeaks(); }
  std::uint64_t currentBlocks() {
    MemoryStats stats;
    queryStats(stats);
    return stats.currentBlocks;
  }
  HostAllocator& host = newHostAllocator();
};

TEST_F(GlobalOperators, EveryFormGoesThroughTheHostCallbacks) {
  {
    auto single = std::make_unique<int>(1);
    auto array = std::make_unique<int[]>(100);
    struct alignas(64) Wide {
      char bytes[64];
    };
    auto wide = std::make_unique<Wide>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
    std::unique_ptr<char> spare(new (std::nothrow) char);
    EXPECT_EQ(currentBlocks(), 4u);
  }
  EXPECT_EQ(currentBlocks(), 0u);
  EXPECT_EQ(host.allocations, 4u);
  EXPECT_EQ(host.frees, 4u);
}

TEST_F(GlobalOperators, StringsMadeByTheStandardLibraryAreFreedHere) {
  {
    // Both texts are built inside libstdc++.
    std::string message = std::make_error_code(std::errc::no_such_file_or_directory).message();
    std::string number = std::to_string(1234567890123456789LL) + std::string(40, 'x');
    EXPECT_EQ(message, "No such file or directory");
    EXPECT_GE(currentBlocks(), 1u);
  }
  EXPECT_EQ(currentBlocks(), 0u);
  EXPECT_EQ(host.outstanding(), 0u);
  EXPECT_GE(host.allocations, 1u);
}

TEST_F(GlobalOperators, FailedAllocationThrowsBadAllocOrAnswersNull) {
  // Nothing else may allocate while the host refuses: the checks come afterwards.
  bool threw = false;
  host.failing = true;
  try {
    escaped = new int(0);
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  escaped = new (std::nothrow) int;
  int* refused = escaped;
  host.failing = false;
  EXPECT_TRUE(threw);
  EXPECT_EQ(refused, nullptr);
}

}  // namespace
}  // namespace mem
