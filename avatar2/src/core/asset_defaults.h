#pragma once

#include <cstdint>
#include <string>

// What the asset loader takes when the start-up record leaves it open.
namespace avatarSystem {

// "KyxAvatar2Assets.zip" beside this library's own file.
std::string getDefaultAssetArchivePath();
// "<temporary folder>/Velmon/Avatars2/", both folders created with mode 0700; empty (no
// cache) when they cannot be, or when either belongs to another user, is a symbolic link
// or may be written by others.
std::string getDefaultCacheDirectory();
// -1: unlimited, the loader turns it into its own bounds.
std::int64_t getDefaultCacheLimit();

}  // namespace avatarSystem
