/*
 * Runs trimCacheFolder on a temporary folder filled with files of chosen size and age, then
 * compares the names left behind. The tests share the same two marks: 1000 bytes must be exceeded
 * before anything is deleted, and deletion then goes on down to 600.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "sdk/asset_loaders/cache_trim.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class CacheTrim : public testkit::TempDirTest {
 protected:
  // A file of size bytes, written ageSeconds before a fixed moment.
  void file(const std::string& name, std::size_t size, int ageSeconds) {
    // The unnamed stream closes at the end of this statement. Were it still open below, its final
    // flush could replace the time being set.
    std::ofstream(temp.path() / name, std::ios::binary) << std::string(size, 'x');
    fs::last_write_time(temp.path() / name, moment - std::chrono::seconds(ageSeconds));
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
  }

  const fs::file_time_type moment = fs::file_time_type::clock::now();
};

TEST_F(CacheTrim, DeletesTheOldestUntilTheLowMark) {
  file("old.glb", 400, 30);
  file("middle.glb", 400, 20);
  file("new.glb", 400, 10);
  // 1200 bytes exceed 1000. Without old.glb 800 remain, still over 600; without middle.glb 400
  // remain and deletion stops.
  asset_loader::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  EXPECT_EQ(files(), std::vector<std::string>{"new.glb"});
}

TEST_F(CacheTrim, KeepsAFolderAtTheHighMark) {
  file("a.glb", 500, 30);
  file("b.glb", 500, 20);
  asset_loader::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  EXPECT_EQ(files().size(), 2u);
}

TEST_F(CacheTrim, FilesOfTheSameAgeAllCount) {
  file("a.glb", 400, 10);
  file("b.glb", 400, 10);
  file("c.glb", 400, 10);
  // Equal write times must not hide files from the sum: counting one 400-byte file per time would
  // delete nothing.
  asset_loader::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  EXPECT_EQ(files().size(), 1u);
}

TEST_F(CacheTrim, NamesWithoutAnExtensionGetGlb) {
  // 10 bytes are far below both marks, so the renaming does not depend on a trim.
  file("1234567890", 10, 10);
  fs::create_directory(temp.path() / "folder");
  asset_loader::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  EXPECT_EQ(files(), (std::vector<std::string>{"1234567890.glb", "folder"}));
}

}  // namespace
