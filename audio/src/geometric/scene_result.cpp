/*
 * Reads statistics out of a result half, swaps the two halves and keeps the list of scenes bound
 * to a result.
 */
#include "geometric/scene_result.h"

#include <algorithm>
#include <new>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene.h"

namespace kyxa {

bool SceneResultHalf::property(std::int32_t number, float& value) const {
  switch (number) {
    case 0: case 1: case 2: case 3: case 4: case 5:
      // A float holds whole numbers exactly only up to 2^24, so larger counts may be rounded:
      // 16777217 becomes 16777216.
      value = float(counts[number]);
      return true;
    case 11:
      value = float(counts[6]);
      return true;
    case 8:
      value = float(counts[7]);
      return true;
    case 6:
      value = syncDuration;
      return true;
    case 7:
      value = asyncDuration;
      return true;
    case 9:
      value = listenerLoadSum;
      return true;
    case 10:
      value = unusedProperty;
      return true;
    case 12:
      value = largestLatency;
      return true;
    default:
      return false;
  }
}

}  // namespace kyxa

bool kyxAudioSceneResult_::flip() {
  std::uint64_t current = state.load(std::memory_order_acquire);
  while (current < kReader) {
    // A failed exchange reloads current, so the loop condition sees a reader that locked in the
    // meantime and gives up. On success only bit 0 changes.
    if (state.compare_exchange_weak(current, current ^ 1, std::memory_order_acq_rel)) return true;
  }
  return false;
}

kyxAudioSceneResult_::~kyxAudioSceneResult_() {
  for (kyxAudioScene_* scene : holders) {
    // A scene without a context can't be unbound through one, so its pointer is cleared directly.
    if (scene->context) {
      scene->context->bindSceneResult(*scene, nullptr);
    } else {
      scene->result = nullptr;
    }
  }
}

bool kyxAudioSceneResult_::attach(kyxAudioScene_* scene) {
  // Attaching a scene twice keeps one entry and counts as success.
  if (std::find(holders.begin(), holders.end(), scene) != holders.end()) return true;
  try {
    holders.push_back(scene);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void kyxAudioSceneResult_::detach(kyxAudioScene_* scene) {
  holders.erase(std::remove(holders.begin(), holders.end(), scene), holders.end());
}
