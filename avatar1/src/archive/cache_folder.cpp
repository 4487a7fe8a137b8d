/*
 * Makes the cache directory one level at a time, outermost first, and gives up with an empty
 * string at the first level that cannot be made private.
 */
#include "archive/cache_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"

namespace kyxavatar {
namespace {

// Makes the directory, or accepts it when it already is a private directory of ours.
bool makePrivateDirectory(const std::filesystem::path& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat status{};
  // lstat does not follow links, so a symbolic link is refused even if it leads to a directory of
  // ours.
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return false;
  // A directory of ours with a looser mode, such as 0755, is narrowed to 0700.
  return (status.st_mode & 0777) == 0700 || chmod(path.c_str(), 0700) == 0;
}

}  // namespace

std::string CacheFolderUnder(const std::filesystem::path& temporaryFolder) {
  const std::filesystem::path velmon = temporaryFolder / "Velmon";
  if (!makePrivateDirectory(velmon)) return {};
  const std::filesystem::path avatars = velmon / "Avatars";
  if (!makePrivateDirectory(avatars)) return {};
  // The closing slash lets a caller append a file name directly.
  return avatars.string() + "/";
}

std::string GetCacheFolder() { return CacheFolderUnder(platform::userTemporaryDirectory()); }

}  // namespace kyxavatar
