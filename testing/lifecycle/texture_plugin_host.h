#pragma once

#include <string>

#include "library_driver.h"
#include "test_engine.h"

// What the texture plug-ins' drivers share: the stand-in engine they are loaded into
// and the large images they decode.
namespace lifecycle {

enum class ImageFormat { Jpeg, Png };

// A 4096 x 4096 image of the format, written once for every run of the build.
std::string bigImage(ImageFormat format);

// The engine, made on first use with the renderer and kept for the whole process, as a
// real engine is.
texplug::testing::TestEngine& engine(int renderer);

// UnityPluginLoad with the engine's interfaces and its device's start; UnityPluginUnload.
void loadPlugin(const platform::DynamicLibrary& library, int renderer);
void unloadPlugin(const platform::DynamicLibrary& library);

}  // namespace lifecycle
