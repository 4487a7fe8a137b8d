#pragma once

#include <string>

#include "EnginePluginApi.h"
#include "library_driver.h"

// What the texture plug-ins' drivers share: the engine they are loaded into (its
// interfaces in the callbacks module, its render thread the host's calling thread)
// and the images they decode.
namespace lifecycle {

enum class ImageFormat { Jpeg, Png };

// A 4096 x 4096 image of the format, written once for every run of the build: its
// decode takes long enough to race.
std::string bigImage(ImageFormat format);
// A 256 x 256 image of the format, decoded at once.
std::string smallImage(ImageFormat format);

// UnityPluginLoad with the engine's interfaces and its device's start; UnityPluginUnload.
void loadPlugin(const platform::DynamicLibrary& library, int renderer);
void unloadPlugin(const platform::DynamicLibrary& library);

// The engine's render event id, on the calling thread.
void renderEvent(const platform::DynamicLibrary& library, int id);

// Polls the plug-in's CheckPNG until the decode is done.
void waitDecoded(const platform::DynamicLibrary& library);
// The host's frame while it waits: the plug-in's status flags, read once.
void pollStatus(const platform::DynamicLibrary& library);

}  // namespace lifecycle
