/*
 * Connects a plug-in to the engine through the interface registry passed to load. Interfaces and
 * their function pointers are checked before use, so a missing one yields null or -1 instead of a
 * crash. unload undoes the registration with the same callback and then drops the pointers.
 */
#include "frame/engine_binding.h"

namespace texplug {

void EngineBinding::load(EngineInterfaces* interfaces, EngineDeviceEventCallback callback) {
  interfaces_ = interfaces;
  // Needs interfaces_ set already, because the lookup reads it.
  graphics_ = static_cast<EngineGraphics*>(interface(ENGINE_GRAPHICS_GUID_HIGH, ENGINE_GRAPHICS_GUID_LOW));
  callback_ = callback;
  if (graphics_ && graphics_->registerDeviceEventCallback) graphics_->registerDeviceEventCallback(callback_);
}

void EngineBinding::unload() {
  if (graphics_ && graphics_->unregisterDeviceEventCallback) graphics_->unregisterDeviceEventCallback(callback_);
  interfaces_ = nullptr;
  graphics_ = nullptr;
  callback_ = nullptr;
}

void* EngineBinding::interface(uint64_t high, uint64_t low) const {
  if (!interfaces_ || !interfaces_->getInterface) return nullptr;
  return interfaces_->getInterface(EngineInterfaceGuid{high, low});
}

int EngineBinding::renderer() const {
  return graphics_ && graphics_->getRenderer ? graphics_->getRenderer() : -1;
}

GfxDevice* EngineBinding::d3d11Device() const {
  // Looked up again on each call, so a caller gets the device the engine reports at that moment.
  auto* d3d11 =
      static_cast<EngineGraphicsD3D11*>(interface(ENGINE_GRAPHICS_D3D11_GUID_HIGH, ENGINE_GRAPHICS_D3D11_GUID_LOW));
  return d3d11 && d3d11->getDevice ? d3d11->getDevice() : nullptr;
}

}  // namespace texplug
