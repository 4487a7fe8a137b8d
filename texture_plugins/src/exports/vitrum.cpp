#include "Vitrum.h"
#include "decode/decoded_image.h"
#include "exports/plugin_instance.h"
#include "frame/tiled_texture_plugin.h"
#include "platform/no_destructor.h"

namespace texplug {

TiledTexturePlugin& tiledTexturePlugin() {
  // Never destroyed: a decode the host never waited for may still write into it.
  static platform::NoDestructor<TiledTexturePlugin> plugin(decodePngTiles, /*clearedAtStart=*/false);
  return *plugin;
}

}  // namespace texplug

extern "C" {

int32_t getPreparedBitmapTileWidth(void) { return texplug::tiledTexturePlugin().tileWidth(); }
int32_t getPreparedBitmapTileHeight(void) { return texplug::tiledTexturePlugin().tileHeight(); }

}  // extern "C"

int32_t GetWidth() { return texplug::tiledTexturePlugin().width(); }
int32_t GetHeight() { return texplug::tiledTexturePlugin().height(); }
