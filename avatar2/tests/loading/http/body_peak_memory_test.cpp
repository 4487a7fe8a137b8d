// Registered outside the sanitizer builds only: their allocators keep freed blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testkit/raw_http_server.h"
#include "transfer_harness.h"

namespace {

namespace http = avatar::http;

// The process's peak resident size so far, in bytes.
std::uint64_t peakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  }
  ADD_FAILURE() << "no VmHWM in /proc/self/status";
  return 0;
}

// Lets the peak start again from the present resident size, where the kernel allows it.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST(BodyPeakMemory, ABodyPastItsLimitGrowsTheProcessByLessThanTwiceTheLimit) {
  constexpr std::uint64_t kLimit = 32 << 20;
  // Sent whole from memory that is resident before the load.
  auto raw = testkit::RawHttpServer::start(
      "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(4 * kLimit, 'x'), false);
  ASSERT_TRUE(raw) << raw.error();
  Transfers transfers({}, 4, {kLimit, 2 * kLimit});
  resetPeakResident();
  const std::uint64_t before = peakResidentBytes();
  const auto id = transfers.get((*raw)->url("/model.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  EXPECT_LT(peakResidentBytes() - before, 2 * kLimit);
}

}  // namespace
