#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "log_capture.h"
#include "testkit/raw_http_server.h"
#include "testkit/scripted_http_server.h"
#include "loopback_answers.h"
#include "transfer_harness.h"

namespace {

namespace http = avatar::http;

constexpr std::uint64_t kLimit = 1 << 20;
constexpr http::BodyLimits kLowered{kLimit, kLimit};
const std::string kLimitLine = "passes the limit of " + std::to_string(kLimit) + " bytes";
const std::string kBudgetLine = "budget of " + std::to_string(kLimit) + " bytes shared";

std::string gzipped(const std::string& bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Chunks of 64 KiB up to size, without the last chunk that would end the body.
std::string unendingChunks(std::size_t size) {
  const std::size_t chunk = 64 << 10;
  std::string out;
  for (std::size_t sent = 0; sent < size; sent += chunk) out += "10000\r\n" + std::string(chunk, 'c') + "\r\n";
  return out;
}

std::string codedAnswer(const std::string& coding, const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Encoding: " + coding + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::size_t linesWith(const LogCapture& log, const std::string& part) {
  const auto lines = log.lines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](const LogCapture::Line& line) { return line.text.find(part) != std::string::npos; });
}

TEST(BodyLimits, ABodyPastItsLimitFailsAtOnceAndIsNotRetried) {
  const std::string bomb = gzipped(std::string(16 * kLimit, '\0'));
  struct Case {
    const char* name;
    std::string response;
    bool holdOpen;
    http::Status state;
  };
  const Case cases[] = {
      {"chunked without end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + unendingChunks(2 * kLimit),
       true, http::Status::Failed},
      {"no length", "HTTP/1.1 200 OK\r\n\r\n" + std::string(2 * kLimit, 'x'), true, http::Status::Failed},
      {"announced 4 GiB", "HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\nabc", true, http::Status::Failed},
      {"gzip bomb", codedAnswer("gzip", bomb), false, http::Status::Failed},
      {"gzip, gzip", codedAnswer("gzip, gzip", gzipped(bomb)), false, http::Status::Failed},
      {"exactly the limit",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLimit) + "\r\n\r\n" + std::string(kLimit, 'x'), false,
       http::Status::Succeeded},
  };
  for (const Case& c : cases) {
    auto raw = testkit::RawHttpServer::start(c.response, c.holdOpen);
    ASSERT_TRUE(raw) << raw.error();
    LogCapture log;
    Transfers transfers({}, 4, kLowered);
    const auto id = transfers.get((*raw)->url("/model.glb"), 0);
    ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.size() == 1; }, std::chrono::seconds(10)))
        << c.name;
    const Delivery& delivery = transfers.delivered.at(id);
    EXPECT_EQ(delivery.state, c.state) << c.name;
    EXPECT_EQ(delivery.body.size(), c.state == http::Status::Succeeded ? kLimit : 0u) << c.name;
    EXPECT_EQ((*raw)->connections(), 1) << c.name;
    EXPECT_EQ(linesWith(log, kLimitLine), c.state == http::Status::Failed ? 1u : 0u) << c.name;
    EXPECT_EQ(transfers.manager.heldBodyBytes(), 0u) << c.name;
  }
}

