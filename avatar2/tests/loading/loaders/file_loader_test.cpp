#include "loading/loaders/asset_loader_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace {

using loading::loaders::LoadResult;

class FileLoaderTest : public testkit::TempDirTest {
 protected:
  std::string write(const std::string& name, std::string_view content) { return temp.write(name, content).string(); }

  std::shared_ptr<loading::loaders::AssetLoaderBase> loader = loading::loaders::makeFileLoader();
};

TEST_F(FileLoaderTest, DeliversTheWholeFile) {
  std::string path = write("a.glb", std::string("gl\0b", 4));
  EXPECT_TRUE(loader->isLocal());
  EXPECT_EQ(loader->scheme(), "file://");
  EXPECT_EQ(loader->canLoad("file://" + path, "hint"), 1);
  LoadResult result = loader->load("file://" + path, {});
  EXPECT_EQ(result.status, LoadResult::kDelivered);
  EXPECT_EQ(result.data, (std::vector<std::uint8_t>{'g', 'l', 0, 'b'}));
  EXPECT_TRUE(result.contentType.empty());
  EXPECT_EQ(result.responseCode, 0);
}

TEST_F(FileLoaderTest, DeclinesWhatItCannotDeliver) {
  std::string empty = write("empty.glb", "");
  std::string spaced = write("a b.glb", "x");
  struct Case {
    std::string uri;
    int canLoad;
  } cases[] = {
      {"file://", 0},
      {"file://" + empty, 1},  // opens, but an empty file is never delivered
      {"FILE://" + spaced, 0},
      {"file://" + (temp.path() / "a%20b.glb").string(), 0},  // no percent-decoding
      {"file://" + (temp.path() / "missing").string(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loader->canLoad(c.uri), c.canLoad) << c.uri;
    EXPECT_EQ(loader->load(c.uri, {}).status, LoadResult::kNotDelivered) << c.uri;
  }
}

TEST_F(FileLoaderTest, FileRemovedAfterCanLoadIsNotDelivered) {
  std::string path = write("gone.glb", "data");
  ASSERT_EQ(loader->canLoad("file://" + path), 1);
  std::filesystem::remove(path);
  EXPECT_EQ(loader->load("file://" + path, {}).status, LoadResult::kNotDelivered);
}

}  // namespace
