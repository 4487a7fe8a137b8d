#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "graph_server.h"
#include "hostile_bodies.h"
#include "log_capture.h"
#include "scripted_server.h"
#include "transfer_limits_override.h"
#include "transfers.h"
#include "web/url_file_loader.h"

namespace avatar1_test {
namespace {

using kyxavatar::HttpStatus;
using Queue = Transfers::Queue;

bool loggedFailure(LogCapture& log, const std::string& url, const std::string& detail) {
  for (const std::string& line : log.all())
    if (line.starts_with("httprequest::url file transfer failed uri: " + url + " error: ") && line.ends_with(detail))
      return true;
  return false;
}

// Bodies a server never ends, or makes larger than it says, fail at the limit of one
// transfer, counted on the decoded bytes; a graph answer is bounded as a download is.
TEST(TransferBodies, ABodyPastItsLimitFailsItsTransferWithALogLineNamingTheLimit) {
  const std::size_t limit = kyxavatar::HttpTransferLimits().maxBodyBytes;
  const struct {
    const char* name;
    std::function<hostile::Server()> server;
    Queue queue;
    HttpStatus status;
    bool bodyCame;  // some of the body was delivered with the failure
  } cases[] = {
      {"endless chunks", hostile::endlessChunked, Queue::kDownload, kyxavatar::kHttpFailed, true},
      {"endless graph answer", hostile::endlessChunked, Queue::kQuery, kyxavatar::kHttpFailed, true},
      {"no length", hostile::withoutLength, Queue::kDownload, kyxavatar::kHttpFailed, true},
      {"declared past the limit", [limit] { return hostile::sized(limit + 1); }, Queue::kDownload,
       kyxavatar::kHttpFailed, false},
      {"gzip bomb", [limit] { return hostile::gzipBomb(4 * limit); }, Queue::kDownload, kyxavatar::kHttpFailed,
       true},
      {"at the limit", [limit] { return hostile::sized(limit); }, Queue::kDownload, kyxavatar::kHttpSucceeded, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const hostile::Server server = c.server();
    ASSERT_TRUE(server);
    LogCapture log;
    Transfers transfers{""};
    transfers.get(server->url("/asset.mesh"), c.queue);
    ASSERT_TRUE(transfers.pumpUntilDelivered());
    const Transfers::Delivery& delivery = transfers.delivered[0];
    EXPECT_EQ(delivery.status, c.status);
    EXPECT_LE(delivery.body.size(), limit);
    EXPECT_EQ(!delivery.body.empty(), c.bodyCame);
    EXPECT_EQ(loggedFailure(log, server->url("/asset.mesh"), bodyLimitDetail(limit)),
              c.status == kyxavatar::kHttpFailed);
  }
}

// Bodies in flight share one budget, split among the hosts that hold it: a transfer whose
// bytes would pass it fails when its host holds its share, and that host's others go on;
// a transfer of another host has the host holding more than its share give way instead,
// its newest transfer ended without failing.
TEST(TransferBodies, TheSharedBudgetRefusesAHostAtItsShareAndMakesRoomForAnother) {
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) {
    l.maxBodyBytes = 1000000;
    l.bodyBudgetBytes = 1500000;
  });
  // "/held.mesh" declares 900 kB and stalls after 800 kB; "/large.mesh" is 750 kB, others 500 kB.
  const auto answer = [](const ScriptedServer::Request& request, ScriptedServer::Reply& reply) {
    if (request.path == "/held.mesh") {
      if (reply.send("HTTP/1.1 200 OK\r\nContent-Length: 900000\r\n\r\n" + std::string(800000, 'h')))
        reply.pause(std::chrono::hours(1));
      return;
    }
    reply.send(okAnswer(std::string(request.path == "/large.mesh" ? 750000 : 500000, 's')));
  };
  const auto host = ScriptedServer::start(1, answer), other = ScriptedServer::start(2, answer);
  ASSERT_TRUE(host && other);
  kyxavatar::UrlFileLoader loader;
  const auto finish = [&loader](const kyxavatar::kyxHttpRequest& request) { return finishOn(loader, request); };
  const auto held = loader.Start(host->url("/held.mesh"), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (held->bodySize() < 800000 && std::chrono::steady_clock::now() < deadline) loader.Poll(5);
  ASSERT_EQ(held->bodySize(), 800000u);

  LogCapture log;
  EXPECT_EQ(finish(*loader.Start(host->url("/large.mesh"), 0)), kyxavatar::kHttpFailed);
  EXPECT_TRUE(loggedFailure(log, host->url("/large.mesh"),
                            "error details: the bodies in flight passed their budget of 1500000 bytes"));
  EXPECT_EQ(finish(*loader.Start(host->url("/small.mesh"), 0)), kyxavatar::kHttpSucceeded);
  EXPECT_FALSE(held->gaveWay());

  EXPECT_EQ(finish(*loader.Start(other->url("/large.mesh"), 0)), kyxavatar::kHttpSucceeded);
  EXPECT_TRUE(held->gaveWay());
  EXPECT_EQ(held->status(), kyxavatar::kHttpInFlight);
}

// A refused transfer gives its bytes back at once: the others that receive bytes in the
// same libcurl pass find them free, so that about as many bodies arrive whole as fit.
TEST(TransferBodies, ARefusedTransferGivesItsBytesBackAtOnce) {
  constexpr int kLoads = 40;
  constexpr std::size_t kPiece = 0x1000, kPieces = 15;  // bodies of 60 KiB, 38 of them fit
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) { l.bodyBudgetBytes = 2300 << 10; });
  // Without a length, so that each body's grant grows as its bytes come; all but the last
  // piece at once, the last pieces of all bodies together when the gate opens.
  const auto server = ScriptedServer::start(1, [](const ScriptedServer::Request&, ScriptedServer::Reply& reply) {
    const std::string piece = "1000\r\n" + std::string(kPiece, 'b') + "\r\n";
    std::string first = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 1; i < kPieces; ++i) first += piece;
    if (reply.send(first) && reply.waitForGate()) reply.send(piece + "0\r\n\r\n");
  });
  ASSERT_TRUE(server);
  kyxavatar::UrlFileLoader loader;
  std::vector<std::shared_ptr<kyxavatar::kyxHttpRequestLocal>> requests;
  for (int i = 0; i < kLoads; ++i) requests.push_back(loader.Start(server->url("/" + std::to_string(i) + ".mesh"), 0));
  const auto received = [&] {
    std::size_t total = 0;
    for (const auto& request : requests) total += request->bodySize();
    return total;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (received() < kLoads * (kPieces - 1) * kPiece && std::chrono::steady_clock::now() < deadline) loader.Poll(5);
  ASSERT_EQ(received(), kLoads * (kPieces - 1) * kPiece);
  server->openGate();
  while (server->answering() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  endTimes(loader, requests, std::chrono::steady_clock::now());
  int whole = 0;
  for (const auto& request : requests)
    whole += request->status() == kyxavatar::kHttpSucceeded && request->bodySize() == kPieces * kPiece ? 1 : 0;
  EXPECT_GE(whole, 34);
}

// libcurl buffers a chunked body's trailer lines without a bound of its own: a body of one
// byte, then trailers without end, fails its load at the header limit, and the server
// could send no more than the limit and the sockets' buffers hold.
TEST(TransferBodies, TrailersWithoutEndFailTheLoadAtTheHeaderLimit) {
  std::atomic<std::size_t> sent{0};
  const auto server = ScriptedServer::start(1, [&sent](const ScriptedServer::Request&, ScriptedServer::Reply& reply) {
    if (!reply.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n")) return;
    std::string lines;
    while (lines.size() < 0x10000) lines += "X-Trailer: " + std::string(87, 't') + "\r\n";
    while (reply.send(lines)) sent += lines.size();
    reply.close();
  });
  ASSERT_TRUE(server);
  LogCapture log;
  kyxavatar::UrlFileLoader loader;
  const auto started = std::chrono::steady_clock::now();
  const auto request = loader.Start(server->url("/asset.mesh"), 0);
  EXPECT_EQ(finishOn(loader, *request), kyxavatar::kHttpFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_TRUE(loggedFailure(log, server->url("/asset.mesh"),
                            "error details: the header lines passed their limit of " +
                                std::to_string(kyxavatar::HttpTransferLimits().maxHeaderBytes) + " bytes"));
  EXPECT_LT(sent.load(), std::size_t{8} << 20);
}

}  // namespace
}  // namespace avatar1_test
