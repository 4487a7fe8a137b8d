#include "loading/loaders/asset_loader_zip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "log_capture.h"
#include "fake_host_files.h"
#include "testkit/temp_dir.h"
#include "zip_fixture.h"

namespace {

using loading::loaders::LoadResult;
using zip_fixture::Method;

std::string text(const LoadResult& result) { return {result.data.begin(), result.data.end()}; }

class ZipLoaderTest : public testing::Test {
 protected:
  std::shared_ptr<loading::loaders::AssetLoaderZip> fromMemory(const std::vector<zip_fixture::Entry>& entries) {
    bytes = zip_fixture::archive(entries);
    return loading::loaders::openZipFromMemory("mem.zip", "", bytes.data(), bytes.size(), true);
  }

  std::vector<std::uint8_t> bytes;
};

TEST_F(ZipLoaderTest, ServesEntriesOfEveryMethod) {
  const std::string incompressible = zip_fixture::noise(4096);
  auto zip = fromMemory({{"stored.bin", "stored bytes", Method::Stored},
                         {"deflated.json", std::string(3000, 'd'), Method::Deflated},
                         {"a/zstd.glb", std::string(5000, 'z'), Method::Zstd},
                         {"noise.zst", incompressible, Method::Zstd}});
  ASSERT_TRUE(zip);
  EXPECT_EQ(text(zip->load("zip://stored.bin", {})), "stored bytes");
  EXPECT_EQ(text(zip->load("zip://deflated.json", {})), std::string(3000, 'd'));
  EXPECT_EQ(text(zip->load("zip://a/zstd.glb", {})), std::string(5000, 'z'));
  // Its frame is larger than its content: read by the compressed size, not capped by the other.
  EXPECT_EQ(text(zip->load("zip://noise.zst", {})), incompressible);
  // Bare names are served too.
  EXPECT_EQ(text(zip->load("stored.bin", {})), "stored bytes");
  EXPECT_EQ(zip->canLoad("zip://a/zstd.glb", ""), 1);
  EXPECT_EQ(zip->canLoad("stored.bin"), 0);
  EXPECT_EQ(zip->scheme(), "zip://");
  EXPECT_TRUE(zip->isSourceFor("mem.zip"));
  EXPECT_FALSE(zip->isSourceFor("MEM.zip"));
}

TEST_F(ZipLoaderTest, IndexesFilesOnlyAndTheLaterOfTwoNames) {
  auto zip = fromMemory({{"b.txt", "first"},
                         {"dir/", ""},
                         {"b.txt", "second"},
                         {"a.txt", ""},
                         {"dir/c.txt", "c"},
                         {std::string(1100, 'n'), "too long a name"}});
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->entryNames(), (std::vector<std::string>{"a.txt", "b.txt", "dir/c.txt"}));
  EXPECT_EQ(zip->canLoad("zip://dir/"), 0);
  EXPECT_EQ(text(zip->load("zip://b.txt", {})), "second");
  EXPECT_EQ(zip->canLoad("zip://a.txt"), 1);
  EXPECT_EQ(zip->load("zip://a.txt", {}).status, LoadResult::kNotDelivered);  // empty entry
  EXPECT_EQ(zip->load("zip://missing", {}).status, LoadResult::kNotDelivered);
}

