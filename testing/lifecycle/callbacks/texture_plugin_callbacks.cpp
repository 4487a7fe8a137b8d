// What the texture plug-ins call back: the engine's interface registry, its graphics
// interface (the renderer and the device-event callbacks) and its Direct3D 11
// interface, which has no device. The host plays the rest of the engine through
// texture_engine_*: it delivers device events, and render events on its own thread.
#include <mutex>

#include "EnginePluginApi.h"

namespace {

constexpr int kCallbackCapacity = 8;

// Trivially destructible: nothing of it runs when the module is unloaded.
std::mutex engineMutex;
int engineRenderer = ENGINE_RENDERER_NULL;
EngineDeviceEventCallback deviceCallbacks[kCallbackCapacity];
int deviceCallbackCount = 0;

int getRenderer() {
  std::lock_guard lock(engineMutex);
  return engineRenderer;
}

void registerDeviceCallback(EngineDeviceEventCallback callback) {
  std::lock_guard lock(engineMutex);
  if (deviceCallbackCount < kCallbackCapacity) deviceCallbacks[deviceCallbackCount++] = callback;
}

void unregisterDeviceCallback(EngineDeviceEventCallback callback) {
  std::lock_guard lock(engineMutex);
  int kept = 0;
  for (int i = 0; i < deviceCallbackCount; ++i)
    if (deviceCallbacks[i] != callback) deviceCallbacks[kept++] = deviceCallbacks[i];
  deviceCallbackCount = kept;
}

GfxDevice* getDevice() { return nullptr; }

EngineGraphics graphics{getRenderer, registerDeviceCallback, unregisterDeviceCallback};
EngineGraphicsD3D11 d3d11{getDevice};

void* getInterface(EngineInterfaceGuid guid) {
  if (guid.high == ENGINE_GRAPHICS_GUID_HIGH && guid.low == ENGINE_GRAPHICS_GUID_LOW) return &graphics;
  if (guid.high == ENGINE_GRAPHICS_D3D11_GUID_HIGH && guid.low == ENGINE_GRAPHICS_D3D11_GUID_LOW) return &d3d11;
  return nullptr;
}

EngineInterfaces interfaces{getInterface};

}  // namespace

extern "C" {

// The registry to hand UnityPluginLoad, for an engine rendering with renderer.
EngineInterfaces* texture_engine_interfaces(int renderer) {
  std::lock_guard lock(engineMutex);
  engineRenderer = renderer;
  return &interfaces;
}

// Delivers a device event to every registered callback.
void texture_engine_device_event(int type) {
  EngineDeviceEventCallback callbacks[kCallbackCapacity];
  int count = 0;
  {
    std::lock_guard lock(engineMutex);
    for (; count < deviceCallbackCount; ++count) callbacks[count] = deviceCallbacks[count];
  }
  for (int i = 0; i < count; ++i) callbacks[i](type);
}

int texture_engine_device_callbacks() {
  std::lock_guard lock(engineMutex);
  return deviceCallbackCount;
}

}  // extern "C"
