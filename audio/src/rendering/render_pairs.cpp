#include <algorithm>
#include <new>

#include "dsp/convolution/convolution_records.h"
#include "geometric/geometric_audio_context.h"

namespace kyxa {

std::uint32_t GeometricAudioContext::createRenderPair(ListenerRenderState& listener, std::uint32_t mode) {
  const std::uint32_t index = listener.pairs.acquire(this);
  if (index == listener.pairs.kNone) return index;
  RenderPair& pair = *listener.pairs.slot(index);
  pair.slotIndex = index;
  pair.pairSampleRate = settings_.sampleRate;
  pair.previousMode = pair.mode = mode;
  const float convolution = (mode & kModeConvolution) ? 1.0f : 0.0f;
  const float direct = (mode & kModeDirectConvolution) ? 1.0f : 0.0f;
  pair.parametricGain = {1.0f - convolution, 1.0f - convolution, 0.0f};
  pair.convolutionGain = {convolution, convolution, 0.0f};
  pair.directGain = {direct, direct, 0.0f};
  pair.lastUpdate = listener.updateCounter;
  // The reads' buffers at their working size, so that the audio thread does not
  // allocate for a new pair (short of memory, the reads size them themselves).
  const std::uint64_t outputs = listener.layout.channelCount();
  const std::uint64_t frames = std::max<std::uint64_t>(renderBlockSize(), 1);
  pair.mix.resize(std::max(pair.mixChannels, outputs), frames);
  pair.directOutput.resize(outputs, frames);
  return index;
}

namespace {

// Publishes that may come between a read and the next one while that reader fades a
// pair out: a host's update can land between a block's first voice, whose update
// publishes, and the read at the block's end.
constexpr std::uint32_t kReadLag = 3;

bool fadedByReader(const RenderPair& pair, const ListenerRenderState& listener) {
  return pair.readAtPublish != 0 && listener.publishCount - pair.readAtPublish <= kReadLag;
}

bool orphaned(const RenderPair& pair, std::uint32_t id) {
  const auto stale = [](const PairSourceEntry& entry) { return entry.state->generation != entry.generation; };
  return pair.lastUpdate != id && std::all_of(pair.entries.begin(), pair.entries.end(), stale);
}

// Calls visit(slot index, pair) for each live pair of the listener; visit may release it.
template <class Visit>
void forEachPair(ListenerRenderState& listener, Visit visit) {
  for (std::uint32_t i = 0; i < listener.pairs.slotCount(); ++i)
    if (listener.pairs.isLive(i)) visit(i, *listener.pairs.slot(i));
}

}  // namespace

RetiredPairs::RetiredPairs() = default;
RetiredPairs::~RetiredPairs() = default;

void GeometricAudioContext::releaseRenderPair(std::uint32_t index, ListenerRenderState& listener,
                                              RetiredPairs* retired) {
  if (!listener.pairs.isLive(index)) return;
  RenderPair& pair = *listener.pairs.slot(index);
  if (pair.handedOver) handedOverPairs_.fetch_sub(1);
  RetiredPairs::Buffers* kept = nullptr;
  if (retired) {
    try {
      kept = &retired->buffers.emplace_back();
    } catch (const std::bad_alloc&) {
      kept = nullptr;  // short of memory they are freed here
    }
  }
  for (const PairSourceEntry& entry : pair.entries)
    if (entry.state->generation == entry.generation && entry.state->pairReferences) --entry.state->pairReferences;
  const std::int64_t instance = pair.convolutionInstance >= 0 ? pair.convolutionInstance : listener.convolutionInstance;
  if (instance >= 0) {
    const std::int64_t filters[2] = {pair.mainFilter, pair.directFilter};
    for (int f = 0; f < 2; ++f) {
      if (filters[f] < 0) continue;
      std::unique_ptr<Convolution::Filter> filter =
          convolution_.detachFilter(std::uint64_t(instance), std::uint64_t(filters[f]));
      if (kept) kept->filters[f] = std::move(filter);
    }
  }
  if (pair.convolutionInstance >= 0) convolution_.destroyInstance(std::uint64_t(pair.convolutionInstance));
  if (pair.reverbLink >= 0) listener.reverbClusters.releaseLink(std::uint32_t(pair.reverbLink));
  if (kept) {
    std::swap(kept->mix, pair.mix);
    std::swap(kept->directOutput, pair.directOutput);
    std::swap(kept->directPath, pair.directPath);
  }
  listener.pairs.release(index);  // the rest of its buffers and its entries go with it
}

void GeometricAudioContext::releaseOrphanedPairs(ListenerRenderState& listener, std::uint32_t id,
                                                 RetiredPairs* retired) {
  forEachPair(listener, [&](std::uint32_t index, RenderPair& pair) {
    const bool release = pair.handedOver || (orphaned(pair, id) && !fadedByReader(pair, listener));
    if (!release) return;
    if (retired) {
      releaseRenderPair(index, listener, retired);
    } else if (!pair.handedOver) {
      // Its link goes now, so that the clusters count it no longer: the link's record
      // holds no memory of its own.
      if (pair.reverbLink >= 0) listener.reverbClusters.releaseLink(std::uint32_t(pair.reverbLink));
      pair.reverbLink = -1;
      pair.handedOver = 1;
      handedOverPairs_.fetch_add(1);
    }
  });
}

void GeometricAudioContext::releaseHandedOverPairs() {
  if (handedOverPairs_.load() == 0) return;
  RetiredPairs retired;  // freed after the locks
  renderLock_.lock();
  MutexUnlockGuard unlockRender(renderLock_);
  registryLock_.lock();
  MutexUnlockGuard unlockRegistry(registryLock_);
  for (ListenerRenderState* listener : listenerRenderStates_) {
    if (!listener->live) continue;
    forEachPair(*listener, [&](std::uint32_t index, const RenderPair& pair) {
      if (pair.handedOver) releaseRenderPair(index, *listener, &retired);
    });
  }
}

}  // namespace kyxa
