#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loading/loaders/cache_trim.h"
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
  file("1234567890", 10, 10);
  fs::create_directory(temp.path() / "folder");
  loading::loaders::trimCacheFolder(temp.path().string() + "/", 600, 1000);
  EXPECT_EQ(files(), (std::vector<std::string>{"1234567890.glb", "folder"}));
}

}  // namespace
