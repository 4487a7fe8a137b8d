/*
 * Tests the folder of the disk cache and the cache itself on real files in temporary folders. A
 * cached file is named by its file id and a suffix; building the index scans the folder for such
 * names, and must come before reads and writes. Writes go by file id, while reads and removals go
 * by asset id and level, which the asset file tables turn into a file id. Several tests therefore
 * record that link first. Others cut a write short, in a forked child or in a separate writer
 * process, to check what is left on disk.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "built_paths.h"

#include "archive/cache_folder.h"
#include "cache/disk_cache.h"
#include "fixture_archive.h"
#include "records/asset_file_tables.h"
#include "testkit/halted_writer.h"
#include "testkit/temp_dir.h"

namespace kyxavatar {
namespace {

using avatar1_test::Bytes;
using avatar1_test::textBytes;

// Keeps only the permission bits. If stat fails, the zeroed status gives 0, which matches none of
// the modes expected here.
mode_t modeOf(const std::filesystem::path& path) {
  struct stat status{};
  stat(path.c_str(), &status);
  return status.st_mode & 0777;
}

using CacheFolder = testkit::TempDirTest;

TEST_F(CacheFolder, IsMadePrivateUnderTheTemporaryFolder) {
  const std::string folder = CacheFolderUnder(temp.path());
  EXPECT_EQ(folder, (temp.path() / "Velmon" / "Avatars").string() + "/");
  EXPECT_EQ(modeOf(temp.path() / "Velmon"), 0700u);
  EXPECT_EQ(modeOf(temp.path() / "Velmon" / "Avatars"), 0700u);
}

TEST_F(CacheFolder, AcceptsAnExistingDirectoryOfTheUser) {
  std::filesystem::create_directory(temp.path() / "Velmon");
  // Starts wider than private, so the check below shows that an existing directory is tightened
  // from 0755 to 0700.
  chmod((temp.path() / "Velmon").c_str(), 0755);
  EXPECT_EQ(CacheFolderUnder(temp.path()), (temp.path() / "Velmon" / "Avatars").string() + "/");
  EXPECT_EQ(modeOf(temp.path() / "Velmon"), 0700u);
}

TEST_F(CacheFolder, IsOffWhenVelmonIsAFileOrALink) {
  temp.write("Velmon", "plain file");
  EXPECT_EQ(CacheFolderUnder(temp.path()), "");
  testkit::TempDir other;
  std::filesystem::create_directory(other.path() / "target");
  // The link leads to a real directory of the same user, so it is refused for being a link and not
  // for its target.
  std::filesystem::create_directory_symlink(other.path() / "target", other.path() / "Velmon");
  EXPECT_EQ(CacheFolderUnder(other.path()), "");
}

TEST_F(CacheFolder, IsOffWhenVelmonBelongsToAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a directory to another user";
  std::filesystem::create_directory(temp.path() / "Velmon");
  ASSERT_EQ(chown((temp.path() / "Velmon").c_str(), 65534, 65534), 0);
  EXPECT_EQ(CacheFolderUnder(temp.path()), "");
}

class Cache : public testkit::TempDirTest {
 protected:
  // Ends in a slash, the form CacheFolderUnder returns for a usable folder.
  std::string folder() const { return temp.path().string() + "/"; }
  DiskCache cache;
};

TEST_F(Cache, IndexTakesEverythingFromTheFirstDotAndTheLastNameWins) {
  // "123.mesh" and "123.tex" compete for id 123 and ".tex" stays. "abc.mesh" and ".mesh" have no
  // number and share id 0, "77.tmp.mesh" keeps all from its first dot, and "nodot" is left out.
  for (const char* name : {"123.mesh", "123.tex", "abc.mesh", ".mesh", "77.tmp.mesh", "nodot"}) temp.write(name, "x");
  // The index goes by name alone, so a directory gets an entry as well.
  std::filesystem::create_directory(temp.path() / "9.dir");
  cache.buildIndex(folder());
  const std::unordered_map<std::uint64_t, std::string> expected = {
      {123, ".tex"}, {0, ".mesh"}, {77, ".tmp.mesh"}, {9, ".dir"}};
  EXPECT_EQ(cache.index(), expected);
}

TEST_F(Cache, ReadsTheFileOfTheAssetsFileIdAtThatLevel) {
  // Links asset 501 at level 3 to file 9001. The write below uses the file id and the read uses
  // the asset id.
  RecordAssetFile(501, 9001, "https://files/9001.mesh", 3);
  cache.buildIndex(folder());
  EXPECT_EQ(cache.read(501, 3), std::nullopt);  // not in the folder yet
  cache.write(9001, ".mesh", textBytes("frame"));
  EXPECT_EQ(avatar1_test::readFile(temp.path() / "9001.mesh"), textBytes("frame"));
  // The write has entered the file in the index, so it is found without building the index again.
  const std::optional<DiskCache::CachedFile> hit = cache.read(501, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->bytes, textBytes("frame"));
  EXPECT_EQ(hit->suffix, ".mesh");
  EXPECT_EQ(cache.read(501, 5), std::nullopt);  // no file id at level 5
  EXPECT_EQ(cache.read(502, 3), std::nullopt);
}

// A write cut short (here by the file size limit, as a full disk or the process's end
// would) leaves nothing under the file's name, and nothing a later index takes.
TEST_F(Cache, AWriteCutShortLeavesNoFileBehind) {
  // Forked, not run afresh: the child writes into this test's folder.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  // Built before the fork, so the child inherits a cache that already knows its folder.
  cache.buildIndex(folder());
  // The child may write 4096 bytes of the 65536. With SIGXFSZ ignored, going past the limit makes
  // the write fail instead of killing the process, so the cache gets to clean up. _exit skips
  // destructors, so the child does not delete the folder the parent still inspects. Exit code 0
  // means that the file was not indexed.
  EXPECT_EXIT(
      {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4096;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        cache.write(9401, ".mesh", Bytes(64 * 1024, 0x5a));
        _exit(cache.contains(9401) ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  // The style is global to the test program, so the saved one is put back.
  GTEST_FLAG_SET(death_test_style, style);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
  DiskCache later;
  later.buildIndex(folder());
  EXPECT_FALSE(later.contains(9401));
}

// Hosts stopped inside a write, one killed there and one still running: a start
// removes the killed host's temporary file and keeps the live one's.
TEST_F(Cache, AStartRemovesOnlyTheTemporaryFilesOfKilledHosts) {
  const auto temporaryFiles = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
      if (entry.path().filename().string().starts_with(".partial-")) names.push_back(entry.path().filename());
    return names;
  };
  const std::string writer = testkit::builtPath(CACHE_WRITER);
  auto live = testkit::startHaltedWriter({writer, temp.path().string(), "9501"});
  ASSERT_TRUE(live) << live.error();
  const std::vector<std::string> liveFile = temporaryFiles();
  ASSERT_EQ(liveFile.size(), 1u);
  // The writer halts after 4096 bytes of its 64 KiB, so the size proves that it stands inside the
  // write.
  EXPECT_EQ(std::filesystem::file_size(temp.path() / liveFile[0]), 4096u);  // cut inside the write
  auto killed = testkit::startHaltedWriter({writer, temp.path().string(), "9502"});
  ASSERT_TRUE(killed) << killed.error();
  killed->signal(SIGKILL);
  // Waits for the process to be gone, so that the index below cannot still find it alive.
  ASSERT_TRUE(killed->wait());
  // A killed process cannot clean up, so its temporary file remains beside the live one.
  ASSERT_EQ(temporaryFiles().size(), 2u);

  cache.buildIndex(folder());
  EXPECT_EQ(temporaryFiles(), liveFile);
  // A name starting with a dot would otherwise get id 0, as ".mesh" does, so temporary files have
  // to be kept out of the index.
  EXPECT_TRUE(cache.index().empty());
  live->signal(SIGKILL);
  ASSERT_TRUE(live->wait());
  // With its writer dead, the file kept before is now removed as well.
  cache.buildIndex(folder());
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(Cache, EmptyOrVanishedFilesMiss) {
  RecordAssetFile(601, 9101, "l", 5);
  RecordAssetFile(602, 9102, "l", 5);
  temp.write("9101.tex", "");
  temp.write("9102.tex", "data");
  cache.buildIndex(folder());
  // Removed after the index was built, so the entry still exists while the file does not. File
  // 9101 covers the other case: it is present but empty.
  std::filesystem::remove(temp.path() / "9102.tex");
  EXPECT_EQ(cache.read(601, 5), std::nullopt);
  EXPECT_EQ(cache.read(602, 5), std::nullopt);
}

TEST_F(Cache, DeleteRemovesTheFileAndItsEntryUnderTheRemappedId) {
  // 8887429529558987532 stands for 558975724184539.
  RecordAssetFile(558975724184539ull, 9201, "l", 5);
  temp.write("9201.mesh", "broken");
  cache.buildIndex(folder());
  cache.remove(8887429529558987532ull, 5);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "9201.mesh"));
  EXPECT_FALSE(cache.contains(9201));
  cache.remove(777777, 5);  // no file id: nothing happens
}

// A folder listing the cache index target found a fault with, one entry a line: a line
// ending in "/" is a folder, any other a file holding its own name. A folder named like
// a cached file opens for reading, and on ext4 reports a size of 2^63 - 1.
TEST_F(Cache, AFolderNamedLikeACachedFileReadsAsAMiss) {
  std::ifstream listing(testkit::builtPath(AVATAR1_FUZZ_FINDINGS "/cache_entry_that_is_a_folder.txt"));
  std::vector<std::string> files;
  std::vector<std::string> folders;
  for (std::string line; std::getline(listing, line);) {
    if (line.ends_with('/')) {
      // Drops the slash, so that the name can be compared with file id plus suffix later.
      folders.push_back(line.substr(0, line.size() - 1));
      std::filesystem::create_directory(temp.path() / folders.back());
    } else {
      files.push_back(line);
      temp.write(line, line);
    }
  }
  // Also fails if the listing could not be opened, since then no line is read and the test would
  // check nothing.
  ASSERT_FALSE(folders.empty());
  cache.buildIndex(folder());
  std::uint64_t assetId = 8101;
  // Reads need an asset id, so each indexed file gets one, counting up from 8101.
  for (const auto& [fileId, suffix] : cache.index()) RecordAssetFileId(assetId++, fileId, 5);
  // Counts from the start again: both loops must visit the index in the same order, or an entry
  // would be read through another file's asset id.
  assetId = 8101;
  for (const auto& [fileId, suffix] : cache.index()) {
    const std::string name = std::to_string(fileId) + suffix;
    const std::optional<DiskCache::CachedFile> hit = cache.read(assetId++, 5);
    if (std::find(folders.begin(), folders.end(), name) != folders.end()) {
      EXPECT_EQ(hit, std::nullopt) << name;
    } else {
      ASSERT_TRUE(hit) << name;
      // Each file holds its own name, so equal bytes show that the right file was read.
      EXPECT_EQ(hit->bytes, textBytes(name));
    }
  }
}

TEST(CacheOff, EveryOperationMissesOrDoesNothing) {
  DiskCache cache;
  cache.buildIndex("");
  // With a file id on record, the miss below comes from the cache being off and not from an
  // unknown asset.
  RecordAssetFile(701, 9301, "l", 5);
  cache.write(9301, ".mesh", textBytes("x"));
  EXPECT_FALSE(cache.contains(9301));
  EXPECT_EQ(cache.read(701, 5), std::nullopt);
}

}  // namespace
}  // namespace kyxavatar
