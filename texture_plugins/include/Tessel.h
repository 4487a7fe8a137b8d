/* Tessel decodes a JPEG file into tiles of RGBX pixels. CheckClear answers 1 until
   the first SetTextureToRemove. */
#ifndef TESSEL_H
#define TESSEL_H

#include "TiledTexturePlugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The tile width of the last decoded image, in pixels (0 before any decode); any thread. */
TEXTURE_PLUGIN_API int32_t GetTileWidth(void);
/* The tile height of the last decoded image, in pixels (0 before any decode); any thread. */
TEXTURE_PLUGIN_API int32_t GetTileHeight(void);
/* The texture of the last tile of the last upload, null before any; it lives as long as
   that tile's view; any thread. */
TEXTURE_PLUGIN_API void* LastTexPointer(void);

#ifdef __cplusplus
}
#endif

#endif
