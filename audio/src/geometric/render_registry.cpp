#include <new>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

std::int32_t GeometricAudioContext::registerSourceRenderState(const kyxAudioSource2_& source) {
  registryLock_.lock();
  MutexUnlockGuard unlock(registryLock_);
  const std::uint32_t index = sourceRenderStates_.acquire(this);
  if (index == sourceRenderStates_.kNone) return -1;
  SourceRenderState& state = *sourceRenderStates_.slot(index);
  try {
    state.layout = source.layout;
  } catch (const std::bad_alloc&) {
    sourceRenderStates_.release(index);
    return -1;
  }
  state.sourceId = source.id;
  state.deleter.index = index;
  return std::int32_t(index);
}

std::int32_t GeometricAudioContext::registerListenerRenderState(const kyxAudioListener_& listener) {
  registryLock_.lock();
  MutexUnlockGuard unlock(registryLock_);
  try {
    std::size_t index = 0;
    while (index < listenerRenderStates_.size() && listenerRenderStates_[index]->inUse) ++index;
    if (index == listenerRenderStates_.size())
      listenerRenderStates_.push_back(std::make_unique<ListenerRenderState>(this, std::uint32_t(index)));
    ListenerRenderState& state = *listenerRenderStates_[index];
    state.layout = listener.layout;
    state.inUse = true;
    state.ready = 0;
    state.load = 0.0f;
    return std::int32_t(index);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// The registry lock is held for the lookup only: with the pools stopped the deleter
// runs at once and takes the render lock, which comes first.
void GeometricAudioContext::unregisterSourceRenderState(std::int32_t index) {
  registryLock_.lock();
  SourceRenderState* state = sourceRenderState(index);
  registryLock_.unlock();
  if (state) runOnUpdatePool(state->deleter);
}

void GeometricAudioContext::unregisterListenerRenderState(std::int32_t index) {
  registryLock_.lock();
  ListenerRenderState* state = listenerRenderState(index);
  if (state) state->ready = 0;
  registryLock_.unlock();
  if (state) runOnUpdatePool(state->deleter);
}

void GeometricAudioContext::releaseRenderState(bool listener, std::uint32_t index) {
  renderLock_.lock();
  MutexUnlockGuard unlockRender(renderLock_);
  registryLock_.lock();
  MutexUnlockGuard unlockRegistry(registryLock_);
  if (listener) {
    listenerRenderStates_[index]->inUse = false;  // kept for the next listener
  } else {
    sourceRenderStates_.release(index);
  }
}

SourceRenderState* GeometricAudioContext::sourceRenderState(std::int32_t index) {
  if (index < 0 || std::uint32_t(index) >= sourceRenderStates_.slotCount()) return nullptr;
  SourceRenderState* state = sourceRenderStates_.slot(std::uint32_t(index));
  return sourceRenderStates_.recognise(state, this) ? state : nullptr;
}

ListenerRenderState* GeometricAudioContext::listenerRenderState(std::int32_t index) {
  if (index < 0 || std::size_t(index) >= listenerRenderStates_.size()) return nullptr;
  return listenerRenderStates_[std::size_t(index)].get();
}

namespace {

// A new source or listener with its configuration's layout and flags and a render
// state of its own; none, with the pool unchanged, when memory is short.
template <class Pool, class Configuration, class Register>
auto* createRegistered(GeometricAudioContext* context, Pool& pool, const Configuration* configuration,
                       Register registerState) {
  const std::uint32_t index = pool.acquire(context);
  if (index == pool.kNone) return decltype(pool.slot(0))(nullptr);
  auto* record = pool.slot(index);
  try {
    if (configuration) {
      record->layout.initialize(configuration->layout.type, configuration->layout.channelCount);
      record->flags = configuration->flags;
    }
  } catch (const std::bad_alloc&) {
    pool.release(index);
    return decltype(record)(nullptr);
  }
  record->renderStateIndex = registerState(*record);
  if (record->renderStateIndex < 0) {
    pool.release(index);
    return decltype(record)(nullptr);
  }
  return record;
}

}  // namespace

kyxAudioSource2_* GeometricAudioContext::createSource(const kyxAudioSourceConfiguration* configuration) {
  return createRegistered(this, sources_, configuration, [this](kyxAudioSource2_& source) {
    source.id = nextSourceId();
    return registerSourceRenderState(source);
  });
}

bool GeometricAudioContext::resetSource(kyxAudioSource2_* source) {
  if (!sources_.recognise(source, this)) return false;
  source->id = nextSourceId();
  source->directResponse.empty();
  registryLock_.lock();
  MutexUnlockGuard unlock(registryLock_);
  if (SourceRenderState* state = sourceRenderState(source->renderStateIndex)) {
    state->sourceId = source->id;
    state->progress = 0;
  }
  return true;
}

bool GeometricAudioContext::destroySource(kyxAudioSource2_* source) {
  if (!sources_.recognise(source, this)) return false;
  unregisterSourceRenderState(source->renderStateIndex);
  sources_.release(source->poolIndex);
  return true;
}

kyxAudioListener_* GeometricAudioContext::createListener(const kyxAudioListenerConfiguration* configuration) {
  return createRegistered(this, listeners_, configuration,
                          [this](kyxAudioListener_& listener) { return registerListenerRenderState(listener); });
}

bool GeometricAudioContext::destroyListener(kyxAudioListener_* listener) {
  if (!listeners_.recognise(listener, this)) return false;
  unregisterListenerRenderState(listener->renderStateIndex);
  listeners_.release(listener->poolIndex);
  return true;
}

void GeometricAudioContext::updatePairResponses(kyxAudioScene_& scene) {
  renderLock_.lock();
  MutexUnlockGuard unlockRender(renderLock_);
  registryLock_.lock();
  MutexUnlockGuard unlockRegistry(registryLock_);
  for (const kyxAudioListener_* listener : scene.listeners) {
    if (!listener) continue;
    if (ListenerRenderState* state = listenerRenderState(listener->renderStateIndex); state && state->inUse)
      state->ready = 1;
  }
}

}  // namespace kyxa
