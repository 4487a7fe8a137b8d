// Registered outside the sanitizer builds only: their allocators keep freed blocks.
#include <gtest/gtest.h>

#include <string>

#include "testkit/peak_resident.h"
#include "testkit/raw_http_server.h"
#include "transfer_harness.h"

namespace {

namespace http = avatar::http;

TEST(BodyPeakMemory, ABodyPastItsLimitGrowsTheProcessByLessThanTwiceTheLimit) {
  constexpr std::uint64_t kLimit = 32 << 20;
  // Sent whole from memory that is resident before the load.
  auto raw = testkit::RawHttpServer::start(
      "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(4 * kLimit, 'x'), false);
  ASSERT_TRUE(raw) << raw.error();
  Transfers transfers({}, 4, {kLimit, 2 * kLimit});
  if (const auto reset = testkit::resetPeakResidentSize(); !reset) {
    GTEST_SKIP() << "the peak resident size cannot be set back here, so no growth can be measured: " << reset.error();
  }
  const std::uint64_t before = testkit::statusBytes("VmHWM");
  ASSERT_GT(before, 0u) << "no VmHWM in /proc/self/status";
  const auto id = transfers.get((*raw)->url("/model.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  EXPECT_LT(testkit::statusBytes("VmHWM") - before, 2 * kLimit);
}

}  // namespace
