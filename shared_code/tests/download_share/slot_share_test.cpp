/*
 * Checks how download slots are divided among hosts, first the bare arithmetic of fairShare and
 * then SlotShare's decisions. A test sets the number of slots with restart, adds running and
 * waiting entries, and asks who starts or gives way next. Those answers change nothing by
 * themselves: the caller confirms each with started or gaveWay, which is what the schedule helper
 * does until no host is named. The number given with an entry is its place in the order of asking
 * and settles ties.
 */
#include "download_share/slot_share.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "download_share/fair_share.h"

namespace download_share {
namespace {

TEST(FairShare, SplitsEquallyWithTheRemainderToTheFirstToAsk) {
  struct Case {
    std::uint64_t total, hosts, rank, share;
  };
  // 64 among 3 leaves a remainder of 1, so rank 0 gets 22 and the others 21. With more hosts than
  // slots the late ranks get 0, and with no hosts the whole total comes back.
  for (const Case& c : std::vector<Case>{
           {64, 1, 0, 64}, {64, 2, 1, 32}, {64, 3, 0, 22}, {64, 3, 1, 21}, {64, 3, 2, 21},
           {4, 3, 0, 2}, {4, 3, 1, 1}, {4, 5, 4, 0}, {7, 0, 0, 7}}) {
    EXPECT_EQ(fairShare(c.total, c.hosts, c.rank), c.share) << c.total << " among " << c.hosts << ", rank " << c.rank;
  }
}

// Runs the starts and give-ways of one pass as a scheduler would, returning the hosts of
// the transfers that gave way in order.
std::vector<std::string> schedule(SlotShare& share) {
  std::vector<std::string> gaveWay;
  // Free slots are filled before anyone is asked to give way, because no host yields while a slot
  // is free. A slot given up is handed out at the top of the next round, and the loop ends when no
  // host has to yield.
  for (;;) {
    while (const auto host = share.nextToStart()) share.started(*host);
    const auto yielding = share.nextToGiveWay();
    if (!yielding) return gaveWay;
    share.gaveWay(*yielding);
    gaveWay.push_back(*yielding);
  }
}

TEST(SlotShare, AHostAloneUsesEverySlot) {
  SlotShare share;
  share.restart(64);
  for (std::uint64_t i = 0; i < 100; ++i) share.addWaiting("http://a:80", i);
  // A single host's share is all 64 slots, so nothing yields and the other 36 entries keep
  // waiting.
  EXPECT_TRUE(schedule(share).empty());
  EXPECT_EQ(share.running("http://a:80"), 64u);
  EXPECT_EQ(share.waiting("http://a:80"), 36u);
  EXPECT_EQ(share.freeSlots(), 0u);
}

TEST(SlotShare, HostsHoldingEverySlotGiveWayToANewcomerUntilItHoldsItsShare) {
  SlotShare share;
  share.restart(64);
  std::uint64_t asked = 0;
  for (const char* host : {"http://a:80", "http://b:80"})
    for (int i = 0; i < 32; ++i) share.addRunning(host, asked++);
  for (int i = 0; i < 8; ++i) share.addWaiting("http://c:80", asked++);
  // The slots split three ways: 22 for a (asked first), 21 each for b and c, but c has
  // only 8 entries: a and b keep the rest, each giving way by its excess over its share.
  const std::vector<std::string> gaveWay = schedule(share);
  EXPECT_EQ(gaveWay.size(), 8u);
  EXPECT_EQ(share.running("http://c:80"), 8u);
  EXPECT_EQ(share.running("http://a:80") + share.running("http://b:80"), 56u);
  // At first a is 10 over its share of 22 and b is 11 over its 21. Eight give-ways bring the
  // excesses to 7 and 6, leaving a with 29 and b with 27.
  EXPECT_EQ(share.running("http://a:80"), 29u);
  // A transfer that gives way is not lost: it goes back to waiting for its host.
  EXPECT_EQ(share.waiting("http://a:80") + share.waiting("http://b:80"), 8u);
}

TEST(SlotShare, EightCrawlingHostsLeaveANinthItsShare) {
  SlotShare share;
  share.restart(64);
  std::uint64_t asked = 0;
  for (int host = 0; host < 8; ++host)
    for (int i = 0; i < 64; ++i) share.addWaiting("http://127.0.0." + std::to_string(host + 1) + ":80", asked++);
  // Among eight hosts a share is 8. Starting the host with the fewest running gives each exactly
  // that, so none has to yield.
  EXPECT_TRUE(schedule(share).empty());
  for (int i = 0; i < 8; ++i) share.addWaiting("http://127.0.0.9:80", asked++);
  schedule(share);
  EXPECT_EQ(share.running("http://127.0.0.9:80"), 7u);  // 64 / 9, the remainder to the first hosts
  EXPECT_EQ(share.fairShare("http://127.0.0.1:80"), 8u);
  EXPECT_EQ(share.fairShare("http://127.0.0.9:80"), 7u);
  // The ninth host's 7 slots leave 57 for the other eight, enough for 7 each and one more.
  for (int host = 0; host < 8; ++host) EXPECT_GE(share.running("http://127.0.0." + std::to_string(host + 1) + ":80"), 7u);
}

struct Entry {
  const char* host;
  std::uint64_t asked;
  bool running;
};

// Builds a share in which entries may be added out of their asked order, so a test can tell the
// order of asking from the order of adding.
SlotShare counted(std::uint64_t slots, const std::vector<Entry>& entries) {
  SlotShare share;
  share.restart(slots);
  for (const Entry& entry : entries) {
    if (entry.running)
      share.addRunning(entry.host, entry.asked);
    else
      share.addWaiting(entry.host, entry.asked);
  }
  return share;
}

TEST(SlotShare, AFreeSlotGoesToTheWaitingHostWithFewestRunningFirstAskedAmongEquals) {
  SlotShare share = counted(4, {{"http://a:80", 0, true},
                                {"http://a:80", 1, true},
                                {"http://b:80", 2, true},
                                {"http://a:80", 3, false},
                                {"http://c:80", 5, false},
                                {"http://b:80", 4, false}});
  // One slot is free. c runs nothing and so comes before a with two and b with one, although both
  // of them have waiting entries that asked earlier.
  ASSERT_EQ(share.nextToStart(), "http://c:80");
  share.started("http://c:80");
  EXPECT_FALSE(share.nextToStart().has_value());  // no slot left
  share = counted(5, {{"http://a:80", 0, true},
                      {"http://b:80", 2, true},
                      {"http://b:80", 4, false},
                      {"http://a:80", 3, false}});
  // Both hosts run one, so the order of asking decides: a's entry 3 goes before b's entry 4, even
  // though b's was added first.
  EXPECT_EQ(share.nextToStart(), "http://a:80");
}

TEST(SlotShare, NoneGivesWayWhileASlotIsFreeOrEveryWaitingHostHoldsItsShare) {
  SlotShare share = counted(4, {{"http://a:80", 0, true},
                                {"http://a:80", 1, true},
                                {"http://b:80", 2, true},
                                {"http://b:80", 3, false}});
  EXPECT_FALSE(share.nextToGiveWay().has_value());  // a slot is free
  // Takes the last free slot, so that the next answer depends on the shares and no longer on a
  // slot being free.
  share.started("http://b:80");
  share.addWaiting("http://a:80", 4);
  share.addWaiting("http://b:80", 5);
  EXPECT_FALSE(share.nextToGiveWay().has_value());  // both hold their two
  // A host without entries has no share.
  EXPECT_EQ(share.fairShare("http://nowhere:80"), 0u);
}

}  // namespace
}  // namespace download_share
