/* The exports the tiled plug-ins share (Tessel decodes JPEG, Vitrum PNG): one image
   file becomes a grid of Direct3D 11 textures, one per tile, each with its
   shader-resource view.

   For one image: PrepareTexture (starts the decode thread), poll CheckPNG until 1,
   render event 1 (uploads on the render thread), poll CheckGPU until 1, then
   GetTextureHandle for each tile. To free an object: SetTextureToRemove, render
   event 2, poll CheckClear. Prepare again only when no decode is running.
   A failed decode is not reported: CheckPNG stays 0, exactly as while the decode
   runs, and no call tells the two apart; a host waits with a time-out of its own.
   Threads: the host's script thread (the engine's main thread) loads, unloads and
   prepares; the engine's render thread runs the render events; the getters and polls
   read single atomic values or the tile views under a lock and may come from any
   thread; each decode runs on a thread of its own. Each line below, and in the
   plug-in's own header, names its rule. Thread words: "the script thread", "the render
   thread", "any thread". */
#ifndef TILED_TEXTURE_PLUGIN_H
#define TILED_TEXTURE_PLUGIN_H

#include <stdint.h>

#include "EnginePluginApi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Render events, the argument of the render-event callback. */
enum {
  TILED_TEXTURE_EVENT_UPLOAD = 1,
  TILED_TEXTURE_EVENT_RELEASE = 2
};

/* The engine hands over its interfaces when it loads the plug-in: the plug-in takes the
   Direct3D 11 device and registers for device events (a device made later is taken at
   its initialise event); null interfaces leave it without a device, and uploads then do
   nothing; the script thread. */
TEXTURE_PLUGIN_API void UnityPluginLoad(EngineInterfaces* interfaces);
/* Drops the engine's interfaces, returns once every running decode has ended and
   releases the sampler state; the script thread. */
TEXTURE_PLUGIN_API void UnityPluginUnload(void);
/* The render-event callback, which the engine calls on the render thread with an event
   above (other events are ignored); the getter itself, any thread. */
TEXTURE_PLUGIN_API EngineRenderEventFunc GetRenderEventFunc(void);

/* Clears decoded and uploaded, names the image and starts decoding it. Tiles are
   image width / tilesAcross by image height / tilesDown pixels (the remainder is in
   no tile), numbered row by row from the top left. viewMipFlag 1 makes each view
   cover one mip level, any other value all of them. filterMode 0 is linear with point
   mip filtering, 1 linear, 2 anisotropic (16); any other value filter 0. A null path,
   one of 500 bytes or more, or a grid of 0 or fewer tiles either way, is refused:
   nothing decodes; the script thread. */
TEXTURE_PLUGIN_API void PrepareTexture(const char* path, uint8_t viewMipFlag, int32_t filterMode, int32_t tilesAcross,
                                       int32_t tilesDown);

/* The shader-resource view of a tile of the last upload, or null for an index outside
   the grid or before any upload; any thread. */
TEXTURE_PLUGIN_API void* GetTextureHandle(int32_t tileIndex);
/* The object (a GfxObject) that render event 2 releases (once); clears CheckClear. A
   null object is released by no event, and CheckClear stays 0; any thread. */
TEXTURE_PLUGIN_API void SetTextureToRemove(void* object);
/* 1 once the prepared image is decoded, else 0. A failed decode leaves it at 0, as a
   running one does (see above); any thread. */
TEXTURE_PLUGIN_API int32_t CheckPNG(void);
/* 1 once render event 1 uploaded every tile of the decoded image, else 0 (also after a
   failed upload); any thread. */
TEXTURE_PLUGIN_API int32_t CheckGPU(void);
/* 1 once render event 2 released the object to remove, else 0 (see the plug-in's header
   for its first value); any thread. */
TEXTURE_PLUGIN_API int32_t CheckClear(void);

#ifdef __cplusplus
}
#endif

#endif
