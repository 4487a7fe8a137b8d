/*
 * Sets up the shared renderer state, stopping at the first part that fails.
 */
#include "direct_renderer/renderer_state.h"

#include "direct_renderer/memory.h"

namespace KyxHQ {

std::int32_t RendererState::initialize(std::int32_t rate, std::int32_t block, float* scratchBlock,
                                       kyxa::FlatLock** contextLock, const HRTFDataSet& builtin) {
  sampleRate = rate;
  blockLength = block;
  headModel = HeadModel{};
  scratch = scratchBlock;
  lock = contextLock;
  // A bank built by an earlier call is kept. If building fails, the format fields above are
  // already replaced.
  if (!directivityBank.built()) {
    const std::int32_t built = directivityBank.build(processMemory());
    if (built != 0) return built;
  }
  return hrtfManager.init(rate, builtin);
}

}  // namespace KyxHQ
