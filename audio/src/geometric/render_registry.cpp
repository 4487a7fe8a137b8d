/*
 * Creates, finds and frees sources and listeners together with the render states that the audio
 * calls use. A record and its state are separate: the record holds only the state's index, and
 * lookups turn that index into a pointer under the registry lock. Destroying a record releases it
 * at once but hands its state to a deleter job, which later frees the state under the render lock.
 * Source states live in a pool, while listener states are kept in an array and reused through a
 * list of free indices.
 */
#include <new>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

std::int32_t GeometricAudioContext::createSourceRenderState(const kyxAudioSource2_& source) {
  registryLock_.lock();
  MutexUnlockGuard unlock(registryLock_);
  const std::uint32_t index = sourceRenderStates_.acquire(this);
  if (index == sourceRenderStates_.kNone) return -1;
  SourceRenderState& state = *sourceRenderStates_.slot(index);
  // Copying the layout can run out of memory. The slot then goes back to the pool before a
  // generation is drawn for it.
  try {
    state.layout = source.layout;
  } catch (const std::bad_alloc&) {
    sourceRenderStates_.release(index);
    return -1;
  }
  state.generation = sourceGenerations_.fetch_add(1) + 1;
  state.deleter.context = this;
  state.deleter.index = index;
  return std::int32_t(index);
}

std::int32_t GeometricAudioContext::createListenerRenderState(const kyxAudioListener_& listener) {
  registryLock_.lock();
  MutexUnlockGuard unlock(registryLock_);
  const bool reused = freeListenerRenderStates_.size() != 0;
  std::uint32_t index;
  // The free index is only read here and leaves the list once nothing can fail any more, so a
  // failed creation leaves it there for the next listener.
  if (reused) {
    index = freeListenerRenderStates_[freeListenerRenderStates_.size() - 1];
  } else {
    index = listenerRenderStates_.size();
    void* block = allocateAligned(sizeof(ListenerRenderState), alignof(ListenerRenderState));
    if (!block) return -1;
    // When the array cannot grow, nothing else holds the new record, so it is destroyed and freed
    // by hand here.
    if (!listenerRenderStates_.push(new (block) ListenerRenderState())) {
      static_cast<ListenerRenderState*>(block)->~ListenerRenderState();
      freeAligned(block);
      return -1;
    }
  }
  ListenerRenderState& state = *listenerRenderStates_[index];
  try {
    state.layout = listener.layout;
    if (!state.layout.prepare() || !state.layout.buildSHMatrix(settings_.shOrder, state.layoutDecoder))
      state.layoutDecoder.count = 0;  // a layout without directions decodes nothing
  } catch (const std::bad_alloc&) {
    if (!reused) freeListenerRenderStates_.push(index);  // kept, not live, for the next listener
    return -1;
  }
  // An expansion up to order n has (n + 1) squared harmonics: order 2 gives 9 channels.
  const std::uint64_t reverbChannels = (settings_.secondShOrder + 1) * (settings_.secondShOrder + 1);
  if (!state.roomModes.configure(roomModeBankConfig(reverbChannels, settings_.sampleRate))) {
    if (!reused) freeListenerRenderStates_.push(index);
    return -1;
  }
  if (reused) freeListenerRenderStates_.removeAt(freeListenerRenderStates_.size() - 1);
  state.order = settings_.shOrder;
  state.reverbOrder = settings_.secondShOrder;
  state.deleter.context = this;
  state.deleter.index = index;
  ReverbClusterSet& clusters = state.reverbClusters;
  clusters.bandCount = settings_.bands.size();
  clusters.reverbOrder = state.reverbOrder;
  clusters.sampleRate = settings_.sampleRate;
  clusters.crossfadeTime = fadeTimes_.decodeCrossfade;
  clusters.clustering = (current_.flags & kLateReverbClusteringFlag) ? 1 : 0;
  // Set last, because listenerRenderState returns null until then: a record that a failure left
  // half configured stays hidden from lookups.
  state.live = true;
  return std::int32_t(index);
}

// The registry lock is held for the lookup only: with the pools stopped the deleter
// runs at once and takes the render lock, which comes first.
void GeometricAudioContext::deleteSourceRenderStateAsync(std::int32_t index) {
  registryLock_.lock();
  SourceRenderState* state = sourceRenderState(index);
  registryLock_.unlock();
  if (state) runOnUpdatePool(state->deleter);
}

void GeometricAudioContext::deleteListenerRenderStateAsync(std::int32_t index) {
  registryLock_.lock();
  ListenerRenderState* state = listenerRenderState(index);
  registryLock_.unlock();
  if (state) runOnUpdatePool(state->deleter);
}

// A pair entry that still points at the slot reads nothing: the generation 0 is
// never a live one, and the slot's next state takes a fresh generation.
void GeometricAudioContext::releaseSourceRenderState(std::uint32_t index) {
  // The render lock comes before the registry lock, the same order as in writeSource and
  // readListener; taking them the other way round could deadlock with the audio calls.
  renderLock_.lock();
  MutexUnlockGuard unlockRender(renderLock_);
  registryLock_.lock();
  MutexUnlockGuard unlockRegistry(registryLock_);
  SourceRenderState* state = sourceRenderState(std::int32_t(index));
  if (!state) return;
  state->generation = 0;
  state->frames = 0;
  sourceRenderStates_.release(index);
}

