// The exports of a single-texture plug-in over its one plug-in object; the plug-in's
// own file says which decoder the object runs.
#include "SingleTexturePlugin.h"
#include "exports/plugin_instance.h"
#include "frame/single_texture_plugin.h"

namespace {

texplug::SingleTexturePlugin& plugin() { return texplug::singleTexturePlugin(); }

void onDeviceEvent(int type) { plugin().onDeviceEvent(type); }
void onRenderEvent(int id) { plugin().onRenderEvent(id); }

}  // namespace

extern "C" {

void UnityPluginLoad(EngineInterfaces* interfaces) { plugin().load(interfaces, onDeviceEvent); }
void UnityPluginUnload(void) { plugin().unload(); }
EngineRenderEventFunc GetRenderEventFunc(void) { return onRenderEvent; }

void PrepareImagePlugin(const char* path, int32_t, int32_t filterMode) { plugin().prepare(path, filterMode); }

int32_t GetWidth(void) { return plugin().width(); }
int32_t GetHeight(void) { return plugin().height(); }
int32_t CheckPNG(void) { return plugin().decoded() ? 1 : 0; }
int32_t CheckGPU(void) { return plugin().uploaded() ? 1 : 0; }
int32_t CheckClear(void) { return plugin().cleared() ? 1 : 0; }
uint32_t GetTextureHandle(void) { return plugin().texture(); }
void SetTextureToRemove(int32_t textureName) { plugin().setTextureToRemove(textureName); }

}  // extern "C"
