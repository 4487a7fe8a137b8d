#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "log_capture.h"
#include "testkit/scripted_http_server.h"
#include "transfer_harness.h"

namespace {

namespace http = avatar::http;
using namespace std::chrono_literals;
using testkit::Answer;

// 100 bytes a second, above the usual low-speed floor of 60, without end.
Answer crawling() {
  return {{{0ms, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"}, {100ms, std::string(10, 'c')}},
          Answer::Then::RepeatLast};
}

Answer neverAnswering() { return {{}, Answer::Then::HoldOpen}; }

Answer good() { return {{{0ms, testkit::httpAnswer(200, "", "good")}}, Answer::Then::KeepAlive}; }

std::size_t succeeded(const Transfers& transfers, const std::vector<http::RequestId>& ids) {
  return static_cast<std::size_t>(std::count_if(ids.begin(), ids.end(), [&](http::RequestId id) {
    const auto found = transfers.delivered.find(id);
    return found != transfers.delivered.end() && found->second.state == http::Status::Succeeded;
  }));
}

// Two or eight hosts that hold their slots (crawling bodies, no answer, no end to the TLS
// handshake), each answer straight or behind a redirect, with 64 loads each, and eight
// loads of another host: that host gets its share of the slots at once, where the first
// two hosts used to take every slot for as long as they held them.
TEST(HostShare, HostsHoldingEverySlotLeaveAnotherItsShare) {
  struct Case {
    const char* name;
    Answer (*holding)();
    bool secure;  // the held loads over https: each host's wait parked behind one handshake
  };
  const Case cases[] = {{"crawling bodies", crawling, false},
                        {"never answering", neverAnswering, false},
                        {"never finishing the handshake", neverAnswering, true}};
  for (const int holders : {2, 8})
    for (const bool redirected : {false, true})
      for (const Case& c : cases) {
        const int goodHost = holders + 1;
        auto server = testkit::ScriptedHttpServer::start(goodHost, [&](const testkit::SeenRequest& request) {
          if (request.host == goodHost) return good();
          if (request.path().starts_with("/redirect/"))
            return Answer{{{0ms, testkit::httpAnswer(302, "Location: /held/" + request.path().substr(10) + "\r\n", "")}},
                          Answer::Then::KeepAlive};
          return c.holding();
        });
        ASSERT_TRUE(server) << server.error();
        Transfers transfers({}, 64);
        for (int host = 1; host <= holders; ++host)
          for (int i = 0; i < 64 * 8 / holders; ++i) {
            const std::string url =
                (*server)->url(host, (redirected ? "/redirect/" : "/held/") + std::to_string(i) + ".glb");
            transfers.get(c.secure ? "https" + url.substr(4) : url, 0);
          }
        transfers.manager.update();
        std::vector<http::RequestId> goods;
        for (int i = 0; i < 8; ++i)
          goods.push_back(transfers.get((*server)->url(goodHost, "/good" + std::to_string(i) + ".glb"), 0));
        const std::string name = std::string(c.name) + ", " + std::to_string(holders) + " hosts" +
                                 (redirected ? ", behind a redirect" : "");
        // Alone they take a few milliseconds; the bound is the fault's scale (never) apart.
        EXPECT_TRUE(transfers.pumpUntil([&] { return succeeded(transfers, goods) == goods.size(); }, 15s))
            << name << ": " << succeeded(transfers, goods) << " of 8";
        EXPECT_EQ(transfers.manager.stats().activeRequests, 64u) << name;
      }
}

// All avatars from one server is the common case: a host alone uses every slot.
TEST(HostShare, OneHostAloneRunsAsManyTransfersAsThereAreSlots) {
  auto server = testkit::ScriptedHttpServer::start(1, [](const testkit::SeenRequest&) {
    return Answer{{{300ms, testkit::httpAnswer(200, "", "late")}}, Answer::Then::KeepAlive};
  });
  ASSERT_TRUE(server) << server.error();
  Transfers transfers({}, 64);
  for (int i = 0; i < 64; ++i) transfers.get((*server)->url(1, "/late" + std::to_string(i) + ".glb"), 0);
  transfers.manager.update();
  EXPECT_EQ(transfers.manager.stats().activeRequests, 64u);
  ASSERT_TRUE(transfers.pumpUntilDelivered(64));
  for (const auto& [id, delivery] : transfers.delivered) EXPECT_EQ(delivery.state, http::Status::Succeeded) << id;
}

// Loads of eight names each redirected to one crawling host count at that host, so the
// loads of another host asked later still get their share.
TEST(HostShare, ATransferCountsAtTheHostItsLegTalksTo) {
  testkit::ScriptedHttpServer* self = nullptr;
  auto server = testkit::ScriptedHttpServer::start(10, [&](const testkit::SeenRequest& request) {
    if (request.host == 10) return good();
    if (request.host == 9) return crawling();
    return Answer{{{0ms, testkit::httpAnswer(302, "Location: " + self->url(9, request.path()) + "\r\n", "")}},
                  Answer::Then::KeepAlive};
  });
  ASSERT_TRUE(server) << server.error();
  self = server->get();
  Transfers transfers({}, 64);
  for (int host = 1; host <= 8; ++host)
    for (int i = 0; i < 8; ++i) transfers.get((*server)->url(host, "/moved" + std::to_string(i) + ".glb"), 0);
  const auto atCrawler = [&] {
    const auto seen = (*server)->requests();
    return std::count_if(seen.begin(), seen.end(), [](const testkit::SeenRequest& r) { return r.host == 9; });
  };
  ASSERT_TRUE(transfers.pumpUntil([&] { return atCrawler() == 64; }, 15s)) << atCrawler();
  std::vector<http::RequestId> goods;
  for (int i = 0; i < 8; ++i) goods.push_back(transfers.get((*server)->url(10, "/good" + std::to_string(i) + ".glb"), 0));
  EXPECT_TRUE(transfers.pumpUntil([&] { return succeeded(transfers, goods) == goods.size(); }, 15s))
      << succeeded(transfers, goods) << " of 8";
}

// Over https through nginx, many of one host's transfers give way as paused streams of
// one multiplexed connection while another host's run; every load still ends whole.
TEST(HostShare, PausedStreamsOfAMultiplexedConnectionAllEnd) {
  testkit::NginxServer& nginx = sharedServer();
  writeFile(nginx.root() / "slow" / "share.bin", 48 << 10);
  Transfers transfers(readText(nginx.caBundle()), 16);
  for (int i = 0; i < 32; ++i) transfers.get(nginx.httpsUrl("/slow/share.bin?" + std::to_string(i)), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.manager.stats().activeRequests == 16; }));
  for (int i = 0; i < 8; ++i) transfers.get(nginx.httpUrl("/slow/share.bin?" + std::to_string(i)), 0);
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.delivered.size() == 40; }, 60s)) << transfers.delivered.size();
  for (const auto& [id, delivery] : transfers.delivered) {
    EXPECT_EQ(delivery.state, http::Status::Succeeded) << id;
    EXPECT_EQ(delivery.body.size(), 48u << 10) << id;
  }
}

}  // namespace