void GeometricAudioContext::releaseListenerRenderState(std::uint32_t index) {
  renderLock_.lock();
  MutexUnlockGuard unlockRender(renderLock_);
  registryLock_.lock();
  MutexUnlockGuard unlockRegistry(registryLock_);
  ListenerRenderState* state = listenerRenderState(std::int32_t(index));
  // A state that is no longer live ends the call here, so a repeated release does not put the same
  // index on the free list twice.
  if (!state) return;
  // The pairs go first, while the listener state passed along with them is still intact; the
  // convolution instance and the state itself follow.
  for (std::uint32_t pair = 0; pair < state->pairs.slotCount(); ++pair)
    if (state->pairs.isLive(pair)) releaseRenderPair(pair, *state);
  if (state->convolutionInstance >= 0) convolution_.destroyInstance(std::uint64_t(state->convolutionInstance));
  state->~ListenerRenderState();
  new (state) ListenerRenderState();  // the record stays for the next listener of the index
  freeListenerRenderStates_.push(index);  // short of memory the index is not reused
}

// Frees every record, in use or not, since the array keeps them all. The destructor is called by
// hand because the records were constructed in place in aligned memory. The free list is emptied
// too, as its indices refer to the array being released.
void GeometricAudioContext::clearListenerRenderStates() {
  for (ListenerRenderState* state : listenerRenderStates_) {
    state->~ListenerRenderState();
    freeAligned(state);
  }
  listenerRenderStates_.release();
  freeListenerRenderStates_.release();
}

SourceRenderState* GeometricAudioContext::sourceRenderState(std::int32_t index) {
  // The sign is tested before the conversion: -1, the index of a record without a state, would
  // become 4294967295. The callers here hold the registry lock during the lookup.
  if (index < 0 || std::uint32_t(index) >= sourceRenderStates_.slotCount()) return nullptr;
  SourceRenderState* state = sourceRenderStates_.slot(std::uint32_t(index));
  return sourceRenderStates_.recognise(state, this) ? state : nullptr;
}

ListenerRenderState* GeometricAudioContext::listenerRenderState(std::int32_t index) {
  if (index < 0 || std::uint32_t(index) >= listenerRenderStates_.size()) return nullptr;
  ListenerRenderState* state = listenerRenderStates_[std::uint32_t(index)];
  // Being in range is not enough, because a released listener's record stays in the array with
  // live false.
  return state->live ? state : nullptr;
}

namespace {

// A new source or listener with its configuration's layout and flags and a render
// state of its own; none, with the pool unchanged, when memory is short.
template <class Pool, class Configuration, class Register>
auto* createRegistered(GeometricAudioContext* context, Pool& pool, const Configuration* configuration,
                       Register registerState) {
  const std::uint32_t index = pool.acquire(context);
  // The null pointer is given the slot's pointer type so that all the returns deduce the same type
  // for auto*.
  if (index == pool.kNone) return decltype(pool.slot(0))(nullptr);
  auto* record = pool.slot(index);
  try {
    // Without a configuration the record keeps its default flags and its empty layout.
    if (configuration) {
      record->layout.initialize(configuration->layout.type, configuration->layout.channelCount);
      record->flags = configuration->flags;
    }
  } catch (const std::bad_alloc&) {
    pool.release(index);
    return decltype(record)(nullptr);
  }
  // Registration follows the configuration because the render state copies the record's layout. A
  // negative index means that no state could be made, and the record's slot is given back.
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
    // The id is drawn only once the record has its slot and layout, but before the render state is
    // made.
    source.id = nextSourceId();
    return createSourceRenderState(source);
  });
}

bool GeometricAudioContext::resetSource(kyxAudioSource2_* source) {
  if (!sources_.recognise(source, this)) return false;
  source->id = nextSourceId();
  source->directResponse.empty();
  registryLock_.lock();
  if (SourceRenderState* state = sourceRenderState(source->renderStateIndex)) {
    // The state and its slot stay in use. The fresh generation alone makes the existing pair
    // entries stale, since they still carry the old number, and the reference count starts again
    // from zero.
    state->generation = sourceGenerations_.fetch_add(1) + 1;
    state->pairReferences = 0;
  }
  registryLock_.unlock();
  releaseHandedOverPairs();
  return true;
}

bool GeometricAudioContext::destroySource(kyxAudioSource2_* source) {
  if (!sources_.recognise(source, this)) return false;
  // The deleter job works from its own context and index, not from the source, so the source can
  // go back to its pool below while the job is still waiting.
  deleteSourceRenderStateAsync(source->renderStateIndex);
  deleteAsync(source->sharedDTF);
  sources_.release(source->poolIndex);
  return true;
}

kyxAudioListener_* GeometricAudioContext::createListener(const kyxAudioListenerConfiguration* configuration) {
  return createRegistered(this, listeners_, configuration,
                          [this](kyxAudioListener_& listener) { return createListenerRenderState(listener); });
}

bool GeometricAudioContext::destroyListener(kyxAudioListener_* listener) {
  if (!listeners_.recognise(listener, this)) return false;
  // The index and the shared pointers are read before the listener's slot is released, after which
  // another listener may take it.
  deleteListenerRenderStateAsync(listener->renderStateIndex);
  deleteInternalHRTFAsync(listener->sharedHRTF);
  deleteAsync(listener->sharedDTF);
  listeners_.release(listener->poolIndex);
  return true;
}

void GeometricAudioContext::updatePairResponses(kyxAudioScene_& scene, bool full) {
  SceneUpdateState& state = scene.update;
  if (!full && state.inFlight.load()) return;  // the update stage works on the render snapshot
  // Render states are published only from a snapshot that was copied successfully; otherwise they
  // keep what they had. A full update skips the in-flight test above.
  if (!publishSnapshotCopy(state.propagation.publish, state.updateCount, state.render)) return;
  publishRenderStates(state.render, full);
}

}  // namespace kyxa
