/*
 * Supplies the object behind the single-texture exports, built on first use with the JPEG decoder.
 */
#include "decode/decoded_image.h"
#include "exports/plugin_instance.h"
#include "frame/single_texture_plugin.h"

namespace texplug {

SingleTexturePlugin& singleTexturePlugin() {
  static SingleTexturePlugin plugin(decodeJpegImage);
  return plugin;
}

}  // namespace texplug
