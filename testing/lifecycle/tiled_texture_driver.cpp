// Tessel (JPEG) and Vitrum (PNG): loaded into a Direct3D 11 engine, then a decode into
// 4 x 4 tiles started: of a 4096 x 4096 image left running (the shut-down waits for
// it), or of a small one that has ended, its tiles held for the upload.
#include "TiledTexturePlugin.h"
#include "texture_plugin_host.h"

namespace lifecycle {
namespace {

void start(const platform::DynamicLibrary& library) { loadPlugin(library, ENGINE_RENDERER_D3D11); }

void startDecode(const platform::DynamicLibrary& library, const std::string& image) {
  exportOf<decltype(&PrepareTexture)>(library, "PrepareTexture")(image.c_str(), 0, 0, 4, 4);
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

extern const LibraryDriver kTesselDriver{"tessel", nullptr, start, kStates<ImageFormat::Jpeg>, unloadPlugin};
extern const LibraryDriver kVitrumDriver{"vitrum", nullptr, start, kStates<ImageFormat::Png>, unloadPlugin};

}  // namespace lifecycle
