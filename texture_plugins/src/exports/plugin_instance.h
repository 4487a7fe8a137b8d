#pragma once

namespace texplug {

class SingleTexturePlugin;
class TiledTexturePlugin;

// The plug-in object of the library: each plug-in defines the one its exports use.
SingleTexturePlugin& singleTexturePlugin();
TiledTexturePlugin& tiledTexturePlugin();

}  // namespace texplug
