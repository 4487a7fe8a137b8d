// The scene result's pairs: one item per listener, pair and feeding source of an
// update, with the pair's traced intensity response per band and its late-field
// curves.

#include <algorithm>
#include <cmath>
#include <new>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene_result.h"
#include "propagation/direct_response.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kIntensityResponses = 0x2;
constexpr std::uint32_t kCurveA = 0x8;
constexpr std::uint32_t kCurveB = 0x10;
constexpr std::uint32_t kDirectionMatrix = 0x20;
constexpr std::uint32_t kAnyFilling = 0x3e;
constexpr std::uint32_t kDirectEvent = 1, kPathEvent = 8;
constexpr float kSilentPath = 1e-15f;

// The reset response of a pair: B bands, rate and S steps of zeros in the envelope
// and the harmonics of the order, no events.
void resetResponse(PairIntensityResponse& response, std::uint64_t bands, float rate, std::uint64_t steps,
                   std::uint64_t order) {
  response.bandCount = bands;
  response.sampleRate = std::max(rate, 0.0f);
  response.envelopeLength = steps;
  response.order = order;
  response.envelope.assign(steps * bands, 0.0f);
  response.harmonicEnvelope.assign(steps * (order + 1) * (order + 1) * bands, 0.0f);
  response.paths.clear();
  response.bandWriteOffset = response.coefficientWriteOffset = 0;
  response.pathExtent = 0;
}

// The direct sound as one order-3 event at its delay from the response's origin:
// the summed band energies and the energy-weighted mean coefficients per band; its
// second value is the sum of the response's two further delay terms.
void addDirect(const DirectResponse& direct, float timeOffset, PairIntensityResponse& response) {
  float energy[4] = {0, 0, 0, 0}, coefficients[16 * 4] = {};
  for (std::uint32_t i = 0; i < direct.binCount; ++i) {
    const float* bin = direct.bin(i);
    for (int b = 0; b < 4; ++b) energy[b] += bin[b];
    for (int k = 0; k < 16 * 4; ++k) coefficients[k] += bin[4 + k];
  }
  for (int k = 0; k < 16 * 4; ++k) coefficients[k] = energy[k % 4] > 0.0f ? coefficients[k] / energy[k % 4] : 0.0f;
  PathContribution event;
  event.arrivalTime = direct.minimumDelay - timeOffset;
  event.secondValue = direct.spare[0] + direct.spare[1];
  event.order = 3;
  event.kind = kDirectEvent;
  response.addPath(event, energy, coefficients);
}

// Every traced path of the map as an order-1 event at its energy-weighted arrival
// time, its directions divided by its band energies; a path without energy keeps its
// raw time sum and directions.
void addPaths(PathEnergyMap& paths, float energyScale, PairIntensityResponse& response) {
  paths.forEachPath([&](const PathEntry& entry, const float* accumulator) {
    const float sum = accumulator[0] + accumulator[1] + accumulator[2] + accumulator[3];
    const bool heard = sum > kSilentPath;
    float energy[4], harmonics[16];
    for (int b = 0; b < 4; ++b) energy[b] = accumulator[b] * energyScale;
    for (int k = 0; k < 16; ++k) {
      const float e = accumulator[k % 4];
      harmonics[k] = !heard ? accumulator[4 + k] : e > kSilentPath ? accumulator[4 + k] / e : 0.0f;
    }
    PathContribution event;
    event.arrivalTime = heard ? entry.weightedTime / sum : entry.weightedTime;
    event.order = 1;
    event.kind = kPathEvent;
    response.addPath(event, energy, harmonics);
  });
}

// A convolution pair's energy response sample by sample: band energies, and its
// harmonics each repeated across the bands (bins without records give zeros).
void fillFromBins(const EnergyResponse& traced, std::uint64_t steps, PairIntensityResponse& response) {
  const std::uint64_t b = std::max<std::uint32_t>(traced.samplesPerBin, 1), bands = response.bandCount;
  const std::uint64_t harmonics = (response.order + 1) * (response.order + 1);
  for (std::uint64_t j = 0; j < traced.bins.size() && j * b < steps; ++j) {
    const EnergyBin& bin = traced.bins[j];
    if (!bin.data) continue;
    const std::uint64_t stride = EnergyResponse::sampleFloats(bin.order);
    const std::uint64_t own = std::min<std::uint64_t>((bin.order + 1) * (bin.order + 1), harmonics);
    const std::uint64_t count = std::min(b, steps - j * b);
    for (std::uint64_t i = 0; i < count; ++i) {
      const float* sample = bin.data + i * stride;
      const std::uint64_t step = j * b + i;
      std::copy_n(sample, bands, response.envelope.data() + step * bands);
      float* out = response.harmonicEnvelope.data() + step * harmonics * bands;
      for (std::uint64_t h = 0; h < own; ++h) std::fill_n(out + h * bands, bands, sample[4 + h]);
    }
  }
}

// A parametric pair's coarse histogram, one step a record: its band energies and
// harmonic band vectors times the reflection energy scale.
void fillFromHistogram(const EnergyResponse& traced, float scale, PairIntensityResponse& response) {
  const std::uint64_t floats = traced.coarseFloats(), bands = response.bandCount;
  const std::uint64_t values = (response.order + 1) * (response.order + 1) * bands;
  for (std::uint64_t j = 0; j < response.envelopeLength; ++j) {
    const float* record = traced.coarse + j * floats;
    for (std::uint64_t k = 0; k < bands; ++k) response.envelope[j * bands + k] = record[k] * scale;
    for (std::uint64_t k = 0; k < values; ++k) response.harmonicEnvelope[j * values + k] = record[bands + k] * scale;
  }
}

