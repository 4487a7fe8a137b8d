#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "testkit/temp_dir.h"
#include "test_server.h"
#include "built_paths.h"

namespace {

constexpr std::int32_t kClientLoad = 6;
constexpr std::int32_t kFailed = 8;
constexpr std::int32_t kHttpLoadFailed = 12;

// The library as a host loads it, trusting only its built-in bundle, with the disk
// cache in a temporary folder.
class DownloadAbi : public Avatar2Abi {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(testkit::builtPath(DEFAULT_MODEL), server.root() / "avatar.glb",
                               std::filesystem::copy_options::overwrite_existing);
    if (const char* value = std::getenv("TMPDIR")) savedTemporary_ = value;
    setenv("TMPDIR", temp_.path().c_str(), 1);
    Avatar2Abi::SetUp();
    start();
    const kyxAvatar2EntityCreateInfo create{};
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&create, &entity_), kyxAvatar2Result_Success);
  }
  void TearDown() override {
    Avatar2Abi::TearDown();
    if (savedTemporary_)
      setenv("TMPDIR", savedTemporary_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // Loads the URI and runs frames until its request is past fetching and parsing.
  kyxAvatar2LoadRequestInfo loadToTheEnd(const std::string& uri) {
    const auto settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
    kyxAvatar2RequestId id = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri)(entity_, uri.c_str(), &settings, &id),
              kyxAvatar2Result_Success);
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    auto requestInfo = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
    kyxAvatar2LoadRequestInfo info{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
           ran = runTask()) {
      }
      update(0.016f);
      EXPECT_EQ(requestInfo(id, &info), kyxAvatar2Result_Success);
      if (info.state == kClientLoad || info.state == kFailed) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return info;
  }

  testkit::NginxServer& server = sharedServer();
  kyxAvatar2EntityId entity_ = 0;

 private:
  testkit::TempDir temp_;
  std::optional<std::string> savedTemporary_;
};

TEST_F(DownloadAbi, APlainHttpModelLoads) {
  EXPECT_EQ(loadToTheEnd(server.httpUrl("/avatar.glb")).state, kClientLoad);
}

// The test server's CA is not among the built-in roots.
TEST_F(DownloadAbi, AServerOutsideTheBuiltInBundleIsRefused) {
  const kyxAvatar2LoadRequestInfo info = loadToTheEnd(server.httpsUrl("/avatar.glb"));
  EXPECT_EQ(info.state, kFailed);
  EXPECT_EQ(info.failureReason, kHttpLoadFailed);
  EXPECT_EQ(info.httpResponseCode, 0);
}

// A transfer follows at most 30 redirects an attempt. A location that redirects to
// itself ends each attempt with libcurl's too-many-redirects error and the last reply's
// 302, a code that allows retries: four attempts of 31 requests, then the load fails.
TEST_F(DownloadAbi, RedirectsAreFollowedUpToALimit) {
  EXPECT_EQ(loadToTheEnd(server.httpUrl("/hop1.glb")).state, kClientLoad);  // three redirects

  const kyxAvatar2LoadRequestInfo info = loadToTheEnd(server.httpUrl("/loop.glb"));
  EXPECT_EQ(info.state, kFailed);
  EXPECT_EQ(info.failureReason, kHttpLoadFailed);
  EXPECT_EQ(info.httpResponseCode, 302);
  EXPECT_TRUE(logged("url file transfer failed: http response code: 302"));
  EXPECT_TRUE(logged(std::string("error: ") + curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS)));
  // nginx logs a request just after answering it.
  std::size_t requests = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    requests = 0;
    for (const std::string& line : server.accessLog())
      if (line.starts_with("GET /loop.glb ")) ++requests;
  } while (requests < 4 * 31 && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(requests, 4u * 31u);
}

}  // namespace
