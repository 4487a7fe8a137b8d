#include <algorithm>
#include <cassert>
#include <cmath>

#include "dsp/hrtf/hrtf.h"
#include "dsp/simd/kernels.h"
#include "geometric/scene_result.h"
#include "geometric/geometric_audio_context.h"
#include "propagation/direct_response.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"

namespace kyxa {
namespace {

constexpr std::int32_t kBinauralLayout = 3, kAmbisonicLayout = 7;
constexpr std::uint32_t kRenderedResponses = 0x4;  // a scene-result item's request

// How the job's listener hears: through its HRTF or as harmonics; neither gets no
// response rendered.
struct OutputForm {
  bool binaural = false;
  bool ambisonic = false;
};

OutputForm outputForm(const IRJobParameters& job) {
  const std::int32_t type = job.listenerState->layout.type();
  return {type == kBinauralLayout && job.listener->reflectionHRTF != nullptr, type == kAmbisonicLayout};
}

bool hasDirectPath(const IRJobParameters& job) { return job.direct && job.direct->binCount > 0 && job.direct->data; }

bool singleDirection(const IRJobParameters& job, OutputForm form) {
  return form.binaural && job.direct->singlePath && job.listener->hrtf;
}

// The frame after the direct path's last one: its start plus N, or for a single
// direction through the HRTF object the HRTF's length at the pair's rate (twice that
// for HRTFs with per-ear delays).
std::uint64_t directEnd(const IRJobParameters& job, OutputForm form, std::uint64_t n) {
  const RenderPairDescription& pair = *job.pair;
  const float rate = pair.sampleRate;
  const auto start = std::uint64_t(std::floor(std::max(0.0f, job.direct->minimumDelay - pair.timeOffset) * rate + 0.5f));
  std::uint64_t length = n;
  if (singleDirection(job, form)) {
    const HRTF& hrtf = *job.listener->hrtf;
    const double ratio = hrtf.sampleRate > 0.0f ? double(rate) / double(hrtf.sampleRate) : 1.0;
    const auto taps = std::uint64_t(std::ceil(double(hrtf.getLength(TimeDomain)) * ratio));
    const bool earDelays = hrtf.format == Magnitude || hrtf.format == LogMagnitude;
    length = earDelays ? 2 * taps : taps;
  }
  return start + length;
}

// The frames of a pair's main response: its reflections, and the direct path when
// the response carries it (for the pair's filter or for its result items).
std::uint64_t mainFrames(const IRJobParameters& job, OutputForm form, std::uint64_t n) {
  const RenderPairDescription& pair = *job.pair;
  const bool direct = hasDirectPath(job) && !(pair.mode & kModeDirectConvolution);
  const bool items = pair.resultItems != nullptr;
  const std::uint64_t end = (direct || items) && hasDirectPath(job) ? directEnd(job, form, n) : 0;
  return std::max<std::uint64_t>(pair.responseLength, end);
}

// The frames of a pair's response rendered apart for its direct filter.
std::uint64_t directFrames(const IRJobParameters& job, OutputForm form, std::uint64_t n) {
  return hasDirectPath(job) ? directEnd(job, form, n) : 0;
}

// Adds the pair's direct path into the response with the member for the band count.
bool addDirectPath(GeometricAudioContext& context, const IRJobParameters& job, OutputForm form, int bandCount,
                   SampleBuffer& response, IRScratch& scratch) {
  const PairSynthesisData& synthesis = context.pairSynthesis();
  const RenderPairDescription& pair = *job.pair;
  const DirectResponse& direct = *job.direct;
  DirectPathInput input;
  input.entries = direct.data;
  input.entryCount = direct.binCount;
  input.bandCount = bandCount;
  input.delay = direct.minimumDelay;
  input.offset = pair.timeOffset;
  input.sampleRate = pair.sampleRate;
  input.bands = &synthesis.bands();
  input.length = 2 * synthesis.segment();
  input.distanceWeight = direct.singlePath ? 1.0f : 0.0f;
  std::copy_n(direct.direction, 3, input.direction);
  if (form.ambisonic) return renderDirectPathAmbisonic(input, response, scratch.direct);
  float rows[9];
  rotationRows(job.rotation, rows);
  if (singleDirection(job, form)) return renderDirectPathSingle(input, rows, *job.listener->hrtf, response, scratch.direct);
  if (!job.listener->directHRTF || !synthesis.spectra().filters) return false;
  return renderDirectPathBinaural(input, rows, *job.listener->directHRTF, synthesis.spectra().filters->transform,
                                  response, scratch.direct);
}

// The instance the pair's filters live in: its own, else the listener's; -1 for none.
std::int64_t pairInstance(const IRJobParameters& job) {
  return job.renderPair->convolutionInstance >= 0 ? job.renderPair->convolutionInstance
                                                  : job.listenerState->convolutionInstance;
}

// The offset removed from a pair's responses comes back as their filters' own delay.
std::uint64_t removedOffset(const RenderPairDescription& pair) {
  return std::uint64_t(std::floor(std::max(0.0f, pair.timeOffset) * pair.sampleRate + 0.5f));
}

// Loads frames of the buffer into the filter from frame `delay` on, within what the
// publish reserved: the audio thread may be convolving with the filter.
bool loadFilter(Convolution& convolution, const IRJobParameters& job, std::int64_t filter, const SampleBuffer& buffer,
                std::uint64_t frames, std::uint64_t delay, float crossfade) {
  const std::int64_t instance = pairInstance(job);
  if (instance < 0 || filter < 0) return false;
  Convolution::FilterUpdate update;
  update.sourceLength = frames;
  update.destinationOffset = delay;
  update.crossfadeTime = crossfade;
  return convolution.updateReservedFilter(std::uint64_t(instance), std::uint64_t(filter), buffer, update);
}

// The worker's resonator bank with the listener's selected room modes at full level
// at once; null when the listener has none selected or the bank cannot take them.
RoomModeBank* prepareRoomModes(const ListenerRenderState& listener, std::uint64_t channels, std::uint64_t limit,
                               float sampleRate, RoomModeBank& bank) {
  const auto selected = std::uint32_t(std::min<std::uint64_t>(limit, listener.roomModeCandidates.size()));
  if (selected == 0) return nullptr;
  RoomModeBank::Config config = roomModeBankConfig(channels, sampleRate);
  config.fadeInTime = 0.0f;
  if (!bank.configure(config)) return nullptr;
  bank.beginUpdate();
  for (std::uint32_t i = 0; i < selected; ++i) {
    const RoomModeCandidate& mode = listener.roomModeCandidates[i];
    if (!bank.setResonance(mode.frequency, mode.level, mode.damping)) return nullptr;
  }
  return &bank;
}

// The response as each scene-result item of the pair that asks for it receives it:
// with the direct path (added to the response now when the pair's filter leaves it
// out), the removed time offset restored as leading silence, scaled by the source's
// amplitude and the context's and the listener's gains.
void writeResultResponses(GeometricAudioContext& context, const IRJobParameters& job, OutputForm form,
                          SampleBuffer& response, std::uint64_t frames, IRScratch& scratch) {
  const RenderPairDescription& pair = *job.pair;
  const std::uint64_t channels = response.channels();
  const std::uint64_t delay = removedOffset(pair);
  bool first = true;
  for (std::uint32_t i = 0; i < pair.sourceCount; ++i) {
    ScenePairResult& item = pair.resultItems[i];
    if (!(item.flags & kRenderedResponses)) continue;
    if (first && (pair.mode & kModeDirectConvolution) && hasDirectPath(job))
      addDirectPath(context, job, form, 4, response, scratch);
    first = false;
    if (!item.impulseResponse.resize(channels, delay + frames)) continue;
    const float gain = std::sqrt(std::max(item.sourcePower, 0.0f)) * context.pairSynthesis().globalGain * job.listener->gain;
    for (std::uint64_t c = 0; c < channels; ++c) {
      float* out = item.impulseResponse.channel(c);
      std::fill_n(out, delay, 0.0f);
      simd::multiply(out + delay, response.channel(c), gain, frames);
    }
  }
}

}  // namespace

std::uint64_t mainFilterReach(const IRJobParameters& job, std::uint64_t segment) {
  return removedOffset(*job.pair) + mainFrames(job, outputForm(job), 2 * segment);
}

std::uint64_t directFilterReach(const IRJobParameters& job, std::uint64_t segment) {
  return removedOffset(*job.pair) + directFrames(job, outputForm(job), 2 * segment);
}

void rotationRows(const float rotation[3][4], float rows[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows[3 * i + j] = rotation[j][i];
}

void GeometricAudioContext::computePairIR(const IRJobParameters& job, IRScratch& scratch) {
  const RenderPairDescription& pair = *job.pair;
  const OutputForm form = outputForm(job);
  const std::uint64_t channels = job.listenerState->layout.channelCount();
  const std::uint64_t length = pair.responseLength;
  const bool direct = hasDirectPath(job) && !(pair.mode & kModeDirectConvolution);
  const bool items = pair.resultItems != nullptr;
  const std::uint64_t frames = mainFrames(job, form, 2 * pairSynthesis_.segment());
  SampleBuffer& response = scratch.response;
  if (!response.resize(channels, frames)) return;
  for (std::uint64_t c = 0; c < channels; ++c) std::fill(response.channel(c) + length, response.channel(c) + frames, 0.0f);
  if (!form.binaural && !form.ambisonic) return;

  assert(pair.segment == pairSynthesis_.segment());  // the overlap-add takes segments of half the transform
  const SourceGroup& group = *pair.group;
  ReflectionInput input;
  input.bins = group.response.bins.data();
  input.binCount = group.response.bins.size();
  input.segment = pair.segment;
  input.responseLength = pair.responseLength;
  input.sampleRate = pair.sampleRate;
  input.energyScale = pair.energyScale;
  input.paths = pair.paths;
  input.pathCount = pair.pathCount;
  input.noise = noise_.samples.data();
  input.noiseLength = noise_.filled;
  input.synthesis = &pairSynthesis_.spectra();
  input.hrtf = !form.binaural ? nullptr : job.reflectionHRTF ? job.reflectionHRTF : job.listener->reflectionHRTF;
  input.roomModes = prepareRoomModes(*job.listenerState, channels, roomModeSettings_.maximumModes,
                                     settings_.sampleRate, scratch.roomModes);
  if (!renderReflectionIR(input, response, scratch.reflection)) return;
  if (direct) addDirectPath(*this, job, form, 4, response, scratch);
  loadFilter(convolution_, job, job.renderPair->mainFilter, response, frames, removedOffset(pair),
             fadeTimes_.reflectionFilter);
  if (items) writeResultResponses(*this, job, form, response, frames, scratch);
}

bool GeometricAudioContext::computePairDirectIR(const IRJobParameters& job, IRScratch& scratch) {
  const OutputForm form = outputForm(job);
  const std::uint64_t channels = job.listenerState->layout.channelCount();
  const bool direct = hasDirectPath(job);
  const std::uint64_t frames = directFrames(job, form, 2 * pairSynthesis_.segment());
  SampleBuffer& buffer = scratch.directOnly;
  if (!buffer.resize(channels, frames)) return false;
  buffer.zero();
  if (direct && (form.binaural || form.ambisonic)) addDirectPath(*this, job, form, 4, buffer, scratch);
  return loadFilter(convolution_, job, job.renderPair->directFilter, buffer, frames, removedOffset(*job.pair),
                    fadeTimes_.directFilter);
}

}  // namespace kyxa
