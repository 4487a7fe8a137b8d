// Tessel (JPEG) and Vitrum (PNG): loaded into a Direct3D 11 engine, then the decode of
// a 4096 x 4096 image into 4 x 4 tiles started; the decode is left running (the
// shut-down waits for it).
#include "TiledTexturePlugin.h"
#include "texture_plugin_host.h"

namespace lifecycle {
namespace {

void start(const platform::DynamicLibrary& library) { loadPlugin(library, ENGINE_RENDERER_D3D11); }

template <ImageFormat F>
void enterDecoding(const platform::DynamicLibrary& library) {
  const std::string image = bigImage(F);
  exportOf<decltype(&PrepareTexture)>(library, "PrepareTexture")(image.c_str(), 0, 0, 4, 4);
}

template <ImageFormat F>
constexpr LibraryState kStates[]{{"decoding", false, enterDecoding<F>}};

}  // namespace

extern const LibraryDriver kTesselDriver{"tessel", nullptr, start, kStates<ImageFormat::Jpeg>, unloadPlugin};
extern const LibraryDriver kVitrumDriver{"vitrum", nullptr, start, kStates<ImageFormat::Png>, unloadPlugin};

}  // namespace lifecycle
