/*
 * Binds a loaded plug-in's common exports and watches its decode through them. Completion is seen
 * by polling CheckPNG, while the unload check holds a decode back with a FIFO and runs unload on a
 * second thread. The entry points must be resolved before either is called.
 */
#include "plugin_library.h"

#include <chrono>
#include <future>
#include <thread>

#include "fifo_writer.h"

namespace texplug::testing {
namespace {

// Decodes of the small files here take milliseconds; this only bounds a hang.
constexpr auto kDecodeDeadline = std::chrono::seconds(20);

}  // namespace

void resolveEntryPoints(const platform::DynamicLibrary& library, EngineEntryPoints& api) {
  api.load = exportedFunction<decltype(api.load)>(library, "UnityPluginLoad");
  api.unload = exportedFunction<decltype(api.unload)>(library, "UnityPluginUnload");
  api.renderEventFunc = exportedFunction<decltype(api.renderEventFunc)>(library, "GetRenderEventFunc");
  api.checkPng = exportedFunction<decltype(api.checkPng)>(library, "CheckPNG");
  api.checkGpu = exportedFunction<decltype(api.checkGpu)>(library, "CheckGPU");
  api.checkClear = exportedFunction<decltype(api.checkClear)>(library, "CheckClear");
}

bool waitForDecode(const EngineEntryPoints& api) {
  const auto deadline = std::chrono::steady_clock::now() + kDecodeDeadline;
  while (api.checkPng() == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void expectUnloadWaitsForDecode(const EngineEntryPoints& api, const std::filesystem::path& fifo,
                                const std::filesystem::path& source) {
  // Unload is expected to block, so it runs on its own thread and leaves this one free to feed the
  // FIFO.
  auto unloaded = std::async(std::launch::async, [&api] { api.unload(); });
  EXPECT_EQ(unloaded.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  ASSERT_NO_FATAL_FAILURE(feedFifo(fifo, source));
  unloaded.get();
  // An answer of 1 shows that unload let the decode finish instead of dropping it.
  EXPECT_EQ(api.checkPng(), 1);
}

}  // namespace texplug::testing
