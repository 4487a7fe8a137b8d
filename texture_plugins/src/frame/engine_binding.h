#pragma once

#include <cstdint>

#include "EnginePluginApi.h"

namespace texplug {

// A plug-in's hold on the engine: its interface registry and graphics interface,
// with the device-event callback registered between load and unload.
class EngineBinding {
 public:
  // Keeps the registry, fetches the graphics interface and registers callback with it.
  void load(EngineInterfaces* interfaces, EngineDeviceEventCallback callback);
  // Unregisters the callback and forgets the engine.
  void unload();

  // An interface of the registry by its identifier, or null.
  void* interface(uint64_t high, uint64_t low) const;
  // The engine's renderer, or -1 without a graphics interface.
  int renderer() const;
  // The engine's Direct3D 11 device, or null.
  GfxDevice* d3d11Device() const;

 private:
  EngineInterfaces* interfaces_ = nullptr;
  EngineGraphics* graphics_ = nullptr;
  EngineDeviceEventCallback callback_ = nullptr;
};

}  // namespace texplug