TEST_F(ZipLoaderTest, RefusesZstdEntriesWhoseSizesDisagree) {
  auto zip = fromMemory({{"short.bin", std::string(100, 's'), Method::Zstd, 99},
                         {"long.bin", std::string(100, 'l'), Method::Zstd, 101},
                         {"huge.bin", std::string(100, 'h'), Method::Zstd, 3'000'000'000}});
  ASSERT_TRUE(zip);
  for (const char* uri : {"zip://short.bin", "zip://long.bin", "zip://huge.bin"})
    EXPECT_EQ(zip->load(uri, {}).status, LoadResult::kNotDelivered) << uri;
}

TEST_F(ZipLoaderTest, CorruptedEntryIsNotDelivered) {
  std::string content(2000, 'x');
  bytes = zip_fixture::archive({{"x.bin", content, Method::Stored}});
  // Flip a byte of the stored data: the entry's check fails when it is closed.
  auto at = std::search(bytes.begin(), bytes.end(), content.begin(), content.begin() + 100);
  ASSERT_NE(at, bytes.end());
  *at = 'y';
  auto zip = loading::loaders::openZipFromMemory("mem.zip", "", bytes.data(), bytes.size(), true);
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->load("zip://x.bin", {}).status, LoadResult::kNotDelivered);
}

TEST_F(ZipLoaderTest, OpeningFailuresAreLoggedWithTheRedactedName) {
  LogCapture log;
  EXPECT_FALSE(loading::loaders::openZipFromMemory("C:\\secret\\none.zip", "", nullptr, 0, true));
  EXPECT_TRUE(log.contains(R"(Failed to load asset zip file : "C:\\...\\none.zip")"));
  std::vector<std::uint8_t> junk(64, 7);
  EXPECT_FALSE(loading::loaders::openZipFromMemory("zip://junk.zip", "", junk.data(), junk.size(), true));
  EXPECT_TRUE(log.contains(R"(Failed to open asset zip file: "...\\junk.zip")"));
  std::size_t before = log.lines().size();
  EXPECT_FALSE(loading::loaders::openZipFromMemory("quiet.zip", "", junk.data(), junk.size(), false));
  EXPECT_EQ(log.lines().size(), before);
}

TEST_F(ZipLoaderTest, OpensSourcesThroughTheHostBeforeTheFileSystem) {
  testkit::TempDir dir;
  std::vector<std::uint8_t> onDisk = zip_fixture::archive({{"where.txt", "disk"}});
  std::string path = dir.write("assets.zip", std::string(onDisk.begin(), onDisk.end())).string();

  auto fromDisk = loading::loaders::openZipSource(path, "", true, nullptr);
  ASSERT_TRUE(fromDisk);
  EXPECT_EQ(text(fromDisk->load("zip://where.txt", {})), "disk");

  FakeHostFiles host;
  host.put(path, zip_fixture::archive({{"where.txt", "host"}}));
  auto client = loading::loaders::makeClientLoader(host.callbacks());
  auto fromHost = loading::loaders::openZipSource(path, "", true, client.get());
  ASSERT_TRUE(fromHost);
  EXPECT_EQ(text(fromHost->load("zip://where.txt", {})), "host");
  EXPECT_FALSE(loading::loaders::openZipSource((dir.path() / "missing.zip").string(), "", false, client.get()));
}

TEST_F(ZipLoaderTest, PrefixSelectsAndShortensNames) {
  bytes = zip_fixture::archive({{"pack/a.anim", "a"}, {"other/b.anim", "b"}, {"pa", "short"}});
  auto zip = loading::loaders::openZipFromMemory("mem.zip", "pack/", bytes.data(), bytes.size(), true);
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->entryNames(), (std::vector<std::string>{"a.anim"}));
  EXPECT_EQ(text(zip->load("zip://a.anim", {})), "a");
}

TEST_F(ZipLoaderTest, ConcurrentLoadsEachGetTheirOwnEntry) {
  std::vector<zip_fixture::Entry> entries;
  for (int i = 0; i < 8; ++i)
    entries.push_back({"e" + std::to_string(i), std::string(20000 + i, static_cast<char>('a' + i)),
                       i % 2 ? Method::Zstd : Method::Deflated});
  auto zip = fromMemory(entries);
  ASSERT_TRUE(zip);
  std::vector<std::thread> threads;
  std::vector<int> good(entries.size(), 0);
  for (std::size_t t = 0; t < entries.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round)
        good[t] += text(zip->load("zip://" + entries[t].name, {})) == entries[t].content;
    });
  for (auto& thread : threads) thread.join();
  for (int count : good) EXPECT_EQ(count, 20);
}

TEST(ZipMemoryStreamTest, RefusesReadsAndSeeksOutsideTheArchive) {
  const std::uint8_t data[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  loading::loaders::ZipMemoryStream stream(data, sizeof data);
  std::uint8_t out[8] = {};
  EXPECT_TRUE(stream.seek(6, SEEK_SET));
  EXPECT_EQ(stream.read(out, 3), 0u);  // no partial reads
  EXPECT_FALSE(stream.seek(9, SEEK_SET));
  EXPECT_FALSE(stream.seek(3, SEEK_CUR));
  EXPECT_EQ(stream.tell(), 6u);
  EXPECT_EQ(stream.read(out, 2), 2u);
  EXPECT_EQ(out[1], 7);
  EXPECT_TRUE(stream.seek(100, SEEK_END));
  EXPECT_EQ(stream.tell(), 8u);
}

}  // namespace
