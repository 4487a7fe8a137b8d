/* The engine's native plug-in interfaces as the texture plug-ins use them: the
   interface registry, the graphics interface, the Direct3D 11 interface and the
   render-event callback. The engine (or a test host playing it) fills these records;
   a plug-in only calls through them. */
#ifndef ENGINE_PLUGIN_API_H
#define ENGINE_PLUGIN_API_H

#include <stdint.h>

#include "GraphicsDevice.h"

#if defined(__GNUC__)
#define TEXTURE_PLUGIN_API __attribute__((visibility("default")))
#else
#define TEXTURE_PLUGIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An interface's published identifier, two 64-bit halves. */
typedef struct EngineInterfaceGuid {
  uint64_t high;
  uint64_t low;
} EngineInterfaceGuid;

#define ENGINE_GRAPHICS_GUID_HIGH 0x7CBA0A9CA4DDB544ULL
#define ENGINE_GRAPHICS_GUID_LOW 0x8C5AD4926EB17B11ULL
#define ENGINE_GRAPHICS_D3D11_GUID_HIGH 0xAAB37EF87A87D748ULL
#define ENGINE_GRAPHICS_D3D11_GUID_LOW 0xBF76967F07EFB177ULL

/* The registry the engine hands to UnityPluginLoad: an interface by its
   identifier, or null when the engine has none. */
typedef struct EngineInterfaces {
  void* (*getInterface)(EngineInterfaceGuid guid);
} EngineInterfaces;

/* Device events: the device was made (0), is about to go (1), was reset (2, 3). */
typedef enum EngineDeviceEventType {
  ENGINE_DEVICE_EVENT_INITIALIZE = 0,
  ENGINE_DEVICE_EVENT_SHUTDOWN = 1,
  ENGINE_DEVICE_EVENT_BEFORE_RESET = 2,
  ENGINE_DEVICE_EVENT_AFTER_RESET = 3
} EngineDeviceEventType;

/* The graphics back-end the engine renders with. */
typedef enum EngineRenderer {
  ENGINE_RENDERER_D3D11 = 2,
  ENGINE_RENDERER_NULL = 4,
  ENGINE_RENDERER_OPENGL_CORE = 17
} EngineRenderer;

typedef void (*EngineDeviceEventCallback)(int eventType);

/* The graphics interface (ENGINE_GRAPHICS_GUID_*). */
typedef struct EngineGraphics {
  int (*getRenderer)(void);
  void (*registerDeviceEventCallback)(EngineDeviceEventCallback callback);
  void (*unregisterDeviceEventCallback)(EngineDeviceEventCallback callback);
} EngineGraphics;

/* The Direct3D 11 interface (ENGINE_GRAPHICS_D3D11_GUID_*): the engine's device,
   which the engine owns (no reference is handed out). */
typedef struct EngineGraphicsD3D11 {
  GfxDevice* (*getDevice)(void);
} EngineGraphicsD3D11;

/* What GetRenderEventFunc returns; the engine calls it on its render thread. */
typedef void (*EngineRenderEventFunc)(int eventId);

#ifdef __cplusplus
}
#endif

#endif
