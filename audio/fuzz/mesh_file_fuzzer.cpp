// "KYXAMESH" mesh-geometry files read into a fresh geometry of one context.
#include <cstddef>
#include <cstdint>

#include "geometric/geometric_audio_context.h"
#include "geometric/serializer.h"

namespace {

// Deferred pools: without them the destroy call leaves the geometry to the update
// pool's thread, after the input has ended, and no input would be seen to free all
// it took.
kyxAudioContextConfiguration deferredPools() {
  kyxAudioContextConfiguration configuration{};
  configuration.flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS | KYX_AUDIO_CONTEXT_DEFER_POOLS;
  configuration.sampleRate = 48000;
  for (int i = 0; i < 3; ++i) configuration.axes[i][i] = 1.0f;
  configuration.axes[2][2] = -1.0f;
  return configuration;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kyxAudioContextConfiguration configuration = deferredPools();
  static kyxa::GeometricAudioContext context{&configuration};
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  kyxa::MemoryStream stream{data, size, 0};
  const kyxAudioSerializer serializer = kyxa::memorySerializer(stream);
  context.meshPreprocessor().readMeshData(geometry, &serializer);
  context.destroyGeometry(geometry);
  return 0;
}
