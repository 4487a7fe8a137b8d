#pragma once

#include <filesystem>
#include <string>

namespace kyxavatar {

// "Velmon/Avatars/" under the user's temporary folder, made private to the user (mode
// 0700); empty when it cannot be made, or when "Velmon" exists but is not a directory
// the user owns (another user could then read or plant cache files).
std::string GetCacheFolder();
std::string CacheFolderUnder(const std::filesystem::path& temporaryFolder);

}  // namespace kyxavatar
