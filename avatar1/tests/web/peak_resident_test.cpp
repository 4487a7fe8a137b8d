// Peak resident sizes: meaningful only with the C library's allocator, so this file is
// left out of sanitizer builds, whose allocators keep freed blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "hostile_bodies.h"
#include "transfer_limits_override.h"
#include "transfers.h"

namespace avatar1_test {
namespace {

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
std::size_t statusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1)) * 1024;
  return 0;
}

// Sets the peak resident size back to the resident size now.
bool resetPeakResidentSize() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// A body that never ends costs at most its limit and the copy of its last growth.
TEST(PeakResident, AnEndlessBodyGrowsTheProcessByLessThanTwiceItsLimit) {
  constexpr std::size_t kLimit = 8 << 20;
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) { l.maxBodyBytes = kLimit; });
  const hostile::Server server = hostile::withoutLength();
  ASSERT_TRUE(server);
  kyxavatar::UrlFileLoader loader;
  ASSERT_TRUE(resetPeakResidentSize());
  const std::size_t before = statusBytes("VmRSS");
  const auto request = loader.Start(server->url("/asset.mesh"), 0);
  EXPECT_EQ(finishOn(loader, *request), kyxavatar::kHttpFailed);
  const std::size_t peak = statusBytes("VmHWM");
  EXPECT_LT(peak - before, 2 * kLimit) << "peak " << peak << " before " << before;
}

}  // namespace
}  // namespace avatar1_test
