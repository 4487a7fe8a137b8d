/*
 * Calls the runtime through its exported entry points and checks the result codes, the log lines
 * and whether a failed call leaves the system stopped. The fixtures derive from Avatar2Abi, whose
 * helpers start, update and stop one system, so the order of calls inside a test is part of what
 * it checks. Start-up is covered first, with good and spoiled records, then threads, tokens,
 * host-run tasks and zip archives. Exports without a helper are fetched by name with
 * AVATAR2_EXPORT.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zip.h>

#include <limits>
#include <thread>
#include <vector>

#include "avatar2_abi.h"
#include "testkit/temp_dir.h"

namespace {

using ::testing::HasSubstr;

class SystemExports : public Avatar2Abi {};

TEST_F(SystemExports, StartsUpdatesShutsDownAndStartsAgain) {
  start();
  const kyxAvatar2InitializeInfo info = defaultInfo();
  // The running system is noticed before the record is looked at: a good record and a null one get
  // the same answer here, while NullRecordIsABadParameter gets BadParameter for null on a stopped
  // system.
  EXPECT_EQ(initialize(&info), kyxAvatar2Result_AlreadyInitialized);
  EXPECT_EQ(initialize(nullptr), kyxAvatar2Result_AlreadyInitialized);
  EXPECT_EQ(update(0.016f), kyxAvatar2Result_Success);
  EXPECT_EQ(shutdown(), kyxAvatar2Result_Success);
  // A second shutdown is reported rather than ignored, and the start below shows that the first
  // one left nothing that blocks a new system.
  EXPECT_EQ(shutdown(), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(update(0.016f), kyxAvatar2Result_NotInitialized);
  start();
  EXPECT_EQ(update(0.016f), kyxAvatar2Result_Success);
}

// Messages made while start-up runs reach the console; from its end on, the host.
TEST_F(SystemExports, StartUpLogsTheVersionAndPlatformToTheHost) {
  ::testing::internal::CaptureStdout();
  // The capture has to begin before this call, since the console is where start-up messages go.
  start();
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("will not run network thread"));
  // Seeing the line on the console and not in the host's log pins the moment of the switch: this
  // message falls before it, the version line after it.
  EXPECT_FALSE(logged("will not run network thread"));
  EXPECT_TRUE(logged("Version info: \"Avatar2 runtime SDK 24.0.0.232.243 client SDK 1.2.3.4.5\", "
                     "Platform: pc"));
}

// One way to spoil a record that is otherwise valid, so a refusal can come only from that change.
// The name becomes the end of the test's name, which GoogleTest wants unique and without spaces.
struct BadRecord {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; their auto& parameter
  // takes its type from this signature.
  void (*spoil)(kyxAvatar2InitializeInfo&);
  // Matched as a substring, so a case may give just the telling part, as PlatformSix does.
  const char* message;
};

class RefusedStartUp : public Avatar2Abi, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(RefusedStartUp, AnswersBadParameterAndLeavesTheSystemStopped) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  GetParam().spoil(info);
  ::testing::internal::CaptureStdout();
  // The refusal happens inside start-up, so its message is looked for on the console and not with
  // logged().
  EXPECT_EQ(initialize(&info), kyxAvatar2Result_BadParameter);
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr(GetParam().message));
  EXPECT_EQ(update(0.0f), kyxAvatar2Result_NotInitialized);
  // A refused record must not leave a half-started system: a good one has to be accepted straight
  // afterwards.
  start();
}

// Platforms 0 and 6 both fall outside First to Last. For the resource context, &i is just a handy
// non-null pointer. Axes are refused for two separate reasons: a component that is NaN or
// infinite, or axes that depend on each other. UpEqualToRight has finite components throughout,
// yet two equal rows make the determinant zero, just as cleared axes do.
INSTANTIATE_TEST_SUITE_P(
    Records, RefusedStartUp,
    ::testing::Values(
        BadRecord{"NoClientVersion", [](auto& i) { i.clientVersion = nullptr; },
                  "Bad parameter in kyxAvatar2_Initialize. Required initInfo->clientVersion"},
        BadRecord{"PlatformZero", [](auto& i) { i.platform = 0; },
                  "Required kyxAvatar2Platform_First <= init->platform && init->platform <= "
                  "kyxAvatar2Platform_Last"},
        BadRecord{"PlatformSix", [](auto& i) { i.platform = 6; }, "init->platform"},
        BadRecord{"ResourceContextWithoutCallback",
                  [](auto& i) { i.resourceContext = &i; },
                  "Required (init->resourceContext == nullptr) || (init->resourceCallback != nullptr)"},
        // A record cleared with memset and never given its axes: the conversion would
        // divide by a zero determinant and every skinning matrix would be NaN.
        BadRecord{"AxesLeftZero",
                  [](auto& i) { i.clientRightAxis = i.clientUpAxis = i.clientForwardAxis = {0, 0, 0}; },
                  "Required independent init->clientRightAxis, init->clientUpAxis and init->clientForwardAxis"},
        BadRecord{"NaNAxis", [](auto& i) { i.clientUpAxis.y = std::numeric_limits<float>::quiet_NaN(); },
                  "Required finite components of init->clientRightAxis"},
        BadRecord{"InfiniteAxis", [](auto& i) { i.clientForwardAxis.x = std::numeric_limits<float>::infinity(); },
                  "Required finite components of init->clientRightAxis"},
        BadRecord{"UpEqualToRight", [](auto& i) { i.clientUpAxis = i.clientRightAxis; },
                  "the runtime's own are right (1, 0, 0), up (0, 1, 0), forward (0, 0, -1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Host axes that start-up must accept; each one is written in the host's own coordinates.
struct GoodAxes {
  const char* name;
  kyxAvatar2Vector3f right, up, forward;
};

class AcceptedAxes : public Avatar2Abi, public ::testing::WithParamInterface<GoodAxes> {};

TEST_P(AcceptedAxes, StartAndUpdate) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.clientRightAxis = GetParam().right;
  info.clientUpAxis = GetParam().up;
  info.clientForwardAxis = GetParam().forward;
  // ASSERT rather than EXPECT, because an update on a system that did not start would only add a
  // second, misleading failure.
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  EXPECT_EQ(update(0.016f), kyxAvatar2Result_Success);
}

// Taken as rows, the axes have determinants -1, 1, 1 and -1000000. Neither the sign (handedness)
// nor the length of the vectors matters for acceptance, so hosts that mirror an axis or count in
// centimetres can start.
INSTANTIATE_TEST_SUITE_P(Hosts, AcceptedAxes,
                         ::testing::Values(GoodAxes{"RuntimesOwn", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                                           GoodAxes{"ZUp", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                                           GoodAxes{"MirroredForward", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                           GoodAxes{"Centimetres", {100, 0, 0}, {0, 100, 0}, {0, 0, -100}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemExports, NullRecordIsABadParameter) {
  EXPECT_EQ(initialize(nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(SystemExports, EntryPointsRefuseOtherThreadsUnlessTheCheckIsOff) {
  start();
  // Begins as Success so that InvalidThread can only have been written by the other thread.
  // Joining before the read makes that write visible here, and a thread destroyed unjoined would
  // end the process.
  kyxAvatar2Result fromOtherThread = kyxAvatar2Result_Success;
  std::thread([&] { fromOtherThread = update(0.0f); }).join();
  EXPECT_EQ(fromOtherThread, kyxAvatar2Result_InvalidThread);
  EXPECT_TRUE(logged("Avatar system not on main thread"));
  // Has to come from this thread, as the check is still on, and has to succeed, or the next
  // initialize would answer AlreadyInitialized.
  ASSERT_EQ(shutdown(), kyxAvatar2Result_Success);

  kyxAvatar2InitializeInfo info = defaultInfo();
  info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  // The variable still holds InvalidThread from the first half, so Success here comes from this
  // call.
  std::thread([&] { fromOtherThread = update(0.0f); }).join();
  EXPECT_EQ(fromOtherThread, kyxAvatar2Result_Success);
  // The flag lifts the check for shutdown as well as for update.
  std::thread([&] { fromOtherThread = shutdown(); }).join();
  EXPECT_EQ(fromOtherThread, kyxAvatar2Result_Success);
}

TEST_F(SystemExports, AccessTokensAreCheckedBeforeTheyAreStored) {
  auto updateToken = AVATAR2_EXPORT(kyxAvatar2_UpdateAccessToken);
  auto updateTokenForGraph = AVATAR2_EXPORT(kyxAvatar2_UpdateAccessTokenForGraph);
  // A null token is a bad parameter too, but the missing system is reported first.
  EXPECT_EQ(updateToken(nullptr), kyxAvatar2Result_NotInitialized);
  start();
  EXPECT_EQ(updateToken("FRL|token"), kyxAvatar2Result_Success);
  // Empty and null tokens are told apart: an empty one is InvalidData, a null one BadParameter.
  EXPECT_EQ(updateToken(""), kyxAvatar2Result_InvalidData);
  EXPECT_EQ(updateToken(nullptr), kyxAvatar2Result_BadParameter);
  // 5 is accepted, while 0 and 6 are refused, so the range is tested on both sides. The log line
  // is checked before the call with 6, which ties it to graph 0.
  EXPECT_EQ(updateTokenForGraph("t", 5), kyxAvatar2Result_Success);
  EXPECT_EQ(updateTokenForGraph("t", 0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required graph != kyxAvatar2Graph_Invalid"));
  EXPECT_EQ(updateTokenForGraph("t", 6), kyxAvatar2Result_BadParameter);
}

TEST_F(SystemExports, NetworkSettingsAlwaysSucceed) {
  auto settings = AVATAR2_EXPORT(kyxAvatar2_UpdateNetworkSettings);
  start();
  // Negative and zero values are not refused; the result says nothing about whether they are
  // useful.
  EXPECT_EQ(settings(-1, 100, 100), kyxAvatar2Result_Success);
  EXPECT_EQ(settings(0, 0, 0), kyxAvatar2Result_Success);
}

}  // namespace

namespace {

class TaskExports : public Avatar2Abi {
 protected:
  // The worker count decides who runs tasks: with 0 the host does so through RunTask, with 1 the
  // library does. Returns void because ASSERT_EQ cannot be used in a function that returns a
  // value.
  void startWith(uint32_t workers) {
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.normalWorkerCount = workers;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  }
};

TEST_F(TaskExports, RunTaskNeedsTheHostToRunTasks) {
  auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
  EXPECT_EQ(runTask(), kyxAvatar2Result_NotInitialized);
  startWith(0);
  // Start-up queues the manifest loads; once they have run there is nothing left.
  while (runTask() == kyxAvatar2Result_Success) {
  }
  // The loop stops at the first answer other than Success; this line makes sure that answer meant
  // an empty queue and not some other refusal.
  EXPECT_EQ(runTask(), kyxAvatar2Result_NotFound);
  // Needed before the second startWith, since a running system does not accept a new worker count.
  ASSERT_EQ(shutdown(), kyxAvatar2Result_Success);
  startWith(1);
  EXPECT_EQ(runTask(), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("Manually running tasks is not supported if lib was configured for task execution."));
}

TEST_F(TaskExports, TaskStatisticsFillLargerBuffersWithZeros) {
  auto query = AVATAR2_EXPORT(kyxAvatar2_QueryTaskStats);
  startWith(0);
  // Filled with 0xAB so that a zero found later must have been written by the query and was not
  // there from the start.
  std::vector<unsigned char> buffer(200, 0xAB);
  uint32_t outSize = 0;
  // This result is no plain failure: the record is still written and its size reported. Of the 200
  // bytes 132 are the record, and the loop checks that the other 68 were cleared.
  EXPECT_EQ(query(reinterpret_cast<kyxAvatar2TaskStats*>(buffer.data()), 200, &outSize),
            kyxAvatar2Result_BufferLargerThanExpected);
  EXPECT_EQ(outSize, 132u);
  // The record itself counts the manifest loads start-up queued; the rest is zeros.
  for (std::size_t i = 132; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0) << i;
}

}  // namespace

namespace {

class ZipSourceExports : public Avatar2Abi {};

// Writes an archive with a single stored, uncompressed entry. The entry has to be closed before
// the archive, and zipClose writes the central directory, without which a reader finds no entries.
std::string writeZip(const testkit::TempDir& dir) {
  const std::string path = (dir.path() / "sources.zip").string();
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  const char text[] = "{}";
  zipOpenNewFileInZip64(zip, "manifest.json", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
  // The array holds three chars with its terminator, so 2 bytes are written.
  zipWriteInFileInZip(zip, text, sizeof text - 1);
  zipCloseFileInZip(zip);
  zipClose(zip, nullptr);
  return path;
}

TEST_F(ZipSourceExports, AddAndRemoveArchives) {
  auto add = AVATAR2_EXPORT(kyxAvatar2_AddZipSourceFile);
  auto remove = AVATAR2_EXPORT(kyxAvatar2_RemoveZipSource);
  testkit::TempDir dir;
  const std::string zip = writeZip(dir);
  // The archive already exists here, so the refusal is about the system and not about the path.
  EXPECT_EQ(add(zip.c_str()), kyxAvatar2Result_NotInitialized);
  start();
  EXPECT_EQ(add(nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(add((dir.path() / "missing.zip").c_str()), kyxAvatar2Result_NotFound);
  EXPECT_EQ(add(zip.c_str()), kyxAvatar2Result_Success);
  EXPECT_TRUE(logged("Added " + zip + " as zip source"));
  EXPECT_EQ(remove(zip.c_str()), kyxAvatar2Result_Success);
  // One add is undone by one remove; a second remove finds no such source.
  EXPECT_EQ(remove(zip.c_str()), kyxAvatar2Result_NotFound);
}

}  // namespace
