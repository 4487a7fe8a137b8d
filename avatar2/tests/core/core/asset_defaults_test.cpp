/*
 * Checks the default asset locations and also who may access the cache folders. The fixture
 * redirects $TMPDIR, the tests arrange the folders beneath it, and an empty string from
 * getDefaultCacheDirectory() means that no cache is used.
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
  void TearDown() override {
    if (saved_) setenv("TMPDIR", saved_->c_str(), 1);
    else unsetenv("TMPDIR");
  }

 private:
  // Read while the fixture is being constructed, before use() can change the variable. An unset
  // variable is kept as nullopt, so TearDown() can remove it again instead of setting it to an
  // empty text.
  std::optional<std::string> saved_ = std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR"))
                                                             : std::nullopt;
};

TEST_F(TemporaryFolder, CacheFoldersAreCreatedUnderTheTemporaryFolder) {
  use(temp.path());
  const std::string cache = avatarSystem::getDefaultCacheDirectory();
  EXPECT_EQ(cache, (temp.path() / "Velmon" / "Avatars2" / "").string());
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "Velmon" / "Avatars2"));
  // The second call finds the folders already there and must accept them.
  EXPECT_EQ(avatarSystem::getDefaultCacheDirectory(), cache);
}

TEST_F(TemporaryFolder, NoCacheWhenTheFoldersCannotBeMade) {
  use(temp.write("Velmon", "a file in the way").parent_path());
  EXPECT_EQ(avatarSystem::getDefaultCacheDirectory(), "");
}

// The temporary folder may be shared: folders others may write to, or that are links,
// give no cache.
TEST_F(TemporaryFolder, CacheFoldersArePrivate) {
  use(temp.path());
  ASSERT_NE(avatarSystem::getDefaultCacheDirectory(), "");
  const auto velmon = temp.path() / "Velmon";
  // Both levels are checked, for exactly owner read, write and search and nothing for group or
  // others.
  EXPECT_EQ(std::filesystem::status(velmon).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::status(velmon / "Avatars2").permissions(), std::filesystem::perms::owner_all);
  // Adding write access for others to a folder that was accepted a moment ago is enough to have it
  // refused.
  std::filesystem::permissions(velmon / "Avatars2", std::filesystem::perms::others_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(avatarSystem::getDefaultCacheDirectory(), "");
  // Clears the way for the link, which could not be created while Velmon exists. Its target is an
  // ordinary folder, so the refusal comes from the link.
  std::filesystem::remove_all(velmon);
  std::filesystem::create_directory(temp.path() / "elsewhere");
  std::filesystem::create_directory_symlink(temp.path() / "elsewhere", velmon);
  EXPECT_EQ(avatarSystem::getDefaultCacheDirectory(), "");
}

TEST(AssetDefaults, ArchiveSitsBesideTheLibraryAndTheCacheIsUnlimited) {
  EXPECT_EQ(std::filesystem::path(avatarSystem::getDefaultAssetArchivePath()),
            platform::thisModuleDirectory() / "KyxAvatar2Assets.zip");
  EXPECT_EQ(avatarSystem::getDefaultCacheLimit(), -1);
}

}  // namespace
