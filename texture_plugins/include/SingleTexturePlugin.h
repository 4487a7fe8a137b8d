/* The exports of the single-texture plug-ins (Pictor decodes JPEG, Glazier PNG): one
   image file becomes one OpenGL texture.

   For one image: PrepareImagePlugin, render event 1 (starts the decode thread), poll
   CheckPNG until 1, render event 2 (uploads on the render thread), poll CheckGPU
   until 1, then GetTextureHandle, GetWidth and GetHeight. To free an earlier texture:
   SetTextureToRemove with its name, render event 4, poll CheckClear. Prepare again
   only when no decode is running.
   A failed decode (file missing or unreadable, decoder error) is not reported: it
   never sets CheckPNG, which reads 0 exactly as while the decode still runs, and no
   call tells the two apart. A host waits for CheckPNG with a time-out of its own. A
   decode given up on may still be running and may still complete, so a new prepare
   after a time-out can see the old image's flag and size.
   Threads: the host's script thread prepares, reads and polls; the engine's render
   thread runs the render events; each decode runs on a thread of its own. */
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

/* The engine hands over its interfaces when it loads the plug-in. */
TEXTURE_PLUGIN_API void UnityPluginLoad(EngineInterfaces* interfaces);
/* Returns once every running decode has ended. */
TEXTURE_PLUGIN_API void UnityPluginUnload(void);
/* The render-event callback the engine calls on its render thread with an event above. */
TEXTURE_PLUGIN_API EngineRenderEventFunc GetRenderEventFunc(void);

/* Clears the three flags and names the next image. A path of 500 bytes or more is
   refused: no path is kept and nothing decodes. The second argument is unused. */
TEXTURE_PLUGIN_API void PrepareImagePlugin(const char* path, int32_t unused, int32_t filterMode);

/* The decoded image's size in pixels, valid once CheckPNG answered 1. */
TEXTURE_PLUGIN_API int32_t GetWidth(void);
TEXTURE_PLUGIN_API int32_t GetHeight(void);
/* Decoded, uploaded and cleared, as 0 or 1. A failed decode leaves CheckPNG at 0, as a
   running one does (see above). */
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
