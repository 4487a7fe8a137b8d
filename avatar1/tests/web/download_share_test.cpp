#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "graph_server.h"
#include "scripted_server.h"
#include "transfer_limits_override.h"
#include "transfers.h"

namespace avatar1_test {
namespace {

using Clock = std::chrono::steady_clock;
using Answer = ScriptedServer::Answer;

// Servers on 127.0.0.1 to 127.0.0.<count>, each a host of its own.
std::vector<std::unique_ptr<ScriptedServer>> hostsAnswering(int count, const Answer& answer) {
  std::vector<std::unique_ptr<ScriptedServer>> hosts;
  for (int i = 1; i <= count; ++i) hosts.push_back(ScriptedServer::start(i, answer));
  return hosts;
}

void crawlForEver(const ScriptedServer::Request&, ScriptedServer::Reply& reply) { crawl(reply, 100); }

// Pumps until the loads with the ids have been delivered; the time that took.
Clock::duration timeToDeliver(Transfers& transfers, const std::vector<int>& loads) {
  const auto started = Clock::now();
  const bool delivered = transfers.pumpUntil(
      [&] {
        for (int load : loads)
          if (!transfers.delivered.contains(load)) return false;
        return true;
      },
      std::chrono::seconds(60));
  EXPECT_TRUE(delivered);
  for (int load : loads) EXPECT_EQ(transfers.delivered[load].status, kyxavatar::kHttpSucceeded) << load;
  return Clock::now() - started;
}

std::vector<int> queueLoads(Transfers& transfers, const ScriptedServer& host, int count) {
  std::vector<int> loads;
  for (int i = 0; i < count; ++i) loads.push_back(transfers.get(host.url("/" + std::to_string(i) + ".mesh")));
  return loads;
}

// A host alone uses every download slot: all avatars from one server is the common case.
TEST(DownloadShare, OneHostAloneRunsEveryDownloadAtOnce) {
  const auto host = ScriptedServer::start(1, [](const ScriptedServer::Request&, ScriptedServer::Reply& reply) {
    if (reply.waitForGate()) reply.send(okAnswer("file"));
  });
  ASSERT_TRUE(host);
  Transfers transfers{""};
  const std::vector<int> loads = queueLoads(transfers, *host, 8);
  EXPECT_TRUE(transfers.pumpUntil([&] { return host->answering() == 4; }, std::chrono::seconds(10)));
  host->openGate();
  timeToDeliver(transfers, loads);
  EXPECT_EQ(host->mostAnsweringAtOnce(), 4);
}

// Eight hosts whose many loads crawl without end hold no slot a ninth host's short loads
// need for long: they end within a few seconds of their time alone.
TEST(DownloadShare, ShortLoadsOfAHostAreNotLeftBehindHostsWhoseLoadsCrawl) {
  const auto good = ScriptedServer::start(9, [](const ScriptedServer::Request&, ScriptedServer::Reply& reply) {
    reply.send(okAnswer("file"));
  });
  ASSERT_TRUE(good);
  Clock::duration alone;
  {
    Transfers transfers{""};
    alone = timeToDeliver(transfers, queueLoads(transfers, *good, 8));
  }
  const auto crawling = hostsAnswering(8, crawlForEver);
  Transfers transfers{""};
  for (int i = 0; i < 64; ++i)
    for (const auto& host : crawling) transfers.get(host->url("/crawl/" + std::to_string(i) + ".mesh"));
  const std::vector<int> loads = queueLoads(transfers, *good, 8);
  EXPECT_LT(timeToDeliver(transfers, loads), alone + std::chrono::seconds(10));
}

// A redirect moves its transfer to the count of its target's host: loads of eight names
// that each redirect to one crawling host leave a later host's loads their share.
TEST(DownloadShare, ARedirectedLoadCountsAtItsTargetsHost) {
  const auto target = ScriptedServer::start(9, crawlForEver);
  ASSERT_TRUE(target);
  const auto names = hostsAnswering(8, [&](const ScriptedServer::Request& request, ScriptedServer::Reply& reply) {
    reply.send("HTTP/1.1 302 Found\r\nLocation: " + target->url(request.path) + "\r\nContent-Length: 0\r\n\r\n");
  });
  const auto good = ScriptedServer::start(1, [](const ScriptedServer::Request&, ScriptedServer::Reply& reply) {
    reply.send(okAnswer("file"));
  });
  ASSERT_TRUE(good);
  Transfers transfers{""};
  for (int i = 0; i < 8; ++i)
    for (const auto& name : names) transfers.get(name->url("/" + std::to_string(i) + ".mesh"));
  const auto asked = Clock::now() + std::chrono::seconds(2);
  transfers.pumpUntil([&] { return Clock::now() >= asked; });
  EXPECT_LT(timeToDeliver(transfers, queueLoads(transfers, *good, 8)), std::chrono::seconds(10));
  // Each load's first leg ended, its transfer waiting at the target's host.
  std::size_t redirected = 0;
  for (const auto& name : names) redirected += name->requests().size();
  EXPECT_EQ(redirected, 64u);
}

// The body budget is shared among hosts too: four stalled transfers of one host that hold
// nearly all of it make room for another host's load instead of failing it.
TEST(DownloadShare, StalledTransfersOfOneHostMakeRoomInTheBudgetForAnotherHost) {
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) {
    l.maxBodyBytes = 1 << 20;
    l.bodyBudgetBytes = 4 << 20;
  });
  const auto stalling = ScriptedServer::start(1, [](const ScriptedServer::Request&, ScriptedServer::Reply& reply) {
    if (reply.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(999000, 'h')))
      reply.pause(std::chrono::hours(1));
  });
  const auto other = ScriptedServer::start(2, [](const ScriptedServer::Request&, ScriptedServer::Reply& reply) {
    reply.send(okAnswer(std::string(300000, 'o')));
  });
  ASSERT_TRUE(stalling && other);
  Transfers transfers{""};
  queueLoads(transfers, *stalling, 4);
  EXPECT_TRUE(transfers.pumpUntil([&] { return stalling->answering() == 4; }, std::chrono::seconds(10)));
  const int load = transfers.get(other->url("/other.mesh"));
  timeToDeliver(transfers, {load});
  EXPECT_EQ(transfers.delivered[load].body.size(), 300000u);
}

// Over https the transfers of one host are streams of one HTTP/2 connection, held back and
// let go again as a third host takes its turn at the odd slot: every load ends.
TEST(DownloadShare, HeldStreamsOfOneSecureConnectionAllEnd) {
  const auto crawling = hostsAnswering(2, crawlForEver);
  Transfers transfers{graphServerCa()};
  for (const auto& host : crawling)
    for (int i = 0; i < 4; ++i) transfers.get(host->url("/crawl/" + std::to_string(i) + ".mesh"));
  std::vector<int> loads;
  for (int i = 0; i < 8; ++i) loads.push_back(transfers.get(graphServer().httpsUrl("/slow/file.mesh")));
  timeToDeliver(transfers, loads);
  for (int load : loads) EXPECT_EQ(transfers.delivered[load].body.size(), 40000u) << load;
}

}  // namespace
}  // namespace avatar1_test
