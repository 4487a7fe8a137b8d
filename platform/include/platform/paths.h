#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The user's temporary folder: $TMPDIR when set and not empty, else /tmp.
std::filesystem::path userTemporaryDirectory();

// The file of the module (program or shared library) that holds address.
std::optional<std::filesystem::path> modulePath(const void* address);

// The directory of the module this code is linked into: each library that links
// the platform layer gets its own directory here.
std::filesystem::path thisModuleDirectory();

}  // namespace platform
