#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "avatar2_abi.h"

namespace {

class StatisticsExports : public Avatar2Abi {};

struct SizeCase {
  uint32_t callerSize;
  kyxAvatar2Result result;
  uint32_t outSize;
};

class NetworkStatsSizes : public Avatar2Abi, public ::testing::WithParamInterface<SizeCase> {};

// The record is 32 bytes; whatever the caller's buffer holds beyond it is zeroed.
TEST_P(NetworkStatsSizes, CopyRulesFollowTheCallersSize) {
  auto query = AVATAR2_EXPORT(kyxAvatar2_QueryNetworkStats);
  start();
  ASSERT_EQ(update(0.0f), kyxAvatar2Result_Success);
  std::vector<unsigned char> buffer(64, 0xAB);
  uint32_t outSize = 99;
  EXPECT_EQ(query(reinterpret_cast<kyxAvatar2NetworkStats*>(buffer.data()), GetParam().callerSize, &outSize),
            GetParam().result);
  EXPECT_EQ(outSize, GetParam().outSize);
  for (uint32_t i = 0; i < GetParam().callerSize; ++i) EXPECT_EQ(buffer[i], 0) << i;
  for (uint32_t i = GetParam().callerSize; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAB) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, NetworkStatsSizes,
                         ::testing::Values(SizeCase{8, kyxAvatar2Result_BufferTooSmall, 8},
                                           SizeCase{32, kyxAvatar2Result_Success, 32},
                                           SizeCase{48, kyxAvatar2Result_BufferLargerThanExpected, 32}));

TEST_F(StatisticsExports, QueriesCheckStartUpAndParametersAfterClearingOutSize) {
  auto query = AVATAR2_EXPORT(kyxAvatar2_QueryNetworkStats);
  kyxAvatar2NetworkStats stats;
  uint32_t outSize = 99;
  EXPECT_EQ(query(&stats, sizeof stats, &outSize), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(outSize, 0u);
  start();
  outSize = 99;
  EXPECT_EQ(query(nullptr, sizeof stats, &outSize), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(outSize, 0u);
  EXPECT_EQ(query(&stats, 0, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2_QueryNetworkStats. Required statsStructSize > 0"));
}

TEST_F(StatisticsExports, OutstandingAssetStatsNeedTheExactSize) {
  auto query = AVATAR2_EXPORT(kyxAvatar2_QueryOutstandingAssetStats);
  start();
  unsigned char buffer[24];
  std::memset(buffer, 0xAB, sizeof buffer);
  auto* stats = reinterpret_cast<kyxAvatar2AssetStats*>(buffer);
  EXPECT_EQ(query(stats, 24), kyxAvatar2Result_BufferLargerThanExpected);
  EXPECT_EQ(query(stats, 8), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(buffer[0], 0xAB);
  EXPECT_TRUE(logged("`kyxAvatar2AssetStats` size too small, was 8 - should be 16"));
  EXPECT_EQ(query(stats, 16), kyxAvatar2Result_Success);
  // The built-in and the archive manifest, loading; what the animation service asks of them
  // at start-up (its default package, the behaviour package and the package names); and the
  // default model waiting for them.
  EXPECT_EQ(stats->outstandingManifestRequests, 6u);
  EXPECT_EQ(buffer[16], 0xAB);
  EXPECT_EQ(query(nullptr, 16), kyxAvatar2Result_BadParameter);
}

}  // namespace
