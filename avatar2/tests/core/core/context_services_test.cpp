/*
 * Tests small services around the avatar context: token storage, id generation, log level
 * translation, and names for results and platforms. Most are plain mappings, so the cases
 * concentrate on the edges of each range and on what unknown numbers turn into.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/result_names.h"
#include "core/access_token_store.h"
#include "core/avatar_id_provider.h"
#include "core/logger_bridge.h"
#include "core/platforms.h"
#include "log_capture.h"

namespace {

using avatar::context::AccessTokenStore;
using avatar::context::TokenError;

TEST(AccessTokenStore, KeepsOneTokenPerGraph) {
  AccessTokenStore store;
  EXPECT_EQ(store.getToken(3).error(), TokenError::NoToken);
  // Graph 0 and graph 6 lie outside the range, and both reading and writing report that before
  // anything about a token.
  EXPECT_EQ(store.hasToken(0).error(), TokenError::GraphOutOfRange);
  EXPECT_EQ(store.setToken("x", 6).error(), TokenError::GraphOutOfRange);
  ASSERT_TRUE(store.setToken("first", 3));
  // An empty token is refused and does not erase the stored one, as the next line shows.
  EXPECT_EQ(store.setToken("", 3).error(), TokenError::NoToken);
  EXPECT_EQ(store.getToken(3).value(), "first");
  EXPECT_TRUE(store.hasToken(3).value());
  EXPECT_FALSE(store.hasToken(2).value());
}

TEST(AvatarIdProvider, ConcurrentCallersGetDistinctIdsFromOne) {
  avatar::id::AvatarIdProvider ids;
  EXPECT_EQ(ids.nextId(), 1u);
  std::vector<std::uint32_t> a, b;
  // Each thread fills its own vector, so only nextId() is shared; the vectors are read after both
  // joins.
  std::thread ta([&] { for (int i = 0; i < 1000; ++i) a.push_back(ids.nextId()); });
  std::thread tb([&] { for (int i = 0; i < 1000; ++i) b.push_back(ids.nextId()); });
  ta.join();
  tb.join();
  std::set<std::uint32_t> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  // The set drops duplicates, so 2000 entries mean that no id was given twice. The smallest is 2
  // because 1 was taken above.
  EXPECT_EQ(all.size(), 2000u);
  EXPECT_EQ(*all.begin(), 2u);
}

struct LevelCase {
  std::int32_t host;
  std::int32_t facade;
};

class HostLogLevels : public ::testing::TestWithParam<LevelCase> {};

// Host 6 asks for errors: the facade's level-6 errors pass.
TEST_P(HostLogLevels, MapToFacadeThresholds) {
  EXPECT_EQ(static_cast<std::int32_t>(avatarSystem::toLoggerLevel(GetParam().host)), GetParam().facade);
}

// From 7 on, the facade numbers run one ahead, as 7 becomes 8 and 8 becomes 9. Numbers outside 1
// to 8 become 0.
INSTANTIATE_TEST_SUITE_P(Levels, HostLogLevels,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{4, 4}, LevelCase{5, 5},
                                           LevelCase{6, 6}, LevelCase{7, 8}, LevelCase{8, 9},
                                           LevelCase{0, 0}, LevelCase{42, 0}, LevelCase{-1, 0}));

TEST(HostLogLevels, FacadeLevelsReachTheHostTranslated) {
  // The way back is not an exact inverse: facade 6 and 7 both become host 6, and anything past 9,
  // such as 10, becomes 0.
  const std::vector<std::pair<int, int>> cases = {{1, 1}, {5, 5}, {6, 6}, {7, 6}, {8, 7}, {9, 8}, {0, 0}, {10, 0}};
  for (auto [facade, host] : cases)
    EXPECT_EQ(avatarSystem::toHostLevel(static_cast<logger::Level>(facade)), host) << facade;
}

TEST(ResultNames, NamesTheKnownResultsAndFlagsOthers) {
  LogCapture log;
  EXPECT_EQ(avatarSystem::toString(kyxAvatar2Result_Success), "Success");
  EXPECT_EQ(avatarSystem::toString(kyxAvatar2Result_TypeMismatch), "TypeMismatch");
  EXPECT_EQ(avatarSystem::toString(kyxAvatar2Result_BufferLargerThanExpected), "BufferLargerThanExpected");
  // Known results leave the log empty, so the lines checked below come from the unknown ones.
  EXPECT_TRUE(log.lines().empty());
  // Valid results run from 0 to 28; 29 is the first value past the end.
  EXPECT_EQ(avatarSystem::toString(29), "<<unknown value>>");
  EXPECT_EQ(avatarSystem::toString(-1), "<<unknown value>>");
  EXPECT_TRUE(log.contains("with value (29) which is out of range [0, 29)"));
  EXPECT_TRUE(log.contains("with value (-1) which is out of range [0, 29)"));
}

TEST(Platforms, NameEveryNumber) {
  // 0 has a name of its own, while numbers past 5 and negative ones share "unrecognized".
  const std::vector<std::pair<std::int32_t, std::string_view>> cases = {
      {0, "invalid"}, {1, "pc"}, {2, "tarrow"}, {3, "tarrow2"}, {4, "tarrowpro"},
      {5, "tarrow3"}, {6, "unrecognized"}, {2147483647, "unrecognized"}, {-3, "unrecognized"}};
  for (auto [number, name] : cases) EXPECT_EQ(avatarSystem::platformName(number), name) << number;
}

}  // namespace
