#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "../../../fuzz/cache_folder.h"
#include "built_paths.h"
#include "log_capture.h"
#include "loading/loaders/asset_loader_cache.h"
#include "loading/loaders/cache_names.h"
#include "core/tasks/task_system.h"
#include "testkit/halted_writer.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using loading::loaders::LoadResult;

TEST(CacheNames, AreTheHexSha256OfTheUriUpToItsFirstNul) {
  EXPECT_EQ(loading::loaders::cacheBaseName(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(loading::loaders::cacheBaseName("a"), "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb");
  EXPECT_EQ(loading::loaders::cacheBaseName(std::string_view("a\0b", 3)), loading::loaders::cacheBaseName("a"));
  EXPECT_EQ(loading::loaders::cacheBaseName("https://h/a.glb"),
            "52a078272fea50a26d8b08d0f44b05419541fb7eb828a99dd185509e7a646cbd");
}

TEST(CacheNames, OnlyPlainNamesStayInTheFolder) {
  for (const char* name : {"A_123.glb", "A_abc-def.glb", ".hidden"})
    EXPECT_TRUE(loading::loaders::isPlainFileName(name));
  for (const char* name : {"", ".", "..", "../x.glb", "a/b.glb", "a\\b"})
    EXPECT_FALSE(loading::loaders::isPlainFileName(name));
}

TEST(CacheNames, WaterMarksFollowTheConfiguredLimit) {
  constexpr std::int64_t MiB = 1 << 20;
  struct Case {
    std::int64_t limit, low, high;
  };
  const Case cases[] = {{100 * MiB, 100 * MiB, 100 * MiB}, {900 * MiB, 768 * MiB, 900 * MiB},
                        {-1, 768 * MiB, 1024 * MiB},       {0, 768 * MiB, 1024 * MiB},
                        {1024 * MiB, 768 * MiB, 1024 * MiB}, {1, 1, 1}};
  for (const Case& c : cases) {
    const auto marks = loading::loaders::cacheWaterMarks(c.limit);
    EXPECT_EQ(marks.low, c.low) << c.limit;
    EXPECT_EQ(marks.high, c.high) << c.limit;
  }
}

class DiskCache : public testkit::TempDirTest {
 protected:
  void SetUp() override { (void)tasks.start(); }
  void TearDown() override { (void)tasks.stop(); }

  std::shared_ptr<loading::loaders::AssetLoaderCache> open() {
    auto cache = loading::loaders::makeCacheLoader(temp.path().string(), 600, 1000, tasks);
    cache->setExtensions({".glb", ".anim"});
    return cache;
  }
  void runTasks() {
    while (tasks.runOneTask().value_or(avatar::tasks::RunOutcome::NoTask) != avatar::tasks::RunOutcome::NoTask) {
    }
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  avatar::tasks::TaskSystem tasks{0, 0, avatar::tasks::kDefaultDurationBuckets};
  loading::Bytes bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
  const std::string uri = "https://cdn.test/model.glb?sig=1";
};

TEST_F(DiskCache, ServesWhatItSavedAndFindsItAgainAfterARestart) {
  auto cache = open();
  EXPECT_EQ(cache->canLoad(uri), 0);
  cache->save({}, uri, ".glb", bytes);
  EXPECT_EQ(cache->canLoad(uri), 0);  // written on a worker
  runTasks();
  EXPECT_EQ(files(), std::vector<std::string>{loading::loaders::cacheBaseName(uri) + ".glb"});
  EXPECT_EQ(cache->canLoad(uri), 1);
  EXPECT_EQ(cache->load(uri, {}).data, *bytes);
  cache.reset();
  auto again = open();
  EXPECT_EQ(again->canLoad(uri), 1);
  EXPECT_EQ(again->load(uri, {}).data, *bytes);
  EXPECT_EQ(again->canLoad("https://cdn.test/model.glb?sig=2"), 0);
}

// A file under the name an earlier release gave the URI (the decimal FNV-1a of its
// bytes) is never served again: the first start removes it, however small the folder.
TEST_F(DiskCache, AFileUnderTheEarlierNameOfAUriIsGoneAfterOneStart) {
  const fs::path earlier = temp.path() / "6935103051162808342.glb";
  std::ofstream(earlier) << "glTF";
  auto cache = open();
  EXPECT_FALSE(fs::exists(earlier));
  EXPECT_EQ(cache->canLoad(uri), 0);
  EXPECT_EQ(cache->load(uri, {}).status, LoadResult::kNotDelivered);
}

// Twelve bodies of 100 bytes against the high mark of 1000 (1.2 GB against 1 GiB at
// the real marks): the save that passes the mark trims the folder to 600 bytes on the
// saving thread, and the cache serves only what the trims left.
TEST_F(DiskCache, ASavePastTheHighMarkTrimsTheFolderToItsLowMark) {
  auto cache = open();
  const auto body = std::make_shared<const std::vector<std::uint8_t>>(100, 'x');
  const auto folderBytes = [&] {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(temp.path())) total += entry.file_size();
    return total;
  };
  std::vector<std::string> uris;
  for (int i = 0; i < 12; ++i) {
    uris.push_back("https://cdn.test/junk" + std::to_string(i) + ".glb");
    cache->save({}, uris.back(), ".glb", body);
    runTasks();
    EXPECT_LE(folderBytes(), 1000u) << "after save " << i;
  }
  EXPECT_GE(folderBytes(), 500u);
  for (const std::string& saved : uris) {
    const bool present = fs::exists(temp.path() / (loading::loaders::cacheBaseName(saved) + ".glb"));
    EXPECT_EQ(cache->canLoad(saved), present ? 1 : 0) << saved;
  }
}

// A URI removed while its save waits (its bytes failed to parse) leaves no file; a
// save asked after the removal is kept.
TEST_F(DiskCache, ARemovalWithdrawsTheSavesStillPending) {
  auto cache = open();
  cache->save({}, uri, ".glb", bytes);
  cache->remove(uri);
  runTasks();
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(cache->canLoad(uri), 0);
  cache->save({}, uri, ".glb", bytes);
  cache->remove(uri);
  cache->save({}, uri, ".glb", bytes);
  runTasks();
  EXPECT_EQ(files(), std::vector<std::string>{loading::loaders::cacheBaseName(uri) + ".glb"});
  EXPECT_EQ(cache->canLoad(uri), 1);
}

TEST_F(DiskCache, ACacheKeyNamesTheFileOnlyWhenItStaysInTheFolder) {
  auto cache = open();
  loading::LoadInfo info;
  info.cacheKey = "A_42.glb";
  cache->save(info, uri, ".glb", bytes);
  info.cacheKey = "../escaped.glb";
  cache->save(info, "https://cdn.test/other.glb", ".glb", bytes);
  runTasks();
  EXPECT_EQ(files(), (std::vector<std::string>{loading::loaders::cacheBaseName("https://cdn.test/other.glb") + ".glb",
                                               "A_42.glb"}));
  EXPECT_FALSE(fs::exists(temp.path().parent_path() / "escaped.glb"));
  auto fresh = open();
  EXPECT_EQ(fresh->canLoad("https://cdn.test/unknown.glb", "A_42.glb"), 1);
  loading::loaders::LoadOptions options;
  options.cacheKey = "A_42.glb";
  EXPECT_EQ(fresh->load("https://cdn.test/unknown.glb", options).data, *bytes);
}

TEST_F(DiskCache, AnEmptyFileIsDeletedOnItsFirstLoad) {
  std::ofstream(temp.path() / (loading::loaders::cacheBaseName(uri) + ".glb")).close();
  auto cache = open();
  EXPECT_EQ(cache->canLoad(uri), 1);
  EXPECT_EQ(cache->load(uri, {}).status, LoadResult::kNotDelivered);
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(cache->canLoad(uri), 0);
}

TEST_F(DiskCache, AFailedSaveRecordsAndLogsNothing) {
  LogCapture log;
  auto cache = open();
  fs::remove_all(temp.path());
  cache->save({}, uri, ".glb", bytes);
  runTasks();
  EXPECT_EQ(cache->canLoad(uri), 0);
  EXPECT_TRUE(log.lines().empty());
  fs::create_directories(temp.path());
}

TEST_F(DiskCache, ASaveAfterTheCacheWentOnlyLogs) {
  LogCapture log;
  auto cache = open();
  cache->save({}, uri, ".glb", bytes);
  cache.reset();
  runTasks();
  EXPECT_TRUE(files().empty());
  const auto warnings = log.texts(logger::Level::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Cache was destroyed while SaveToCacheTask in progress!"), std::string::npos);
}

// Hosts stopped inside a write, one killed there and one still running: a start
// removes the killed host's temporary file and keeps the live one's.
TEST_F(DiskCache, AStartRemovesOnlyTheTemporaryFilesOfKilledHosts) {
  const std::string writer = testkit::builtPath(CACHE_WRITER);
  auto live = testkit::startHaltedWriter({writer, temp.path().string(), "live.glb"});
  ASSERT_TRUE(live) << live.error();
  const std::vector<std::string> liveFile = files();
  ASSERT_EQ(liveFile.size(), 1u);
  EXPECT_EQ(fs::file_size(temp.path() / liveFile[0]), 4096u);  // cut inside the write
  auto killed = testkit::startHaltedWriter({writer, temp.path().string(), "killed.glb"});
  ASSERT_TRUE(killed) << killed.error();
  killed->signal(SIGKILL);
  ASSERT_TRUE(killed->wait());
  ASSERT_EQ(files().size(), 2u);

  auto cache = open();
  EXPECT_EQ(files(), liveFile);
  EXPECT_EQ(cache->canLoad("https://cdn.test/model.glb", "live.glb"), 0);
  live->signal(SIGKILL);
  ASSERT_TRUE(live->wait());
  cache = open();
  EXPECT_TRUE(files().empty());
}

// The cache-folder fuzz target's finding, a listing in its layout: folders (one under a
// URI's hash name), a link to the cache folder and a named pipe beside a file. Read as
// files they threw (a folder on a disk file system has the largest size) or blocked.
TEST_F(DiskCache, EntriesThatAreNotFilesAreNotRead) {
  std::ifstream finding(testkit::builtPath(CACHE_FOLDER_FINDING), std::ios::binary);
  const std::vector<std::uint8_t> listing{std::istreambuf_iterator<char>(finding), {}};
  ASSERT_FALSE(listing.empty());
  const fuzz::CacheFolderListing made = fuzz::makeCacheFolder(temp.path(), listing.data(), listing.size());
  ASSERT_EQ(made.names.size(), 5u);
  auto cache = loading::loaders::makeCacheLoader(temp.path().string(), made.low, made.high, tasks);
  ASSERT_TRUE(cache);
  cache->setExtensions({".glb", ".anim"});
  for (const std::string& name : made.names) {
    loading::loaders::LoadOptions options;
    options.cacheKey = name;
    const LoadResult loaded = cache->load("https://cdn.test/" + name, options);
    EXPECT_EQ(loaded.status, name == "file.glb" ? LoadResult::kDelivered : LoadResult::kNotDelivered) << name;
  }
  EXPECT_EQ(cache->load("https://cdn.test/model.glb?sig=1", {}).status, LoadResult::kNotDelivered);
}

// A listing that names one entry first as a pipe, then as a file: the folder keeps the
// pipe, and making the folder does not wait for a reader of it.
TEST_F(DiskCache, AListingMakesANameOnce) {
  std::vector<std::uint8_t> listing{2, 4};
  fuzz::appendCacheEntry(listing, fuzz::kCachePipeKind, "entry.glb");
  fuzz::appendCacheEntry(listing, 3, "entry.glb", "abc");
  fuzz::appendCacheEntry(listing, fuzz::kCacheDanglingLinkKind, "link.glb");
  fuzz::appendCacheEntry(listing, 3, "link.glb", "abc");
  auto making = std::async(std::launch::async, [&] {
    return fuzz::makeCacheFolder(temp.path(), listing.data(), listing.size());
  });
  if (making.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Free the writer that waits, so that the test ends.
    const int reader = ::open((temp.path() / "entry.glb").c_str(), O_RDONLY | O_NONBLOCK);
    making.wait();
    ::close(reader);
    FAIL() << "making the folder waited for a reader of the pipe";
  }
  (void)making.get();
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(temp.path() / "entry.glb")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(temp.path() / "link.glb")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp.path() / "link.glb.missing")));
}

}  // namespace
