#include "core/asset_defaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/paths.h"

namespace avatarSystem {

std::string getDefaultAssetArchivePath() {
  return (platform::thisModuleDirectory() / "KyxAvatar2Assets.zip").string();
}

namespace {

// The temporary folder may be shared by every user: a cache folder is used only when it
// is a real directory of this user that no one else may write to.
bool isPrivateFolder(const std::filesystem::path& folder) {
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  return status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string getDefaultCacheDirectory() {
  std::filesystem::path folder = platform::userTemporaryDirectory();
  for (const char* part : {"Velmon", "Avatars2"}) {
    folder /= part;
    if (mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) return {};
    if (!isPrivateFolder(folder)) return {};
  }
  return (folder / "").string();
}

std::int64_t getDefaultCacheLimit() { return -1; }

}  // namespace avatarSystem
