// Body characters from GLB bytes: the document, its skeleton and mesh, and the
// parameter JSON of its "QVX_kinetra" extension.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "kinetra/gltf_character.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kinetra::loadCharacterFromGlbBytes(data, size);
  } catch (const std::exception&) {
    // A malformed character is refused with an exception: the expected outcome.
  }
  return 0;
}
