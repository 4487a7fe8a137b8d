#include <algorithm>
#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "rendering/jobs/render_snapshot.h"

namespace kyxa {
namespace {

float distanceBetween(const float a[4], const float b[4]) {
  const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The group's response rounded up to whole bins of its segment length.
std::uint32_t responseLength(const EnergyResponse& response) {
  const std::uint32_t b = std::max<std::uint32_t>(response.samplesPerBin, 1);
  return (response.fineLength + b - 1) / b * b;
}

// A convolved group's identified paths, earliest first, copied with their
// accumulators so that later traces into the path map leave what the jobs read.
bool copyPaths(PathEnergyMap& map, RenderPairDescription& pair, RenderSnapshot& out) {
  pair.firstPath = out.pathArrivals.size();
  if (!(pair.mode & kModeConvolution)) return true;
  constexpr std::uint32_t kFloats = PathEnergyMap::kAccumulatorFloats;
  for (const TimedPath& timed : map.byTime) {
    const PathEntry* entry = map.find(timed.pathId);
    if (!entry) continue;
    const float* accumulator = map.accumulator(entry->accumulator);
    if (!out.pathArrivals.push({nullptr, timed.time})) return false;
    for (std::uint32_t i = 0; i < kFloats; ++i)
      if (!out.pathFloats.push(accumulator[i])) return false;
    ++pair.pathCount;
  }
  return true;
}

// Points every pair at its paths and every path at its floats, once the arrays no
// longer grow.
void linkPaths(RenderSnapshot& out) {
  for (std::uint32_t i = 0; i < out.pathArrivals.size(); ++i)
    out.pathArrivals[i].accumulator = out.pathFloats.begin() + std::uint64_t(i) * PathEnergyMap::kAccumulatorFloats;
  for (RenderPairDescription& pair : out.pairs)
    pair.paths = pair.pathCount ? out.pathArrivals.begin() + pair.firstPath : nullptr;
}

bool describeListener(GeometricAudioContext& context, const ListenerEntry& entry, RenderSnapshot& out) {
  RenderListenerRecord* record = out.listeners.append();
  if (!record) return false;
  // The listener's own axes in the world: the context's axes carried by its rotation.
  for (int axis = 0; axis < 3; ++axis)
    for (int i = 0; i < 4; ++i)
      record->axes[axis][i] = i == 3 ? 0.0f
                                     : entry.axes[axis][0] * entry.rotation[0][i] + entry.axes[axis][1] * entry.rotation[1][i] +
                                           entry.axes[axis][2] * entry.rotation[2][i];
  std::copy_n(entry.angularVelocity, 4, record->angularVelocity);
  std::copy_n(entry.position, 4, record->position);
  record->renderStateIndex = entry.listener ? entry.listener->renderStateIndex : -1;
  record->gain = entry.linearGain;
  record->listener = entry.listener;
  if (entry.state) {
    // The estimated room: no coupling to the outside is known.
    const RoomEstimate& room = entry.state->room;
    std::copy_n(room.minimum, 3, record->room.minimum);
    std::copy_n(room.maximum, 3, record->room.maximum);
    record->room.reflectance = 0.25f * (room.reflectance[0] + room.reflectance[1] + room.reflectance[2] + room.reflectance[3]);
    record->room.coupling = 0.0f;
  }
  // A binaural listener's shared HRTF, once prepared for the synthesis length and rate.
  constexpr std::int32_t kBinaural = 3;
  const ListenerRenderState* state = entry.listener ? context.listenerRenderState(record->renderStateIndex) : nullptr;
  const InternalHRTF* shared = entry.sharedHRTF;
  if (state && state->layout.type() == kBinaural && shared &&
      shared->preparedFor(context.pairSynthesis().spectra().length, context.settings().sampleRate)) {
    record->sharedHRTF = shared;
    record->hrtf = shared->object;
    record->reflectionHRTF = record->directHRTF = &shared->filters;
  }
  return true;
}

// The group as a pair fed by its members. Its detail tier is its route: a group on
// the fine time axis is convolved with its response, a coarse-only group takes the
// parametric route and feeds a late-reverb cluster, and a reserved group has its
// direct path convolved apart. The traced energies and paths are taken from the
// origin of its published direct sound, which the pair's filter delays them by again.
bool describeGroup(SourceGroup& group, const ListenerEntry& listener, RenderSnapshot& out) {
  RenderPairDescription* pair = out.pairs.append();
  if (!pair) return false;
  const EnergyResponse& response = group.response;
  pair->group = &group;
  DirectResponse* direct = out.directCopy(out.pairs.size() - 1);
  if (!direct || !direct->assign(group.published)) return false;
  pair->direct = direct;
  pair->mode = response.flags & (kModeConvolution | kModeParametric | kModeDirectConvolution);
  pair->renderPair = group.renderPair;
  pair->responseLength = responseLength(response);
  pair->segment = response.samplesPerBin;
  pair->sampleRate = response.fineRate;
  pair->maximumDelay = group.maximumDelay;
  pair->timeOffset = response.timeOrigin;
  pair->times[0] = response.timeOrigin;
  pair->lateReverb = group.lateReverb;
  if (!copyPaths(group.response.pathMap, *pair, out)) return false;
  float centre[4];
  for (int i = 0; i < 4; ++i) centre[i] = 0.5f * (group.boundsMin[i] + group.boundsMax[i]);
  pair->distance = distanceBetween(centre, listener.position);
  pair->firstSource = out.pairSources.size();
  for (const GroupMember& member : group.members) {
    const SourceEntry* entry = member.state ? member.state->entry : nullptr;
    if (!entry || !entry->source) continue;
    RenderSourceRecord* source = out.sources.append();
    if (!source || !out.pairSources.push(out.sources.size() - 1)) return false;
    source->renderStateIndex = entry->source->renderStateIndex;
    source->source = entry->source;
    source->power = entry->soundPower;
    ++pair->sourceCount;
  }
  return true;
}

}  // namespace

bool GeometricAudioContext::publishSnapshotCopy(const PropagationSnapshot& snapshot, std::uint32_t updateId,
                                                RenderSnapshot& out) {
  out.listeners.clear();
  out.pairs.clear();
  out.sources.clear();
  out.pairSources.clear();
  out.pathArrivals.clear();
  out.pathFloats.clear();
  out.updateId = updateId;
  out.unitsPerMetre = snapshot.unitsPerMetre;
  if (!prepareSynthesis(0)) return false;
  std::uint32_t group = 0;
  for (const ListenerEntry& listener : snapshot.listeners) {
    if (!describeListener(*this, listener, out)) return false;
    const std::uint32_t before = out.pairs.size();
    const std::uint32_t count =
        std::min<std::uint32_t>(listener.virtualSourceCount, std::uint32_t(snapshot.activeGroups.size()) - group);
    for (std::uint32_t g = group; g < group + count; ++g)
      if (snapshot.activeGroups[g] && !describeGroup(*snapshot.activeGroups[g], listener, out)) return false;
    out.listeners[out.listeners.size() - 1].pairCount = out.pairs.size() - before;
    group += count;
  }
  linkPaths(out);
  return true;
}

}  // namespace kyxa
