/* The exports of the single-texture plug-ins (Pictor decodes JPEG, Glazier PNG): one
   image file becomes one OpenGL texture.

   For one image: PrepareImagePlugin, render event 1 (starts the decode thread), poll
   CheckPNG until 1, render event 2 (uploads on the render thread), poll CheckGPU
   until 1, then GetTextureHandle, GetWidth and GetHeight. To free an earlier texture:
   SetTextureToRemove with its name, render event 4, poll CheckClear. Prepare again
   only when no decode is running. */
#ifndef SINGLE_TEXTURE_PLUGIN_H
#define SINGLE_TEXTURE_PLUGIN_H

#include <stdint.h>

#include "EnginePluginApi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Render events, the argument of the render-event callback. */
enum {
  SINGLE_TEXTURE_EVENT_DECODE = 1,
  SINGLE_TEXTURE_EVENT_UPLOAD = 2,
  SINGLE_TEXTURE_EVENT_DELETE = 4
};

/* Texture filters: 0 nearest, 1 linear, 2 trilinear minification with linear
   magnification; any other value keeps the driver's defaults. */

TEXTURE_PLUGIN_API void UnityPluginLoad(EngineInterfaces* interfaces);
/* Returns once every running decode has ended. */
TEXTURE_PLUGIN_API void UnityPluginUnload(void);
TEXTURE_PLUGIN_API EngineRenderEventFunc GetRenderEventFunc(void);

/* Clears the three flags and names the next image. A path of 500 bytes or more is
   refused: no path is kept and nothing decodes. The second argument is unused. */
TEXTURE_PLUGIN_API void PrepareImagePlugin(const char* path, int32_t unused, int32_t filterMode);

TEXTURE_PLUGIN_API int32_t GetWidth(void);
TEXTURE_PLUGIN_API int32_t GetHeight(void);
/* Decoded, uploaded and cleared, as 0 or 1. A failed decode leaves CheckPNG at 0. */
TEXTURE_PLUGIN_API int32_t CheckPNG(void);
TEXTURE_PLUGIN_API int32_t CheckGPU(void);
TEXTURE_PLUGIN_API int32_t CheckClear(void);
/* The OpenGL texture name of the last upload. */
TEXTURE_PLUGIN_API uint32_t GetTextureHandle(void);
/* A name above 0 becomes the texture that render event 4 deletes; others are ignored. */
TEXTURE_PLUGIN_API void SetTextureToRemove(int32_t textureName);

#ifdef __cplusplus
}
#endif

#endif
