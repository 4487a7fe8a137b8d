#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace avatarSystem {

// The VR runtime the host process runs under.
enum class VrSubsystem : std::int32_t { None = 0, VelmonVR = 1, SteamVR = 2, PSVR = 3 };

// The text that start-up logs and records for a code.
std::string_view vrSubsystemName(VrSubsystem code);

// Fills modules with the lower-cased file names of every module loaded in the
// process; answers whether the enumeration succeeded.
bool listLoadedModules(std::vector<std::string>& modules);

// The VR runtime recognised among lower-cased module file names; nothing is loaded.
VrSubsystem vrSubsystemOf(const std::vector<std::string>& modules);

// The VR runtime of the current process.
VrSubsystem detectVrSubsystem();

}  // namespace avatarSystem
