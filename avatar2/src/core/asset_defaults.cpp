#include "core/asset_defaults.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace avatarSystem {

std::string getDefaultAssetArchivePath() {
  return (platform::thisModuleDirectory() / "KyxAvatar2Assets.zip").string();
}

std::string getDefaultCacheDirectory() {
  std::filesystem::path folder = platform::userTemporaryDirectory();
  for (const char* part : {"Velmon", "Avatars2"}) {
    folder /= part;
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) return {};
  }
  return (folder / "").string();
}

std::int64_t getDefaultCacheLimit() { return -1; }

}  // namespace avatarSystem
