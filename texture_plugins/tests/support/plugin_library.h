#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "EnginePluginApi.h"
#include "platform/dynamic_library.h"

namespace texplug::testing {

// The exports every texture plug-in has, whatever it uploads.
struct EngineEntryPoints {
  void (*load)(EngineInterfaces* interfaces) = nullptr;
  void (*unload)() = nullptr;
  EngineRenderEventFunc (*renderEventFunc)() = nullptr;
  int32_t (*checkPng)() = nullptr;
  int32_t (*checkGpu)() = nullptr;
  int32_t (*checkClear)() = nullptr;
};

// The library's export of that name; a missing one fails the test and gives nullptr.
template <class Function>
Function exportedFunction(const platform::DynamicLibrary& library, const char* name) {
  auto found = library.function<Function>(name);
  EXPECT_TRUE(found) << name << ": " << found.error();
  return found ? *found : nullptr;
}

void resolveEntryPoints(const platform::DynamicLibrary& library, EngineEntryPoints& api);

// Polls CheckPNG until it answers 1; false when the decode seems hung.
bool waitForDecode(const EngineEntryPoints& api);

// With a decode held in the open of the FIFO: expects unload to wait for it, then
// feeds the source file through the FIFO and expects unload to return with the
// image decoded.
void expectUnloadWaitsForDecode(const EngineEntryPoints& api, const std::filesystem::path& fifo,
                                const std::filesystem::path& source);

}  // namespace texplug::testing
