#include <gtest/gtest.h>

#include <algorithm>

#include "log_capture.h"
#include "loading/loaders/asset_loader_http.h"
#include "transfer_harness.h"

namespace {

using loading::loaders::LoadResult;

class HttpLoader : public ::testing::Test {
 protected:
  testkit::NginxServer& server = sharedServer();
  Transfers transfers{readText(server.caBundle())};
  std::shared_ptr<loading::loaders::AssetLoaderBase> loader = loading::loaders::makeHttpsLoader(transfers.manager);

  // Pumps the manager until the loader answers something other than "in flight".
  LoadResult loadToTheEnd(const std::string& uri) {
    LoadResult result;
    EXPECT_TRUE(transfers.pumpUntil([&] {
      result = loader->load(uri, {});
      return result.status != LoadResult::kInFlight;
    }));
    return result;
  }
};

TEST_F(HttpLoader, StartsOneTransferPerUriUntilItsResultIsTaken) {
  const std::string uri = server.httpsUrl("/hello.txt");
  EXPECT_EQ(loader->load(uri, {}).status, LoadResult::kInFlight);
  EXPECT_EQ(loader->load(uri, {}).status, LoadResult::kInFlight);
  loader->startLoad(uri, {});
  transfers.manager.update();
  EXPECT_EQ(transfers.manager.stats().outstandingRequests, 1u);
  const LoadResult result = loadToTheEnd(uri);
  EXPECT_EQ(result.status, LoadResult::kDelivered);
  EXPECT_EQ(result.data.size(), 1000u);
  EXPECT_EQ(result.contentType, "application/octet-stream");
  EXPECT_EQ(result.responseCode, 200);
  EXPECT_EQ(loader->load(uri, {}).status, LoadResult::kInFlight);
  transfers.manager.update();
  EXPECT_EQ(transfers.manager.stats().outstandingRequests, 1u);
}

TEST_F(HttpLoader, AFailedTransferAnswersItsResponseCode) {
  const LoadResult result = loadToTheEnd(server.httpsUrl("/missing"));
  EXPECT_EQ(result.status, LoadResult::kFailed);
  EXPECT_EQ(result.responseCode, 404);
  EXPECT_TRUE(result.data.empty());
}

TEST_F(HttpLoader, CancellingAPendingLoadForgetsIt) {
  const std::string uri = server.httpsUrl("/hello.txt");
  loader->startLoad(uri, {});
  loader->cancelLoad(uri);
  transfers.manager.update();
  EXPECT_EQ(transfers.manager.stats().outstandingRequests, 0u);
  EXPECT_EQ(loadToTheEnd(uri).status, LoadResult::kDelivered);
}

TEST_F(HttpLoader, ShutdownCancelsEveryTransfer) {
  loader->startLoad(server.httpsUrl("/hello.txt"), {});
  loader->startLoad(server.httpsUrl("/missing"), {});
  transfers.manager.update();
  loader->shutdown();
  transfers.manager.update();
  transfers.manager.update();
  EXPECT_EQ(transfers.manager.stats().outstandingRequests, 0u);
}

TEST_F(HttpLoader, ClaimsOnlyItsOwnScheme) {
  const auto plain = loading::loaders::makeHttpLoader(transfers.manager);
  EXPECT_EQ(plain->canLoad("https://example.test/a.glb"), 0);
  EXPECT_EQ(loader->canLoad("https://example.test/a.glb"), 2);
  EXPECT_EQ(plain->canLoad("http://example.test/a.glb"), 2);
  EXPECT_EQ(loader->scheme(), "https://");
  EXPECT_FALSE(loader->isLocal());
  EXPECT_EQ(plain->load("file:///etc/passwd", {}).status, LoadResult::kNotDelivered);
}

TEST_F(HttpLoader, ACompletionAfterTheLoaderWentIsDropped) {
  LogCapture log;
  loader->startLoad(server.httpsUrl("/hello.txt"), {});
  loader.reset();
  transfers.manager.update();
  ASSERT_TRUE(transfers.pumpUntil([&] { return transfers.manager.stats().outstandingRequests == 0; }));
  const auto warnings = log.texts(logger::Level::Warn);
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& text) {
    return text.find("AssetLoaderHttp destroyed while still registered with HTTPManager!") != std::string::npos;
  }));
}

}  // namespace
