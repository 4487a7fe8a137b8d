#include "core/profiling/vr_subsystem.h"

#include <algorithm>
#include <cctype>

#include "platform/dynamic_library.h"

namespace avatarSystem {
namespace {

bool contains(const std::vector<std::string>& modules, std::string_view baseName) {
  const std::string fileName = platform::libraryFileName(baseName);
  return std::find(modules.begin(), modules.end(), fileName) != modules.end();
}

}  // namespace

std::string_view vrSubsystemName(VrSubsystem code) {
  switch (code) {
    case VrSubsystem::VelmonVR: return "VelmonVR";
    case VrSubsystem::SteamVR: return "SteamVR";
    case VrSubsystem::PSVR: return "PSVR";
    case VrSubsystem::None: break;
  }
  return "Unknown / none detected";
}

bool listLoadedModules(std::vector<std::string>& modules) {
  const std::vector<std::string> paths = platform::loadedModules();
  if (paths.empty()) return false;
  for (const std::string& path : paths) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    modules.push_back(std::move(name));
  }
  return true;
}

VrSubsystem vrSubsystemOf(const std::vector<std::string>& modules) {
  if ((contains(modules, "steam_api") || contains(modules, "steam_api64")) &&
      contains(modules, "steamvr"))
    return VrSubsystem::SteamVR;
  if (contains(modules, "libkyxplatform64_1")) return VrSubsystem::VelmonVR;
  return VrSubsystem::None;
}

VrSubsystem detectVrSubsystem() {
  std::vector<std::string> modules;
  if (!listLoadedModules(modules)) return VrSubsystem::None;
  return vrSubsystemOf(modules);
}

}  // namespace avatarSystem
