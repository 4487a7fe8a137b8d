#include "platform/cache_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

bool isTemporary(std::string_view name) { return name.starts_with(".t-"); }

void makeSocket(const fs::path& path) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(listener);
}

class CacheFiles : public testkit::TempDirTest {
 protected:
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(temp.path())) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  std::string pathOf(const char* name) const { return (temp.path() / name).string(); }
};

// Only a regular file is read, and no open waits: a pipe without a writer would hold
// a blocking open for ever.
TEST_F(CacheFiles, OnlyRegularFilesAreRead) {
  temp.write("file", "abc");
  temp.write("empty", "");
  fs::create_symlink(temp.path() / "file", temp.path() / "link");
  fs::create_directory(temp.path() / "folder");
  ASSERT_EQ(::mkfifo(pathOf("pipe").c_str(), 0600), 0);
  makeSocket(temp.path() / "socket");
  const struct {
    const char* name;
    std::optional<Bytes> bytes;
  } cases[] = {{"file", Bytes{'a', 'b', 'c'}}, {"empty", Bytes{}},          {"link", Bytes{'a', 'b', 'c'}},
               {"folder", std::nullopt},        {"pipe", std::nullopt},     {"socket", std::nullopt},
               {"missing", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(platform::readRegularFile(pathOf(c.name)), c.bytes) << c.name;
}

TEST_F(CacheFiles, ACommittedFileHasAllItsBytesUnderItsNameAndNoTemporaryFile) {
  auto file = platform::LockedTemporaryFile::create(pathOf(".t-XXXXXX.part"), 5);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->path().ends_with(".part"));
  EXPECT_TRUE(file->write(Bytes{1, 2}));
  EXPECT_TRUE(file->write(Bytes{3}));
  EXPECT_TRUE(file->commit(pathOf("target")));
  file.reset();
  EXPECT_EQ(names(), std::vector<std::string>{"target"});
  EXPECT_EQ(platform::readRegularFile(pathOf("target")), (Bytes{1, 2, 3}));
}

TEST_F(CacheFiles, AFileNotCommittedGoesWithItsWriter) {
  auto file = platform::LockedTemporaryFile::create(pathOf(".t-XXXXXX"), 0);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->write(Bytes{1}));
  EXPECT_FALSE(file->commit(pathOf("no-folder/target")));
  file.reset();
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(platform::LockedTemporaryFile::create(pathOf("no-folder/.t-XXXXXX"), 0));
}

// Of the entries with temporary names, only unlocked regular files go: a leftover of a
// writer that ended. A live writer's file (locked through another open, as another
// process's would be) stays, and so do other names and other kinds of entry.
TEST_F(CacheFiles, OnlyUnlockedTemporaryFilesAreRemoved) {
  temp.write(".t-left1", "cut");
  temp.write(".t-left2", "");
  temp.write("kept.glb", "whole");
  fs::create_directory(temp.path() / ".t-folder");
  ASSERT_EQ(::mkfifo(pathOf(".t-pipe").c_str(), 0600), 0);
  fs::create_symlink(temp.path() / "kept.glb", temp.path() / ".t-link");
  auto live = platform::LockedTemporaryFile::create(pathOf(".t-XXXXXX"), 0);
  ASSERT_TRUE(live);
  ASSERT_TRUE(live->write(Bytes{9}));
  const std::string liveName = fs::path(live->path()).filename().string();

  EXPECT_EQ(platform::removeAbandonedTemporaryFiles(temp.path(), isTemporary), 2u);
  std::vector<std::string> expected = {".t-folder", ".t-link", ".t-pipe", liveName, "kept.glb"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
  EXPECT_TRUE(live->commit(pathOf("done")));
  EXPECT_EQ(platform::readRegularFile(pathOf("done")), Bytes{9});
  EXPECT_EQ(platform::removeAbandonedTemporaryFiles(temp.path() / "missing", isTemporary), 0u);
}

}  // namespace
