#include "Tessel.h"
#include "decode/decoded_image.h"
#include "exports/plugin_instance.h"
#include "frame/tiled_texture_plugin.h"
#include "platform/no_destructor.h"

namespace texplug {

TiledTexturePlugin& tiledTexturePlugin() {
  // Never destroyed: a decode the host never waited for may still write into it.
  static platform::NoDestructor<TiledTexturePlugin> plugin(decodeJpegTiles, /*clearedAtStart=*/true);
  return *plugin;
}

}  // namespace texplug

extern "C" {

int32_t GetTileWidth(void) { return texplug::tiledTexturePlugin().tileWidth(); }
int32_t GetTileHeight(void) { return texplug::tiledTexturePlugin().tileHeight(); }
void* LastTexPointer(void) { return texplug::tiledTexturePlugin().lastTexture(); }

}  // extern "C"
