#include "texture_plugin_host.h"

#include <unistd.h>

#include <filesystem>

#include "built_paths.h"
#include "test_images.h"

namespace lifecycle {

namespace tex = texplug::testing;

std::string bigImage(ImageFormat format) {
  constexpr int kSide = 4096;
  const std::filesystem::path folder = testkit::builtPath(LIFECYCLE_IMAGE_DIR);
  const std::filesystem::path path = folder / (format == ImageFormat::Jpeg ? "big.jpg" : "big.png");
  if (std::filesystem::exists(path)) return path;
  // Another process may be writing it too: each writes a file of its own and renames
  // it into place.
  std::filesystem::create_directories(folder);
  const std::filesystem::path own = path.string() + "." + std::to_string(getpid());
  if (format == ImageFormat::Jpeg)
    tex::writeJpeg(own, kSide, kSide, 3);
  else
    tex::writePng(own, tex::patternPng(kSide, kSide, 2));
  std::filesystem::rename(own, path);
  return path;
}

tex::TestEngine& engine(int renderer) {
  static auto* const running = new tex::TestEngine(renderer);
  return *running;
}

void loadPlugin(const platform::DynamicLibrary& library, int renderer) {
  exportOf<void (*)(EngineInterfaces*)>(library, "UnityPluginLoad")(engine(renderer).interfaces());
  engine(renderer).deviceEvent(ENGINE_DEVICE_EVENT_INITIALIZE);
}

void unloadPlugin(const platform::DynamicLibrary& library) {
  exportOf<void (*)()>(library, "UnityPluginUnload")();
}

}  // namespace lifecycle