// The pair's traced response, then the direct sound and its paths as events.
void fillFromSource(const RenderPairDescription& pair, const DirectResponse* direct, ScenePairResult& item) {
  SourceGroup& group = *pair.group;
  EnergyResponse& traced = group.response;
  constexpr std::uint64_t bands = 4;
  PairIntensityResponse& response = item.response;
  if (pair.mode & kModeParametric) {
    resetResponse(response, bands, traced.coarseRate, traced.coarse ? traced.coarseUsed : 0, traced.coarseOrder);
  } else {
    std::uint32_t order = 0;
    for (const EnergyBin& bin : traced.bins) order = std::max(order, bin.order);
    resetResponse(response, bands, pair.sampleRate, pair.responseLength, order);
  }
  item.timeOffset = pair.timeOffset;
  if (direct && direct->binCount && direct->data) addDirect(*direct, pair.timeOffset, response);
  if (pair.mode & kModeParametric)
    fillFromHistogram(traced, pair.energyScale, response);
  else
    fillFromBins(traced, pair.responseLength, response);
  addPaths(traced.pathMap, pair.energyScale, response);
}

// A parametric pair's late field: the decay times and the level per band at the band
// centres, and its first-order directions, from its group's estimate after this
// update's tracing and control volumes (the description's copy is the one before).
void fillLateField(const RenderPairDescription& pair, std::uint32_t flags, const SceneResultHalf& half,
                   ScenePairResult& item) {
  const LateReverbParameters& reverb = pair.group->lateReverb;
  for (std::vector<CurvePoint>& curve : item.lateFieldCurves) curve.clear();
  const std::uint64_t bands = std::min<std::uint64_t>(half.bands.size(), 4);
  for (std::uint64_t k = 0; k < bands; ++k) {
    const float centre = half.bands[k].centre;
    if (flags & kCurveA) item.lateFieldCurves[0].push_back({centre, reverb.decay[k]});
    if (flags & kCurveB) item.lateFieldCurves[1].push_back({centre, std::sqrt(pair.energyScale) * reverb.energy[k]});
  }
  if (flags & kDirectionMatrix) {
    item.lateFieldCoefficients.assign(16, 0.0f);
    for (int r = 0; r < 4; ++r) std::copy_n(reverb.direction[r], 4, item.lateFieldCoefficients.data() + 4 * r);
  }
}

}  // namespace

void GeometricAudioContext::prepareSceneResult(kyxAudioScene_& scene, RenderSnapshot& snapshot) {
  for (RenderPairDescription& pair : snapshot.pairs) pair.resultItems = nullptr;
  auto* result = static_cast<kyxAudioSceneResult_*>(scene.result);
  if (!result) return;
  SceneResultHalf& half = result->writeHalf();
  half.readablePairs = 0;
  try {
    fillSceneResultHalf(half, result->request.load(), snapshot);
  } catch (const std::bad_alloc&) {  // the half is handed over without pairs
    half.readablePairs = 0;
    for (RenderPairDescription& pair : snapshot.pairs) pair.resultItems = nullptr;
  }
}

// The intensity responses of the items this update prepared, filled again with
// their groups' direct sound as it is published now.
void GeometricAudioContext::fillSceneResult(kyxAudioScene_& scene, RenderSnapshot& snapshot) {
  if (!scene.result) return;
  try {
    for (const RenderPairDescription& pair : snapshot.pairs) {
      if (!pair.resultItems || !pair.group) continue;
      for (std::uint32_t s = 0; s < pair.sourceCount; ++s) {
        ScenePairResult& item = pair.resultItems[s];
        if (item.flags & kIntensityResponses) fillFromSource(pair, &pair.group->published, item);
      }
    }
  } catch (const std::bad_alloc&) {  // the items keep what they could take
  }
}

void GeometricAudioContext::fillSceneResultHalf(SceneResultHalf& half, std::uint32_t flags,
                                                RenderSnapshot& snapshot) {
  half.bands.clear();
  for (const FrequencyBand& band : settings_.bands) half.bands.push_back({band.centre, band.upperEdge});
  if (!(flags & kAnyFilling)) return;
  std::uint64_t total = 0;
  for (const RenderPairDescription& pair : snapshot.pairs) total += pair.group ? pair.sourceCount : 0;
  if (half.pairs.size() < total) half.pairs.resize(total);
  std::uint64_t used = 0;
  std::uint32_t first = 0;
  for (const RenderListenerRecord& listener : snapshot.listeners) {
    const std::uint32_t count = std::min(listener.pairCount, snapshot.pairs.size() - first);
    for (std::uint32_t p = first; p < first + count; ++p) {
      RenderPairDescription& pair = snapshot.pairs[p];
      if (!pair.group || !pair.sourceCount) continue;
      pair.resultItems = &half.pairs[used];
      for (std::uint32_t s = 0; s < pair.sourceCount; ++s) {
        ScenePairResult& item = half.pairs[used++];
        const RenderSourceRecord& source = snapshot.sources[snapshot.pairSources[pair.firstSource + s]];
        item.listener = const_cast<kyxAudioListener_*>(listener.listener);
        item.source = source.source;
        item.flags = flags;
        item.sourcePower = source.power;
        item.impulseResponse.resize(0, 0);
        if (flags & kIntensityResponses) fillFromSource(pair, pair.direct, item);
        if ((flags & (kCurveA | kCurveB | kDirectionMatrix)) && (pair.mode & kModeParametric))
          fillLateField(pair, flags, half, item);
      }
    }
    first += count;
  }
  half.readablePairs = used;
}

}  // namespace kyxa
