/*
 * Turns paths relative to the build folder into absolute ones, finding that folder once from the
 * running program's location and keeping each answer for the rest of the process.
 */
#include "testkit/built_path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace testkit {
namespace {

std::filesystem::path findBuildFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // Climbs from the program's folder, so the nearest CMakeCache.txt wins; the loop ends at the
    // root, which has no relative part.
    for (auto folder = program.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
      if (std::filesystem::exists(folder / "CMakeCache.txt", error)) return folder;
    }
  }
  std::fprintf(stderr, "testkit: no build folder (CMakeCache.txt) above %s\n", program.c_str());
  std::abort();
}

}  // namespace

const char* builtPath(const char* relative) {
  static const std::filesystem::path buildFolder = findBuildFolder();
  static std::mutex mutex;
  static std::map<std::string, std::string, std::less<>> answers;  // nodes never move
  const std::lock_guard lock(mutex);
  auto found = answers.find(relative);
  if (found == answers.end()) {
    // Entries are never erased or changed, so the returned pointer stays valid after the lock is
    // released.
    found = answers.emplace(relative, (buildFolder / relative).lexically_normal().string()).first;
  }
  return found->second.c_str();
}

}  // namespace testkit
