// Pictor (JPEG) and Glazier (PNG): loaded into an OpenGL engine, then the decode of a
// 4096 x 4096 image started on the render thread; the decode is left running (the
// shut-down waits for it).
#include "SingleTexturePlugin.h"
#include "texture_plugin_host.h"

namespace lifecycle {
namespace {

void start(const platform::DynamicLibrary& library) { loadPlugin(library, ENGINE_RENDERER_OPENGL_CORE); }

template <ImageFormat F>
void enterDecoding(const platform::DynamicLibrary& library) {
  const std::string image = bigImage(F);
  exportOf<decltype(&PrepareImagePlugin)>(library, "PrepareImagePlugin")(image.c_str(), 0, 1);
  engine(ENGINE_RENDERER_OPENGL_CORE)
      .renderEvent(exportOf<decltype(&GetRenderEventFunc)>(library, "GetRenderEventFunc")(),
                   SINGLE_TEXTURE_EVENT_DECODE);
}

template <ImageFormat F>
constexpr LibraryState kStates[]{{"decoding", false, enterDecoding<F>}};

}  // namespace

extern const LibraryDriver kPictorDriver{"pictor", nullptr, start, kStates<ImageFormat::Jpeg>, unloadPlugin};
extern const LibraryDriver kGlazierDriver{"glazier", nullptr, start, kStates<ImageFormat::Png>, unloadPlugin};

}  // namespace lifecycle