TEST(BodyLimits, TheTransferWhoseBytesPassTheSharedBudgetFailsAndIsRetriedOnceThereIsRoom) {
  const std::size_t part = 700'000;
  // Bodies with no length that stall: each transfer holds its bytes until cancelled.
  auto raw = testkit::RawHttpServer::start("HTTP/1.1 200 OK\r\n\r\n" + std::string(part, 'x'), true);
  ASSERT_TRUE(raw) << raw.error();
  LogCapture log;
  Transfers transfers({}, 4, kLowered);
  const auto first = transfers.get((*raw)->url("/first.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.manager.heldBodyBytes() == part; }));
  transfers.get((*raw)->url("/second.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return linesWith(log, kBudgetLine) == 1; }));
  EXPECT_EQ(linesWith(log, "url file transfer retrying"), 1u);
  EXPECT_EQ(transfers.manager.heldBodyBytes(), part);
  EXPECT_TRUE(transfers.delivered.empty());
  transfers.manager.cancel(first);
  ASSERT_TRUE(transfers.pumpUntil([&] {
    return linesWith(log, "retry count 1 of 3") == 1 && transfers.manager.heldBodyBytes() == part;
  }));
  EXPECT_EQ((*raw)->connections(), 3);
  EXPECT_EQ(linesWith(log, kBudgetLine), 1u);
  EXPECT_EQ(linesWith(log, kLimitLine), 0u);
}

// Four stalled transfers of one host hold almost the whole budget: a small load of
// another host still succeeds, the newest of the four giving way (queued again, no retry
// spent) rather than the small one failing.
TEST(BodyLimits, AHostBelowItsShareOfTheBudgetTakesBytesFromTheHostHoldingMost) {
  using testkit::Answer;
  const std::size_t stalled = 1'000'000, small = 300'000;
  auto server = testkit::ScriptedHttpServer::start(2, [&](const testkit::SeenRequest& request) {
    if (request.host == 2) return Answer{{{{}, testkit::httpAnswer(200, "", std::string(small, 's'))}}};
    return Answer{{{{}, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLimit) + "\r\n\r\n" +
                            std::string(stalled, 'x')}},
                  Answer::Then::HoldOpen};
  });
  ASSERT_TRUE(server) << server.error();
  LogCapture log;
  Transfers transfers({}, 64, {kLimit, 4 * kLimit});
  for (int i = 0; i < 4; ++i) transfers.get((*server)->url(1, "/stalled" + std::to_string(i) + ".glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.manager.heldBodyBytes() == 4 * stalled; }));
  const auto id = transfers.get((*server)->url(2, "/small.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(id); }, std::chrono::seconds(10)));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Succeeded);
  EXPECT_EQ(transfers.delivered.at(id).body.size(), small);
  EXPECT_EQ(linesWith(log, "url file transfer retrying"), 0u);
}

// Forty bodies of 59 KiB against a budget that holds 36 of them, each holding 85% of its
// body when the rest but a byte comes to all at one moment: a refused transfer gives its
// bytes back at once, so the others that receive bytes in the same pass are not refused
// too, and at least 34 arrive whole at their first attempt.
TEST(BodyLimits, ARefusedTransferGivesItsBytesBackAtOnce) {
  using testkit::Answer;
  const std::size_t body = 59 << 10, last = 9'000;
  const std::uint64_t budget = 36 * body;
  const auto together = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
  auto server = testkit::ScriptedHttpServer::start(1, [&](const testkit::SeenRequest&) {
    const std::string whole = testkit::httpAnswer(200, "", std::string(body, 'b'));
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(together - std::chrono::steady_clock::now());
    return Answer{{{{}, whole.substr(0, whole.size() - last)},
                   {std::max(wait, std::chrono::milliseconds(0)), whole.substr(whole.size() - last, last - 1)},
                   {std::chrono::milliseconds(300), whole.substr(whole.size() - 1)}}};
  });
  ASSERT_TRUE(server) << server.error();
  LogCapture log;
  Transfers transfers({}, 64, {kLimit, budget});
  for (int i = 0; i < 40; ++i) transfers.get((*server)->url(1, "/part" + std::to_string(i) + ".glb"), 0);
  ASSERT_TRUE(transfers.pumpUntilDelivered(40));
  for (const auto& [id, delivery] : transfers.delivered) EXPECT_EQ(delivery.state, http::Status::Succeeded) << id;
  EXPECT_LE(linesWith(log, "url file transfer retrying"), 6u);
}

// Trailer lines after a one-byte chunked body, at full speed and without end, pass
// libcurl's bound on header lines: the request's own limit ends the load at once, and
// without a retry, since a retry brings the same trailers.
TEST(BodyLimits, TrailersPastTheHeaderLimitFailTheLoadWithoutARetry) {
  auto server = testkit::ScriptedHttpServer::start(1, [](const testkit::SeenRequest&) { return trailerFlood(); });
  ASSERT_TRUE(server) << server.error();
  LogCapture log;
  Transfers transfers;
  const auto id = transfers.get((*server)->url(1, "/model.glb"), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.contains(id); }, std::chrono::seconds(20)));
  EXPECT_EQ(transfers.delivered.at(id).state, http::Status::Failed);
  EXPECT_EQ((*server)->connections(), 1);
  EXPECT_EQ(linesWith(log, "header lines pass the limit of " + std::to_string(http::kMaxHeaderBytes) + " bytes"), 1u);
}

}  // namespace
