/*
 * Follows the bridge from binding through a second initialise to shut-down, judged mainly by the
 * log lines that reach the host's callback. The fixture's callback collects into lines, so tests
 * clear that vector when only later output matters. A missing library, a missing function or a
 * failed version query shows up in the log.
 */
#include <gmock/gmock.h>

#include "bridge_fixture.h"

namespace {

using testing::Contains;
using testing::Field;
using testing::HasSubstr;
using testing::Not;

TEST_F(BridgeTest, MissingPluginStillInitialisesAndEveryFactoryFails) {
  EXPECT_TRUE(initialize());
  EXPECT_EQ(lines.at(0), (LogLine{4, "DynLib::KYXPlugin library 'KYXPlugin' not found"}));
  // This has to run before the factories are called, because their own messages contain "methods"
  // and would match.
  EXPECT_THAT(lines, Not(Contains(Field(&LogLine::text, HasSubstr("method")))));

  kyxAvatar2FacePoseProvider face{};
  kyxAvatar2EyePoseProvider eye{};
  kyxAvatar2HandTrackingDataContext hand{};
  EXPECT_FALSE(createFace(&face));
  EXPECT_FALSE(createEye(&eye));
  EXPECT_FALSE(createHand(&hand));
  EXPECT_TRUE(lineWasLogged(4, "Tracking::KYXPlugin FaceTracking API methods not found."));
  EXPECT_TRUE(lineWasLogged(4, "Tracking::KYXPlugin EyeTracking API methods not found."));
  EXPECT_TRUE(lineWasLogged(4, "Tracking::KYXPlugin HandTracking API methods not found."));
}

TEST_F(BridgeTest, BindingLogsThePluginAndItsVersion) {
  usePlugin("full").version = "1.80.2";
  initialize();
  // Comparing the whole vector also proves that the full variant reports no unresolved function.
  EXPECT_EQ(lines, (std::vector<LogLine>{{4, "DynLib::KYXPlugin library 'KYXPlugin' found"},
                                         {4, "Tracking::Found kyxplugin version 1.80.2."}}));
}

TEST_F(BridgeTest, UnresolvedFunctionsAreLoggedByName) {
  usePlugin("WITHOUT_NODE_POSE");
  initialize();
  EXPECT_TRUE(lineWasLogged(4, "DynLib::KYXPlugin method 'kyxp_GetNodePoseState3' not found"));
}

TEST_F(BridgeTest, FailedVersionQueryOnlySkipsTheVersionLine) {
  usePlugin("full").versionResult = -1;
  initialize();
  EXPECT_THAT(lines, Not(Contains(Field(&LogLine::text, HasSubstr("version")))));
}

TEST_F(BridgeTest, ShutDownEndsLoggingAndSilencesTheBridge) {
  EXPECT_FALSE(shutdown()) << "nothing to stop before initialise";
  usePlugin("full");
  initialize();
  EXPECT_TRUE(shutdown());
  // Drops the lines from binding, so that the check for emptiness sees only what follows
  // shut-down.
  lines.clear();

  kyxAvatar2FacePoseProvider face{};
  EXPECT_FALSE(createFace(&face));
  EXPECT_TRUE(lines.empty()) << "after shut-down the host's sink is gone";
}

TEST_F(BridgeTest, SecondInitialiseRebindsWithTheNewCallback) {
  usePlugin("full");
  initialize();
  std::vector<LogLine> second;
  // A lambda without captures converts to a plain function pointer; the vector travels as the
  // context argument instead and comes back as out. An assertion is used because the checks below
  // read elements of second.
  ASSERT_TRUE(initialize_(
      [](std::int32_t level, const char* text, void* out) {
        static_cast<std::vector<LogLine>*>(out)->push_back({level, text});
      },
      &second));
  // Seeing the library line again shows that the plug-in is looked up anew, not just that the
  // callback is swapped.
  EXPECT_EQ(second.at(0), (LogLine{4, "DynLib::KYXPlugin library 'KYXPlugin' found"}));

  lines.clear();
  kyxAvatar2EyePoseProvider eye{};
  EXPECT_TRUE(createEye(&eye));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(second.back(), (LogLine{4, "Tracking::kyxpTracking_CreateEyeTrackingContext succeeded."}));
  EXPECT_TRUE(shutdown()) << "one shut-down ends the logging of both initialises";
}

}  // namespace
