// The exports every tiled plug-in has, over its one plug-in object; the plug-in's
// own file says which decoder the object runs and adds its getters.
#include "TiledTexturePlugin.h"
#include "exports/plugin_instance.h"
#include "frame/tiled_texture_plugin.h"

namespace {

texplug::TiledTexturePlugin& plugin() { return texplug::tiledTexturePlugin(); }

void onDeviceEvent(int type) { plugin().onDeviceEvent(type); }
void onRenderEvent(int id) { plugin().onRenderEvent(id); }

}  // namespace

extern "C" {

void UnityPluginLoad(EngineInterfaces* interfaces) { plugin().load(interfaces, onDeviceEvent); }
void UnityPluginUnload(void) { plugin().unload(); }
EngineRenderEventFunc GetRenderEventFunc(void) { return onRenderEvent; }

void PrepareTexture(const char* path, uint8_t viewMipFlag, int32_t filterMode, int32_t tilesAcross,
                    int32_t tilesDown) {
  plugin().prepare(path, viewMipFlag, filterMode, tilesAcross, tilesDown);
}

void* GetTextureHandle(int32_t tileIndex) { return plugin().view(tileIndex); }
void SetTextureToRemove(void* object) { plugin().setObjectToRemove(static_cast<GfxObject*>(object)); }
int32_t CheckPNG(void) { return plugin().decoded() ? 1 : 0; }
int32_t CheckGPU(void) { return plugin().uploaded() ? 1 : 0; }
int32_t CheckClear(void) { return plugin().cleared() ? 1 : 0; }

}  // extern "C"
