/*
 * Checks how the start-up record handed over by a client becomes the analytics configuration:
 * numbers turn into version and colour texts, other fields are carried over, and a run identifier
 * is added.
 */
#include "core/analytics/analytics_configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

using avatar::analytics::makeAnalyticsConfiguration;

// The text pointers refer to string literals, so they stay valid after the record is returned by
// value.
kyxAvatar2InitializeInfo startUpRecord() {
  kyxAvatar2InitializeInfo init{};
  const int32_t client[5] = {3, 1, 4, 15, 926};
  std::copy(std::begin(client), std::end(client), init.clientSdkVersion);
  init.clientVersion = "host 7";
  init.flags = (1u << 30) | 1u;
  init.normalWorkerCount = 3;
  init.clientColor[0] = 1.0f;
  init.clientColor[1] = 0.5f;  // 127.5 truncates to 7f
  init.clientColor[2] = 0.0f;
  init.clientInfo = "info";
  return init;
}

TEST(AnalyticsConfiguration, CarriesTheStartUpRecordAndTheRun) {
  const kyxAvatar2InitializeInfo init = startUpRecord();
  const auto configuration = makeAnalyticsConfiguration(init);
  EXPECT_EQ(configuration.clientSdkVersion, "3.1.4.15.926");
  EXPECT_EQ(configuration.runtimeSdkVersion, "24.0.0.232.243");
  EXPECT_EQ(configuration.clientVersion, "host 7");
  EXPECT_EQ(configuration.clientInfo, "info");
  EXPECT_EQ(configuration.normalWorkerCount, 3u);
  // Channels are written in hex without padding: 255 gives ff, 127 gives 7f and 0 gives a single
  // 0, hence five digits.
  EXPECT_EQ(configuration.clientColor, "#ff7f0");
  EXPECT_EQ(configuration.startupFlags, (1u << 30) | 1u);
  ASSERT_EQ(configuration.runIdentifier.size(), 36u);
  // Index 14 follows eight digits, a dash, four digits and a dash, which is where a UUID holds its
  // version.
  EXPECT_EQ(configuration.runIdentifier[14], '4') << "a version-4 UUID";
  EXPECT_NE(makeAnalyticsConfiguration(init).runIdentifier, configuration.runIdentifier) << "one per run";
  EXPECT_EQ(configuration.vrSubsystem, "Unknown / none detected");
  EXPECT_EQ(configuration.last, "");
}

TEST(AnalyticsConfiguration, AnAbsentClientInformationAndOddColoursStayTexts) {
  kyxAvatar2InitializeInfo init = startUpRecord();
  init.clientInfo = nullptr;
  init.clientColor[0] = 0.1f;  // 25.5: 19
  init.clientColor[1] = std::numeric_limits<float>::quiet_NaN();
  init.clientColor[2] = 2.0f;  // 510: 1fe
  const auto configuration = makeAnalyticsConfiguration(init);
  EXPECT_EQ(configuration.clientInfo, "");
  // Joined from 19, 0 and 1fe: NaN becomes 0, and a channel above 1 is not clamped, so it takes
  // three digits.
  EXPECT_EQ(configuration.clientColor, "#1901fe");
}

}  // namespace
