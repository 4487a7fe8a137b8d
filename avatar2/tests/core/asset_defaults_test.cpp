/*
 * Checks the default cache folder, archive path and cache limit, pointing $TMPDIR at a folder of
 * the test's own where the cache is concerned.
 */
#include "core/asset_defaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "testkit/temp_dir.h"

namespace {

// Points $TMPDIR somewhere else for one test.
class TemporaryFolder : public testkit::TempDirTest {
 protected:
  void use(const std::filesystem::path& folder) { setenv("TMPDIR", folder.c_str(), 1); }
  // The environment belongs to the whole process, so without this later tests would still see this
  // test's folder.
  void TearDown() override {
    if (saved_) setenv("TMPDIR", saved_->c_str(), 1);
    else unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> saved_ = std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR"))
                                                             : std::nullopt;
};

TEST_F(TemporaryFolder, CacheFoldersAreCreatedUnderTheTemporaryFolder) {
  use(temp.path());
  const std::string cache = avatarSystem::getDefaultCacheDirectory();
  // Joining with "" adds a trailing separator, which is part of the expected answer.
  EXPECT_EQ(cache, (temp.path() / "Velmon" / "Avatars2" / "").string());
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "Velmon" / "Avatars2"));
  EXPECT_EQ(avatarSystem::getDefaultCacheDirectory(), cache);
}

TEST_F(TemporaryFolder, NoCacheWhenTheFoldersCannotBeMade) {
  // A plain file named Velmon takes the place of the folder, so it cannot be created and the
  // answer is an empty string.
  use(temp.write("Velmon", "a file in the way").parent_path());
  EXPECT_EQ(avatarSystem::getDefaultCacheDirectory(), "");
}

TEST(AssetDefaults, ArchiveSitsBesideTheLibraryAndTheCacheIsUnlimited) {
  EXPECT_EQ(std::filesystem::path(avatarSystem::getDefaultAssetArchivePath()),
            platform::thisModuleDirectory() / "KyxAvatar2Assets.zip");
  EXPECT_EQ(avatarSystem::getDefaultCacheLimit(), -1);
}

}  // namespace
