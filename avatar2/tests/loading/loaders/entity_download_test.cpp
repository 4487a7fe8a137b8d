#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "../../support/initialize_info.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "core/trusted_certificates.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "log_capture.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "loading/http/manager.h"
#include "testkit/temp_dir.h"
#include "transfer_harness.h"
#include "built_paths.h"

namespace {

namespace lr = loading::load_request;

std::size_t requestsFor(const testkit::NginxServer& server, std::string_view path) {
  const auto log = server.accessLog();
  return std::count_if(log.begin(), log.end(),
                       [&](const std::string& entry) { return entry.starts_with("GET " + std::string(path) + " "); });
}

// The running runtime over nginx, trusting the test CA, with its disk cache in a
// temporary folder. The parameter is the network update frequency (0: frames pump it).
class EntityDownloads : public testkit::TempDirTest, public testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(testkit::builtPath(DEFAULT_MODEL), server.root() / "avatar.glb",
                               std::filesystem::copy_options::overwrite_existing);
    savedTemporary_ = std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    setenv("TMPDIR", temp.path().c_str(), 1);
    avatarSystem::replaceTrustedCertificates(readText(server.caBundle()));
    startRuntime();
  }
  void TearDown() override {
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
    avatarSystem::replaceTrustedCertificates(std::nullopt);
    if (savedTemporary_)
      setenv("TMPDIR", savedTemporary_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  void startRuntime() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(2);
    info.maxNetworkUpdateFrequency = GetParam();
    ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
    entity_ = newEntity();
  }
  kyxAvatar2EntityId newEntity() {
    const kyxAvatar2EntityCreateInfo create{};
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(kyxAvatar2Entity_Create(&create, &id), kyxAvatar2Result_Success);
    return id;
  }
  lr::LoadRequestInfo request(kyxAvatar2RequestId id) {
    lr::LoadRequestInfo info{};
    EXPECT_TRUE(lr::getInfo(id, info));
    return info;
  }
  // Frames, with the tasks run on this thread, until the request is past fetching and
  // parsing, or a bound of real time.
  void runUntilFetched(kyxAvatar2RequestId id) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      runFrame();
      const lr::LoadRequestInfo info = request(id);
      if (info.state != lr::LoadFromUri && info.state != lr::ParseAsset) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void runFrame() {
    for (kyxAvatar2Result ran = kyxAvatar2_RunTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = kyxAvatar2_RunTask()) {
    }
    kyxAvatar2_Update(0.016f);
  }
  kyxAvatar2RequestId load(kyxAvatar2EntityId entity, const std::string& uri) {
    kyxAvatar2RequestId id = 0;
    EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity, uri.c_str(), &settings_, &id), kyxAvatar2Result_Success);
    return id;
  }
  const avatar::http::Manager& http() {
    return static_cast<const avatar::http::Manager&>(
        avatarSystem::getContext()->getFacet<avatar::http::IManager>());
  }

  testkit::NginxServer& server = sharedServer();
  LogCapture log_;
  kyxAvatar2EntityId entity_ = 0;
  const kyxAvatar2EntityLoadSettings settings_ = kyxAvatar2Entity_DefaultLoadSettings();

 private:
  std::optional<std::string> savedTemporary_;
};

TEST_P(EntityDownloads, AnHttpsModelLoadsAndALaterStartServesItFromTheCache) {
  EXPECT_EQ(http().runsNetworkThread(), GetParam() != 0);
  const std::string uri = server.httpsUrl("/avatar.glb");
  const std::size_t before = requestsFor(server, "/avatar.glb");
  const auto first = load(entity_, uri);
  runUntilFetched(first);
  EXPECT_EQ(request(first).state, lr::ClientLoad);
  EXPECT_EQ(requestsFor(server, "/avatar.glb"), before + 1);
  runFrame();  // the save runs as a task
  runFrame();
  const auto cached = temp.path() / "Velmon" / "Avatars2";
  ASSERT_TRUE(std::filesystem::exists(cached));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cached), std::filesystem::directory_iterator()), 1);

  avatarSystem::shutdown();
  startRuntime();
  const auto second = load(entity_, uri);
  runUntilFetched(second);
  EXPECT_EQ(request(second).state, lr::ClientLoad);
  EXPECT_EQ(requestsFor(server, "/avatar.glb"), before + 1);
  const auto infos = log_.texts(logger::Level::Info);
  EXPECT_TRUE(std::any_of(infos.begin(), infos.end(),
                          [](const std::string& t) { return t.find("Asset loaded from cache") != std::string::npos; }));
}

TEST_P(EntityDownloads, AFailedDownloadEndsTheRequestWithItsResponseCode) {
  const auto id = load(entity_, server.httpsUrl("/forbidden"));
  runUntilFetched(id);
  const lr::LoadRequestInfo info = request(id);
  EXPECT_EQ(info.state, lr::Failed);
  EXPECT_EQ(info.failureReason, static_cast<std::int32_t>(lr::LoadRequestFailureReason::HttpLoadFailed));
  EXPECT_EQ(info.httpResponseCode, 403);
}

TEST_P(EntityDownloads, DestroyingTheEntityCancelsItsTransfer) {
  writeFile(server.root() / "slower" / "huge.glb", 4 << 20);
  const auto id = load(entity_, server.httpsUrl("/slower/huge.glb"));
  for (int i = 0; i < 20 && http().stats().activeRequests == 0; ++i) {
    runFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(http().stats().activeRequests, 1u);
  ASSERT_EQ(kyxAvatar2Entity_Destroy(entity_), kyxAvatar2Result_Success);
  for (int i = 0; i < 50 && http().stats().outstandingRequests != 0; ++i) {
    runFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(http().stats().outstandingRequests, 0u);
  lr::LoadRequestInfo info{};
  if (lr::getInfo(id, info)) {  // finished requests go at the next frame
    EXPECT_NE(info.state, lr::LoadFromUri);
  }
}

INSTANTIATE_TEST_SUITE_P(NetworkThread, EntityDownloads, testing::Values(0u, 120u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                           return info.param == 0 ? std::string("PumpedByFrames") : std::string("OwnThread");
                         });

}  // namespace
