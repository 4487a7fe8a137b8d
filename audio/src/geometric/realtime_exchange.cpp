/*
 * Moves audio blocks between the caller and the render states under the render lock. Source blocks
 * are averaged into their source's state, and a listener read then renders into the caller's
 * block. State pointers are looked up under the registry lock, always taken inside the render
 * lock. Holding the render lock keeps a found state usable after the registry lock is dropped,
 * because releaseSourceRenderState and releaseListenerRenderState take it first.
 */
#include "geometric/geometric_audio_context.h"
#include "rendering/kernels/flush_to_zero.h"

namespace kyxa {

bool GeometricAudioContext::writeSource(const AudioBlockIO* blocks, std::uint64_t count) {
  if (!blocks || count == 0) return false;
  renderLock_.lock();
  MutexUnlockGuard unlock(renderLock_);
  for (std::uint64_t i = 0; i < count; ++i) {
    const AudioBlockIO& block = blocks[i];
    auto* source = static_cast<const kyxAudioSource2_*>(block.object);
    // A block with no source, another context's source or no data is skipped, and the call still
    // returns true.
    if (!source || source->context != this || !block.hasData()) continue;
    registryLock_.lock();
    SourceRenderState* state = sourceRenderState(source->renderStateIndex);
    registryLock_.unlock();
    if (state) state->writeInput(block);
  }
  return true;
}

bool GeometricAudioContext::prepareSourceInput(const kyxAudioSource2_* source, std::uint64_t frames) {
  if (!source || source->context != this) return false;
  renderLock_.lock();
  MutexUnlockGuard unlock(renderLock_);
  registryLock_.lock();
  MutexUnlockGuard unlockRegistry(registryLock_);
  SourceRenderState* state = sourceRenderState(source->renderStateIndex);
  return state && state->prepareInput(frames);
}

bool GeometricAudioContext::readListener(const AudioBlockIO* blocks, std::uint64_t count) {
  if (!blocks || count == 0) return false;
  std::int64_t mark = 0;
  getTimeNanoseconds(mark);
  renderLock_.lock();
  MutexUnlockGuard unlock(renderLock_);
  const FlushToZero flushToZero;
  for (std::uint64_t i = 0; i < count; ++i) {
    const AudioBlockIO& block = blocks[i];
    auto* listener = static_cast<const kyxAudioListener_*>(block.object);
    if (!listener || listener->context != this || !block.hasData()) continue;
    registryLock_.lock();
    ListenerRenderState* state = listenerRenderState(listener->renderStateIndex);
    // While firstUpdate is set the listener counts as having no state, so its output is cleared
    // instead of rendered.
    if (state && state->firstUpdate) state = nullptr;
    registryLock_.unlock();
    if (!state) {
      block.clearOutput();
      continue;
    }
    renderListener(block, *state);
    std::int64_t now = 0;
    getTimeNanoseconds(now);
    // Elapsed time over the block's duration: 480 frames at 48000 Hz last 10 ms, so 2 ms gives
    // 0.2. The first block's time includes the wait for the render lock, since mark is taken
    // before it. An empty block would divide by zero.
    if (block.frameCount)
      state->renderLoad = float(double(settings_.sampleRate) / double(block.frameCount) * double(now - mark) * 1e-9);
    mark = now;
  }
  return true;
}

bool GeometricAudioContext::readWriteSource(const AudioBlockIO& write, const AudioBlockIO& read) {
  auto* source = static_cast<const kyxAudioSource2_*>(write.object);
  auto* listener = static_cast<const kyxAudioListener_*>(read.object);
  constexpr std::uint32_t kRenderAlone = 0x10;
  // The default source flags 0x1EF leave 0x10 clear, so the bit has to be set before a source can
  // take this route.
  if (!source || source->context != this || !(source->flags.load() & kRenderAlone) || !write.hasData()) return false;
  if (!listener || listener->context != this || !read.hasData()) return false;
  renderLock_.lock();
  MutexUnlockGuard unlock(renderLock_);
  registryLock_.lock();
  SourceRenderState* sourceState = sourceRenderState(source->renderStateIndex);
  ListenerRenderState* listenerState = listenerRenderState(listener->renderStateIndex);
  if (listenerState && listenerState->firstUpdate) listenerState = nullptr;
  registryLock_.unlock();
  // With either state missing the input is not stored, the output is cleared and the call still
  // returns true.
  if (sourceState && listenerState) {
    sourceState->writeInput(write);
    renderReadWrite(read, *sourceState, *listenerState);
  } else {
    read.clearOutput();
  }
  return true;
}

}  // namespace kyxa
