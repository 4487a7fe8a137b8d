// Registered outside the sanitizer builds only: their allocators keep freed blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testkit/raw_http_server.h"
#include "testkit/scripted_http_server.h"
#include "loopback_answers.h"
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

// Lets the peak start again from the present resident size; false where the kernel does
// not let this process write /proc/self/clear_refs.
bool resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

#define RESET_PEAK_OR_SKIP()                                                                   \
  if (!resetPeakResident()) GTEST_SKIP() << "/proc/self/clear_refs cannot be written here, " \
                                            "so the peak resident size cannot be measured"

TEST(BodyPeakMemory, ABodyPastItsLimitGrowsTheProcessByLessThanTwiceTheLimit) {
  constexpr std::uint64_t kLimit = 32 << 20;
  // Sent whole from memory that is resident before the load.
  auto raw = testkit::RawHttpServer::start(
      "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(4 * kLimit, 'x'), false);
  ASSERT_TRUE(raw) << raw.error();
  Transfers transfers({}, 4, {kLimit, 2 * kLimit});
  RESET_PEAK_OR_SKIP();
  const std::uint64_t before = peakResidentBytes();
  const auto id = transfers.get((*raw)->url("/model.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntilDelivered(1));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  EXPECT_LT(peakResidentBytes() - before, 2 * kLimit);
}

// Trailer lines after a one-byte chunked body, at full speed and without end: the load
// fails at the header limit, the process growing by a few of it at most (libcurl's own
// buffering stops with the transfer).
TEST(BodyPeakMemory, TrailersWithoutEndGrowTheProcessByLessThan8MiB) {
  auto server = testkit::ScriptedHttpServer::start(1, [](const testkit::SeenRequest&) { return trailerFlood(); });
  ASSERT_TRUE(server) << server.error();
  Transfers transfers;
  RESET_PEAK_OR_SKIP();
  const std::uint64_t before = peakResidentBytes();
  const auto id = transfers.get((*server)->url(1, "/model.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(id); }, std::chrono::seconds(20)));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  EXPECT_LT(peakResidentBytes() - before, std::uint64_t{8} << 20);
}

}  // namespace
