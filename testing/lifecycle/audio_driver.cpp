// libQuenbyXRAudioUnity: one engine context, a voice spatialised for a few blocks; the
// context stays.
#include <array>

#include "QuenbyXRAudio.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

constexpr int kBlock = 256;

kyxAudioFlatContext*& context() {
  static kyxAudioFlatContext* engine = nullptr;
  return engine;
}

void start(const platform::DynamicLibrary& library) {
  const kyxAudioFlatConfiguration configuration{sizeof(kyxAudioFlatConfiguration), 4, 48000, kBlock, 0};
  require(exportOf<decltype(&kyxAudio_CreateContext)>(library, "kyxAudio_CreateContext")(&context(),
                                                                                          &configuration) == 0,
          "kyxAudio_CreateContext failed");
}

void enterFlatSpatializing(const platform::DynamicLibrary& library) {
  const auto place = exportOf<decltype(&kyxAudio_SetAudioSourcePos)>(library, "kyxAudio_SetAudioSourcePos");
  const auto spatialize =
      exportOf<decltype(&kyxAudio_SpatializeMonoSourceLR)>(library, "kyxAudio_SpatializeMonoSourceLR");
  require(place(context(), 0, 0.0f, 0.0f, -3.0f) == 0, "kyxAudio_SetAudioSourcePos failed");
  std::array<float, kBlock> voice{}, left{}, right{};
  voice[0] = 1.0f;
  for (int block = 0; block < 20; ++block) {
    std::uint32_t status = 0;
    require(spatialize(context(), 0, &status, left.data(), right.data(), voice.data()) == 0,
            "kyxAudio_SpatializeMonoSourceLR failed");
  }
}

void stop(const platform::DynamicLibrary& library) {
  exportOf<decltype(&kyxAudio_DestroyContext)>(library, "kyxAudio_DestroyContext")(context());
  context() = nullptr;
}

constexpr LibraryState kStates[]{{"flat_spatializing", true, enterFlatSpatializing}};

}  // namespace

extern const LibraryDriver kAudioDriver{"audio", nullptr, start, kStates, stop};

}  // namespace lifecycle
