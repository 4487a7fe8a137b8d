#include "decode/decoded_image.h"
#include "exports/plugin_instance.h"
#include "frame/single_texture_plugin.h"
#include "platform/no_destructor.h"

namespace texplug {

SingleTexturePlugin& singleTexturePlugin() {
  // Never destroyed: a decode the host never waited for may still write into it.
  static platform::NoDestructor<SingleTexturePlugin> plugin(decodePngImage);
  return *plugin;
}

}  // namespace texplug
