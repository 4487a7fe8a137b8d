// "KYXAMESH" mesh-geometry files read into a fresh geometry of one context.
#include <cstddef>
#include <cstdint>

#include "geometric/geometric_audio_context.h"
#include "geometric/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kyxa::GeometricAudioContext context{nullptr};
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  kyxa::MemoryStream stream{data, size, 0};
  const kyxAudioSerializer serializer = kyxa::memorySerializer(stream);
  context.meshPreprocessor().readMeshData(geometry, &serializer);
  context.destroyGeometry(geometry);
  return 0;
}
