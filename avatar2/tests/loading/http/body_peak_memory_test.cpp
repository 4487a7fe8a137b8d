// Registered outside the sanitizer builds only: their allocators keep freed blocks.
#include <gtest/gtest.h>

#include <string>

#include "testkit/peak_resident.h"
#include "testkit/raw_http_server.h"
#include "testkit/scripted_http_server.h"
#include "loopback_answers.h"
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

// Trailer lines after a one-byte chunked body, at full speed and without end: the load
// fails at the header limit, the process growing by a few of it at most (libcurl's own
// buffering stops with the transfer).
TEST(BodyPeakMemory, TrailersWithoutEndGrowTheProcessByLessThan8MiB) {
  auto server = testkit::ScriptedHttpServer::start(1, [](const testkit::SeenRequest&) { return trailerFlood(); });
  ASSERT_TRUE(server) << server.error();
  Transfers transfers;
  if (const auto reset = testkit::resetPeakResidentSize(); !reset) {
    GTEST_SKIP() << "the peak resident size cannot be set back here, so no growth can be measured: " << reset.error();
  }
  const std::uint64_t before = testkit::statusBytes("VmHWM");
  ASSERT_GT(before, 0u) << "no VmHWM in /proc/self/status";
  const auto id = transfers.get((*server)->url(1, "/model.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(id); }, std::chrono::seconds(20)));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  EXPECT_LT(testkit::statusBytes("VmHWM") - before, std::uint64_t{8} << 20);
}

}  // namespace
