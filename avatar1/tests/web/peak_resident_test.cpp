// Peak resident sizes: meaningful only with the C library's allocator, so this file is
// left out of sanitizer builds, whose allocators keep freed blocks.
#include <gtest/gtest.h>

#include "hostile_bodies.h"
#include "testkit/peak_resident.h"
#include "transfer_limits_override.h"
#include "transfers.h"

namespace avatar1_test {
namespace {

// A body that never ends costs at most its limit and the copy of its last growth.
TEST(PeakResident, AnEndlessBodyGrowsTheProcessByLessThanTwiceItsLimit) {
  constexpr std::size_t kLimit = 8 << 20;
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) { l.maxBodyBytes = kLimit; });
  const hostile::Server server = hostile::withoutLength();
  ASSERT_TRUE(server);
  kyxavatar::UrlFileLoader loader;
  if (const auto reset = testkit::resetPeakResidentSize(); !reset) {
    GTEST_SKIP() << "the peak resident size cannot be set back here, so no growth can be measured: " << reset.error();
  }
  const std::uint64_t before = testkit::statusBytes("VmRSS");
  const auto request = loader.Start(server->url("/asset.mesh"), 0);
  EXPECT_EQ(finishOn(loader, *request), kyxavatar::kHttpFailed);
  const std::uint64_t peak = testkit::statusBytes("VmHWM");
  EXPECT_LT(peak - before, 2 * kLimit) << "peak " << peak << " before " << before;
}

}  // namespace
}  // namespace avatar1_test
