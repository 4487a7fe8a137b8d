#include "loading/loaders/asset_loader_client.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fake_host_files.h"
#include "testkit/console_in_death_tests.h"

namespace {

using loading::loaders::LoadResult;

class ClientLoaderTest : public testing::Test {
 protected:
  FakeHostFiles host;
  std::shared_ptr<loading::loaders::AssetLoaderClient> loader = loading::loaders::makeClientLoader(host.callbacks());
};

TEST_F(ClientLoaderTest, CopiesTheHostsBytesBeforeClosing) {
  host.put("avatars/a.glb", {1, 2, 3});
  EXPECT_TRUE(loader->isLocal());
  EXPECT_EQ(loader->scheme(), "client://");
  EXPECT_EQ(loader->canLoad("client://avatars/a.glb"), 1);
  LoadResult result = loader->load("client://avatars/a.glb", {});
  ASSERT_EQ(result.status, LoadResult::kDelivered);
  EXPECT_EQ(result.data, (std::vector<std::uint8_t>{1, 2, 3}));
  // canLoad opened a handle of its own; every handle was closed again.
  EXPECT_EQ(host.opened(), 2);
  EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(ClientLoaderTest, DeclinesAndClosesWhatDeliversNothing) {
  host.putEmpty("empty");
  struct Case {
    std::string uri;
    int canLoad;
  } cases[] = {{"client://missing", 0}, {"client://empty", 1}, {"CLIENT://empty", 0}, {"file://empty", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(loader->canLoad(c.uri), c.canLoad) << c.uri;
    EXPECT_EQ(loader->load(c.uri, {}).status, LoadResult::kNotDelivered) << c.uri;
  }
  EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(ClientLoaderTest, PassesThePathAsGivenUpToTheFirstNul) {
  loader->canLoad("client://");
  // The explicit length 19 keeps the NUL and "tail" inside the view: 9 for the scheme, 5 for
  // a%20b, 1 for the NUL, 4 for the tail.
  loader->canLoad(std::string_view("client://a%20b\0tail", 19));
  EXPECT_EQ(host.openedPaths(), (std::vector<std::string>{"", "a%20b"}));
}

}  // namespace

namespace {

kyxAvatar2FileHandle throwingOpen(void*, const char*) { throw std::runtime_error("host failure"); }
bool unusedLoad(void*, kyxAvatar2FileHandle, const std::uint8_t**, std::uint64_t*) { return false; }
void unusedClose(void*, kyxAvatar2FileHandle) {}

TEST(ClientLoaderDeathTest, HostExceptionEndsTheProcessInsteadOfUnwindingThroughIt) {
  auto loader = loading::loaders::makeClientLoader({throwingOpen, unusedLoad, unusedClose, nullptr});
  EXPECT_DEATH(
      {
        testkit::showConsoleToDeathTest();
        loader->load("client://a.glb", {});
      },
      "Uncaught exception has been detected in function 'tryLoad' on callback 'file open callback'");
}

}  // namespace
