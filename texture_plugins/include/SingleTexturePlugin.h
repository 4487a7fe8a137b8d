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
   Threads: the host's script thread (the engine's main thread) loads, unloads and
   prepares; the engine's render thread runs the render events; the getters and polls
   read single atomic values and may come from any thread; each decode runs on a thread
   of its own. Each line below names its rule. Thread words: "the script thread", "the
   render thread", "any thread". */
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

/* The engine hands over its interfaces when it loads the plug-in: the plug-in registers
   for device events; null interfaces, or no graphics interface, leave it without them;
   the script thread. */
TEXTURE_PLUGIN_API void UnityPluginLoad(EngineInterfaces* interfaces);
/* Drops the engine's interfaces and returns once every running decode has ended; the
   script thread. */
TEXTURE_PLUGIN_API void UnityPluginUnload(void);
/* The render-event callback, which the engine calls on the render thread with an event
   above (other events are ignored); the getter itself, any thread. */
TEXTURE_PLUGIN_API EngineRenderEventFunc GetRenderEventFunc(void);

/* Clears the three flags and names the next image, which render event 1 decodes. A null
   path or one of 500 bytes or more is refused: no path is kept and nothing decodes. The
   second argument is unused; the script thread. */
TEXTURE_PLUGIN_API void PrepareImagePlugin(const char* path, int32_t unused, int32_t filterMode);

/* The width in pixels of the last decoded image, valid once CheckPNG answered 1 (0
   before any decode); any thread. */
TEXTURE_PLUGIN_API int32_t GetWidth(void);
/* Its height in pixels, as GetWidth; any thread. */
TEXTURE_PLUGIN_API int32_t GetHeight(void);
/* 1 once the prepared image is decoded, else 0. A failed decode leaves it at 0, as a
   running one does (see above); any thread. */
TEXTURE_PLUGIN_API int32_t CheckPNG(void);
/* 1 once render event 2 uploaded the decoded image, else 0; any thread. */
TEXTURE_PLUGIN_API int32_t CheckGPU(void);
/* 1 once render event 4 ran after the last prepare, else 0; any thread. */
TEXTURE_PLUGIN_API int32_t CheckClear(void);
/* The OpenGL texture name of the last upload, 0 before any; any thread. */
TEXTURE_PLUGIN_API uint32_t GetTextureHandle(void);
/* A name above 0 becomes the texture that render event 4 deletes; others are ignored;
   any thread. */
TEXTURE_PLUGIN_API void SetTextureToRemove(int32_t textureName);

#ifdef __cplusplus
}
#endif

#endif
