// Scene impulse-response files ("KYXASCIR") as kyxAudio_AudioSceneIRReadMemory reads
// them (the flat call checks its arguments and reads through this object call), two
// at a time: the input's first two bytes (little-endian) give the first file's
// length, the rest is the second file. Both sets are then merged as a scene's update
// merges the sets it searches, with the second moved so that their points differ.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "QuenbyXRAudioObjects.h"
#include "geometric/scene_ir.h"
#include "propagation/scene_ir/scene_ir_sets.h"

namespace {

struct OwnedSceneIR {
  kyxAudioSceneIR_* set = nullptr;
  OwnedSceneIR() {
    if (kyxa::kyxAudio_CreateSceneIR(&set) != 0) std::abort();
  }
  ~OwnedSceneIR() { kyxa::kyxAudio_DestroySceneIR(set); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t firstLength = std::min<std::size_t>(data[0] | (std::size_t(data[1]) << 8), size - 2);
  const std::uint8_t* first = data + 2;
  const std::uint8_t* second = first + firstLength;
  const std::size_t secondLength = size - 2 - firstLength;

  OwnedSceneIR a, b;
  const bool readA = firstLength > 0 && kyxa::kyxAudio_SceneIRReadMemory(a.set, first, firstLength) == 0;
  const bool readB = secondLength > 0 && kyxa::kyxAudio_SceneIRReadMemory(b.set, second, secondLength) == 0;
  if (!readA || !readB) return 0;
  const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1};
  kyxa::kyxAudio_SceneIRSetTransform(b.set, moved);
  kyxa::SceneIRSets sets;
  sets.update = {a.set, b.set};
  kyxa::mergeSceneIRs(sets, 1.0f);
  return 0;
}
