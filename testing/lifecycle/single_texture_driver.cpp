// Pictor (JPEG) and Glazier (PNG): loaded into an OpenGL engine, then a decode started
// on the render thread: of a 4096 x 4096 image left running (the shut-down waits for
// it), or of a small one that has ended, its image held for the upload.
#include "SingleTexturePlugin.h"
#include "texture_plugin_host.h"

namespace lifecycle {
namespace {

void start(const platform::DynamicLibrary& library) { loadPlugin(library, ENGINE_RENDERER_OPENGL_CORE); }

void startDecode(const platform::DynamicLibrary& library, const std::string& image) {
  exportOf<decltype(&PrepareImagePlugin)>(library, "PrepareImagePlugin")(image.c_str(), 0, 1);
  renderEvent(library, SINGLE_TEXTURE_EVENT_DECODE);
}

template <ImageFormat F>
void enterDecoding(const platform::DynamicLibrary& library) {
  startDecode(library, bigImage(F));
}

template <ImageFormat F>
void enterDecoded(const platform::DynamicLibrary& library) {
  startDecode(library, smallImage(F));
  waitDecoded(library);
}

template <ImageFormat F>
constexpr LibraryState kStates[]{{"decoding", false, enterDecoding<F>, pollStatus},
                                 {"decoded", true, enterDecoded<F>, pollStatus}};

}  // namespace

extern const LibraryDriver kPictorDriver{"pictor", nullptr, start, kStates<ImageFormat::Jpeg>, unloadPlugin};
extern const LibraryDriver kGlazierDriver{"glazier", nullptr, start, kStates<ImageFormat::Png>, unloadPlugin};

}  // namespace lifecycle
