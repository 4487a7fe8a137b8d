/* The exports the tiled plug-ins share (Tessel decodes JPEG, Vitrum PNG): one image
   file becomes a grid of Direct3D 11 textures, one per tile, each with its
   shader-resource view.

   For one image: PrepareTexture (starts the decode thread), poll CheckPNG until 1,
   render event 1 (uploads on the render thread), poll CheckGPU until 1, then
   GetTextureHandle for each tile. To free an object: SetTextureToRemove, render
   event 2, poll CheckClear. Prepare again only when no decode is running.
   A failed decode is not reported: CheckPNG stays 0, exactly as while the decode
   runs, and no call tells the two apart; a host waits with a time-out of its own.
   Threads: the host's script thread prepares, reads and polls; the engine's render
   thread runs the render events; each decode runs on a thread of its own. */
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

/* The engine hands over its interfaces when it loads the plug-in. */
TEXTURE_PLUGIN_API void UnityPluginLoad(EngineInterfaces* interfaces);
/* Returns once every running decode has ended. */
TEXTURE_PLUGIN_API void UnityPluginUnload(void);
/* The render-event callback the engine calls on its render thread with an event above. */
TEXTURE_PLUGIN_API EngineRenderEventFunc GetRenderEventFunc(void);

/* Clears decoded and uploaded, names the image and starts decoding it. Tiles are
   image width / tilesAcross by image height / tilesDown pixels (the remainder is in
   no tile), numbered row by row from the top left. viewMipFlag 1 makes each view
   cover one mip level, any other value all of them. filterMode 0 is linear with point
   mip filtering, 1 linear, 2 anisotropic (16); any other value filter 0. A path of 500
   bytes or more, or a grid of 0 or fewer tiles either way, is refused: nothing decodes. */
TEXTURE_PLUGIN_API void PrepareTexture(const char* path, uint8_t viewMipFlag, int32_t filterMode, int32_t tilesAcross,
                                       int32_t tilesDown);

/* The shader-resource view of a tile, or null for an index outside the grid. */
TEXTURE_PLUGIN_API void* GetTextureHandle(int32_t tileIndex);
/* The object that render event 2 releases (once); clears CheckClear. */
TEXTURE_PLUGIN_API void SetTextureToRemove(void* object);
/* Decoded, uploaded and cleared, as 0 or 1. A failed decode leaves CheckPNG at 0, as a
   running one does (see above). */
TEXTURE_PLUGIN_API int32_t CheckPNG(void);
TEXTURE_PLUGIN_API int32_t CheckGPU(void);
TEXTURE_PLUGIN_API int32_t CheckClear(void);

#ifdef __cplusplus
}
#endif

#endif
