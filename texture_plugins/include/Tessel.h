/* Tessel decodes a JPEG file into tiles of RGBX pixels. CheckClear answers 1 until
   the first SetTextureToRemove. */
#ifndef TESSEL_H
#define TESSEL_H

#include "TiledTexturePlugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The tile size of the last decoded image, in pixels. */
TEXTURE_PLUGIN_API int32_t GetTileWidth(void);
TEXTURE_PLUGIN_API int32_t GetTileHeight(void);
/* The texture of the last tile of the last upload; it lives as long as that tile's view. */
TEXTURE_PLUGIN_API void* LastTexPointer(void);

#ifdef __cplusplus
}
#endif

#endif
