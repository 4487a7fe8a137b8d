/* Vitrum decodes a PNG file into tiles of RGBA pixels: grey, grey with alpha and
   palette files are expanded, RGB gains an alpha of 255, 16-bit samples are cut to 8
   and interlaced files are read whole. CheckClear answers 0 until the first release. */
#ifndef VITRUM_H
#define VITRUM_H

#include "TiledTexturePlugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The tile width of the last decoded image, in pixels (0 before any decode); any thread. */
TEXTURE_PLUGIN_API int32_t getPreparedBitmapTileWidth(void);
/* The tile height of the last decoded image, in pixels (0 before any decode); any thread. */
TEXTURE_PLUGIN_API int32_t getPreparedBitmapTileHeight(void);

#ifdef __cplusplus
}

// These two keep C++ linkage: the library exports them under their decorated names
// (_Z8GetWidthv, _Z9GetHeightv).

// The width of the last decoded image, in pixels (0 before any decode); any thread.
TEXTURE_PLUGIN_API int32_t GetWidth();
// The height of the last decoded image, in pixels (0 before any decode); any thread.
TEXTURE_PLUGIN_API int32_t GetHeight();
#endif

#endif
