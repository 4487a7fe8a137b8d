/*
 * Creates the test images on demand and plays the engine towards a texture plug-in, whose exports
 * are looked up by name. loadPlugin takes the engine's interfaces from the host callbacks, so
 * those must be open before it runs; render events and status polls follow it.
 */
#include "texture_plugin_host.h"

#include <unistd.h>

#include <filesystem>

#include "built_paths.h"
#include "test_images.h"

namespace lifecycle {
namespace {

namespace tex = texplug::testing;

std::string imageOfSide(ImageFormat format, int side) {
  const std::filesystem::path folder = testkit::builtPath(LIFECYCLE_IMAGE_DIR);
  const std::string name = std::to_string(side) + (format == ImageFormat::Jpeg ? ".jpg" : ".png");
  const std::filesystem::path path = folder / name;
  if (std::filesystem::exists(path)) return path;
  // Another process may be writing it too: each writes a file of its own and renames
  // it into place.
  std::filesystem::create_directories(folder);
  // Process 71 writes 256.png.71 beside 256.png; staying in one folder keeps the rename within one
  // file system, where it replaces the target in a single step.
  const std::filesystem::path own = path.string() + "." + std::to_string(getpid());
  if (format == ImageFormat::Jpeg)
    tex::writeJpeg(own, side, side, 3);
  else
    tex::writePng(own, tex::patternPng(side, side, 2));
  std::filesystem::rename(own, path);
  return path;
}

}  // namespace

std::string bigImage(ImageFormat format) { return imageOfSide(format, 4096); }

std::string smallImage(ImageFormat format) { return imageOfSide(format, 256); }

void loadPlugin(const platform::DynamicLibrary& library, int renderer) {
  EngineInterfaces* interfaces = hostCallback<EngineInterfaces* (*)(int)>("texture_engine_interfaces")(renderer);
  exportOf<void (*)(EngineInterfaces*)>(library, "UnityPluginLoad")(interfaces);
  // The plug-in has to register its callback during UnityPluginLoad, because the initialize event
  // is sent straight afterwards.
  require(hostCallback<int (*)()>("texture_engine_device_callbacks")() > 0,
          "the plug-in registered no device-event callback");
  hostCallback<void (*)(int)>("texture_engine_device_event")(ENGINE_DEVICE_EVENT_INITIALIZE);
}

void unloadPlugin(const platform::DynamicLibrary& library) {
  exportOf<void (*)()>(library, "UnityPluginUnload")();
}

void renderEvent(const platform::DynamicLibrary& library, int id) {
  exportOf<EngineRenderEventFunc (*)()>(library, "GetRenderEventFunc")()(id);
}

void waitDecoded(const platform::DynamicLibrary& library) {
  const auto decoded = exportOf<int32_t (*)()>(library, "CheckPNG");
  // Only an answer of exactly 1 counts as done; the step fails when pollUntil gives up first.
  require(pollUntil([&] { return decoded() == 1; }), "the decode did not end");
}

void pollStatus(const platform::DynamicLibrary& library) {
  // The answers are dropped, since only making the calls matters here; the sleep keeps a caller's
  // loop from spinning.
  for (const char* flag : {"CheckPNG", "CheckGPU", "CheckClear"}) exportOf<int32_t (*)()>(library, flag)();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace lifecycle
