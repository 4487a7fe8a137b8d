#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "loading/loaders/cache_trim.h"
#include "platform/cache_files.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class CacheTrim : public testkit::TempDirTest {
 protected:
  // A file of size bytes, written ageSeconds before a fixed moment.
  void file(const std::string& name, std::size_t size, int ageSeconds) {
    std::ofstream(temp.path() / name, std::ios::binary) << std::string(size, 'x');
    fs::last_write_time(temp.path() / name, moment - std::chrono::seconds(ageSeconds));
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const fs::file_time_type moment = fs::file_time_type::clock::now();
};

// Above the high mark of 1000 bytes the oldest files go until at most 600 remain; files
// of the same age all take part.
TEST_F(CacheTrim, DeletesTheOldestUntilTheLowMark) {
  struct File {
    const char* name;
    std::size_t size;
    int age;
  };
  struct Case {
    std::vector<File> files;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{{"old.glb", 400, 30}, {"middle.glb", 400, 20}, {"new.glb", 400, 10}}, {"new.glb"}},
      {{{"a.glb", 500, 30}, {"b.glb", 500, 20}}, {"a.glb", "b.glb"}},
      {{{"a.glb", 400, 10}, {"b.glb", 400, 10}, {"c.glb", 400, 10}}, {}},
  };
  for (const Case& c : cases) {
    for (const auto& entry : fs::directory_iterator(temp.path())) fs::remove(entry.path());
    for (const File& f : c.files) file(f.name, f.size, f.age);
    loading::loaders::trimCacheFolder(temp.path().string() + "/", 600, 1000);
    if (c.kept.empty())
      EXPECT_EQ(files().size(), 1u);  // which of the three is kept is open
    else
      EXPECT_EQ(files(), c.kept);
  }
}

TEST_F(CacheTrim, NamesWithoutAnExtensionGetGlb) {
  file("avatar", 10, 10);
  fs::create_directory(temp.path() / "folder");
  loading::loaders::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  EXPECT_EQ(files(), (std::vector<std::string>{"avatar.glb", "folder"}));
}

// The earlier scheme named a file by the decimal text of a 64-bit hash: a start removes
// those files however small the folder, and keeps every other name, a host's cache
// keys among them. A trim after a save leaves names alone.
TEST_F(CacheTrim, AStartRemovesTheEarlierSchemesFilesOnly) {
  const std::vector<std::string> earlier = {"6935103051162808342.glb", "0.glb", "18446744073709551615.anim.zip",
                                            "1234567890"};
  std::vector<std::string> kept = {"A_42.glb", "0123.glb", "18446744073709551616.glb", "123abc.glb", "-5.glb",
                                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855.glb"};
  for (const auto& name : earlier) file(name, 10, 10);
  for (const auto& name : kept) file(name, 10, 10);
  const auto outcome = loading::loaders::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(files(), kept);
  EXPECT_EQ(outcome.total, 60);
  auto removed = outcome.removed;
  std::sort(removed.begin(), removed.end());
  auto expected = earlier;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);

  file("42.glb", 10, 10);
  file("avatar", 10, 10);
  const auto afterSave =
      loading::loaders::trimCacheFolder(temp.path().string() + "/", 600, 1000, loading::loaders::TrimMoment::AfterSave);
  EXPECT_TRUE(afterSave.removed.empty());
  EXPECT_TRUE(fs::exists(temp.path() / "42.glb"));
  EXPECT_TRUE(fs::exists(temp.path() / "avatar"));
}

// A trim waits while another holds the folder's lock (a save's trim and a start's may
// run at once, in one process or two), and runs once the lock is let go.
TEST_F(CacheTrim, OneTrimAtATimePerFolder) {
  file("42.glb", 10, 10);
  auto held = std::make_unique<platform::FolderLock>(temp.path());
  ASSERT_TRUE(held->held());
  auto trim = std::async(std::launch::async, [&] {
    return loading::loaders::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  });
  EXPECT_EQ(trim.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  EXPECT_TRUE(fs::exists(temp.path() / "42.glb"));
  held.reset();
  EXPECT_EQ(trim.get().removed, std::vector<std::string>{"42.glb"});
  EXPECT_FALSE(fs::exists(temp.path() / "42.glb"));
}

}  // namespace
