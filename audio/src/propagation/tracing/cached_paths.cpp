/*
 * Keeps cached diffraction paths usable from one snapshot to the next and reduces them to a single
 * early response bin per source group. revalidateCachedPaths rebuilds each record's chain between
 * the present listener and source and stores its new values; summariseEarlyPaths then offers the
 * surviving records to two candidates per source and writes the chosen one to the group. The
 * summary relies on the receiver index set by revalidation, so both need the same snapshot. One
 * index serves the active groups, the virtual sources and the listener map.
 */
#include "propagation/tracing/cached_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "propagation/propagation_snapshot.h"
#include "propagation/sh_evaluators.h"
#include "propagation/source_group.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

constexpr float kEmpty = std::numeric_limits<float>::max();
// The flag bit that makes summariseEarlyPaths hold a path's energy to what the straight distance
// would give.
constexpr std::uint32_t kFreeFieldCap = 0x2000;

void centre(const PointEntry& entry, float out[4]) {
  for (int i = 0; i < 3; ++i) out[i] = (entry.boundsMin[i] + entry.boundsMax[i]) * 0.5f;
  out[3] = 0.0f;
}

// The reference that now holds the entry's object, its index rewritten; false when
// the object is gone or its geometry no longer carries the edge.
bool resolveEntry(const PropagationSnapshot& snapshot, PathKeyEntry& entry) {
  const auto& references = snapshot.objectReferences;
  std::size_t at = entry.referenceIndex;
  // The stored index is tried first; the whole list is searched only when another object now sits
  // there.
  if (at >= references.size() || references[at].objectId != entry.objectId) {
    at = 0;
    while (at < references.size() && references[at].objectId != entry.objectId) ++at;
    if (at == references.size()) return false;
  }
  const DiffractionEdgeData* data = references[at].edgeData();
  // Two edge indices share one entry of the edges: 4 and 5 both need entry 2 to exist.
  if (!data || entry.edgeIndex / 2 >= data->edges.size()) return false;
  entry.referenceIndex = std::uint32_t(at);
  return true;
}

// The virtual source of a group slot: its index in the active groups, or -1.
std::int64_t virtualSourceOf(const PropagationSnapshot& snapshot, std::uint32_t slot) {
  // The result indexes both lists, so the search ends with the shorter one; empty group slots are
  // passed over.
  for (std::size_t i = 0; i < snapshot.activeGroups.size() && i < snapshot.virtualSources.size(); ++i) {
    if (snapshot.activeGroups[i] && snapshot.activeGroups[i]->slot == slot) return std::int64_t(i);
  }
  return -1;
}

// Whether the record's chain still reaches the source, with its new values stored.
bool reconnect(const PropagationSnapshot& snapshot, DiffractionPath& path, PathRecord& record,
               const SourceEntry& source, const ListenerEntry& listener) {
  // Turns the tolerances below from metres into scene units.
  const float u = snapshot.unitsPerMetre;
  float s[4];
  float direction[4];
  centre(source, s);
  centre(listener, path.start);
  if (!path.rebuildFromKey(snapshot, record.groupSlot, record.count, record.entries, 0) || path.count == 0)
    return false;
  // The chain runs from the listener to the source, so it is the last vertex that must admit the
  // source's centre.
  if (!path.vertices[path.count - 1].admits(s, kSideToleranceMetres * u, u)) return false;
  const std::uint32_t validity = path.refine(snapshot, s, 1e-4f * u, u, direction);
  if (validity == 0) return false;
  float energy[4];
  float delay = 0.0f;
  float length = 0.0f;
  if (!evaluateDiffractedPath(snapshot, path, source, s, energy, &delay, &length)) return false;
  // Stored only after every test has passed, so a failed record keeps its former direction, energy
  // and delay.
  for (int i = 0; i < 4; ++i) record.direction[i] = direction[i], record.energy[i] = energy[i];
  record.delay = delay;
  record.length = length;
  record.validity = validity;
  return true;
}

// The order-3 basis values of a unit direction, four per evaluation.
void shBasis(const float direction[4], float out[16]) {
  for (int j = 0; j < 4; ++j) {
    float unit[16][4] = {};
    // Each band carries a single coefficient of 1, so one evaluation yields four separate basis
    // values: j = 2, b = 1 sets coefficient 9 and its value lands in out[9].
    for (int b = 0; b < 4; ++b) unit[4 * j + b][b] = 1.0f;
    sh::evaluateOrder3(out + 4 * j, direction[0], direction[1], direction[2], unit);
  }
}

// The listener of every virtual source (each listener's follow each other).
void mapListeners(TracingContext& context, const PropagationSnapshot& snapshot) {
  // Virtual sources that no listener claims keep ~0u. Listeners with counts 2 and 3 give 0, 0, 1,
  // 1, 1.
  context.listenerOf.assign(snapshot.virtualSources.size(), ~0u);
  std::uint32_t base = 0;
  for (std::uint32_t j = 0; j < snapshot.listeners.size(); ++j) {
    for (std::uint32_t v = base; v < base + snapshot.listeners[j].virtualSourceCount && v < context.listenerOf.size(); ++v)
      context.listenerOf[v] = j;
    base += snapshot.listeners[j].virtualSourceCount;
  }
}

}  // namespace

void EarlyPathCandidate::clear() {
  *this = EarlyPathCandidate{};
  delay = kEmpty;
  length = kEmpty;
}

bool EarlyPathCandidate::empty() const { return delay == kEmpty; }

void EarlyPathCandidate::offer(const PathRecord& record, const float e[4], float t, float l) {
  // The earliest path wins and a tie goes to the later offer. A cleared candidate has the largest
  // float as its delay, so the first real path gets in.
  if (t > delay) return;
  float basis[16];
  shBasis(record.direction, basis);
  for (int k = 0; k < 16; ++k)
    for (int b = 0; b < 4; ++b) sh[k][b] = basis[k] * e[b];
  for (int b = 0; b < 4; ++b) energy[b] = energyCopy[b] = e[b];
  delay = t;
  length = l;
}

void revalidateCachedPaths(TracingContext& context, PropagationSnapshot& snapshot) {
  PathCache* cache = context.pathCache;
  if (!cache || context.threads.empty()) return;
  cache->setCapacity(context.settings.pathCacheCapacity);
  mapListeners(context, snapshot);
  context.records.clear();
  // The pointers are gathered first because the loop below removes and reranks records, which must
  // not happen during the cache's own traversal.
  cache->forEach([&](PathRecord* record) { context.records.push_back(record); });
  // Borrows the first thread's path as scratch, overwriting its start and vertices.
  DiffractionPath& path = context.threads[0]->path;
  for (PathRecord* record : context.records) {
    const std::int64_t v = virtualSourceOf(snapshot, record->groupSlot);
    bool live = record->priority != 0.0f && v >= 0 && context.listenerOf[std::size_t(v)] != ~0u;
    // Each entry's reference index is brought up to date here, before reconnect rebuilds the chain
    // from the entries.
    for (std::uint32_t i = 0; live && i < record->count; ++i) live = resolveEntry(snapshot, record->entries[i]);
    if (!live) {
      cache->remove(record);
      continue;
    }
    record->receiverIndex = std::uint32_t(v);
    const SourceEntry& source = snapshot.virtualSources[std::size_t(v)];
    const ListenerEntry& listener = snapshot.listeners[context.listenerOf[std::size_t(v)]];
    if (!reconnect(snapshot, path, *record, source, listener)) {
      // The objects and edges still exist but the path does not connect at present, so the record
      // is unranked instead of removed.
      cache->unrank(record);
      continue;
    }
    // Not null: virtualSourceOf passes over empty slots.
    SourceGroup* group = snapshot.activeGroups[std::size_t(v)];
    ++group->pathCount;
    cache->rerank(record, record->energy[0]);
  }
  context.records.clear();
}

void summariseEarlyPaths(TracingContext& context, PropagationSnapshot& snapshot, std::uint32_t flags,
                         float responseLength) {
  PathCache* cache = context.pathCache;
  const std::size_t n = std::min(snapshot.virtualSources.size(), snapshot.activeGroups.size());
  context.candidates.resize(2 * n);
  mapListeners(context, snapshot);
  for (EarlyPathCandidate& c : context.candidates) c.clear();
  if (cache) {
    context.records.clear();
    cache->forEach([&](PathRecord* record) { context.records.push_back(record); });
    for (PathRecord* record : context.records) {
      if (record->priority == 0.0f || record->receiverIndex >= n) {
        cache->remove(record);
        continue;
      }
      // Source i owns candidates 2i, for validity 1, and 2i + 1, for any other class.
      context.candidates[2 * record->receiverIndex + (record->validity == 1 ? 0 : 1)].offer(
          *record, record->energy, record->delay, record->length);
    }
    context.records.clear();
  }
  const PropagationMedium* medium = snapshot.medium ? snapshot.medium : &snapshot.sceneMedium;
  for (std::size_t i = 0; i < n; ++i) {
    SourceGroup* group = snapshot.activeGroups[i];
    if (!group) continue;
    EarlyPathCandidate& first = context.candidates[2 * i];
    const EarlyPathCandidate& second = context.candidates[2 * i + 1];
    DirectResponse& response = group->earlyPath;
    if (first.empty() && second.empty()) {
      response.empty();
      continue;
    }
    // The second candidate must be louder in the first band and no later: against delay 0.020 and
    // energy 0.1, one at 0.018 with 0.3 wins, but at 0.025 it loses however loud. An empty second
    // has the largest delay and cannot displace a real first.
    if (first.energyCopy[0] < second.energyCopy[0] && second.delay <= first.delay) first = second;
    float values[DirectResponse::kBinFloats];
    for (int b = 0; b < 4; ++b) {
      const float e = first.energy[b];
      // Dividing the energy back out leaves the plain directional values; a band below 1e-15 gets
      // zeros in place of a huge quotient. The bin holds four band energies, then four bands for
      // each of the 16 basis values.
      const float r = e < 1e-15f ? 0.0f : 1.0f / e;
      for (int k = 0; k < 16; ++k) values[4 + 4 * k + b] = first.sh[k][b] * r;
      values[b] = first.energyCopy[b];
    }
    if (flags & kFreeFieldCap) {
      float groupCentre[4];
      float listenerCentre[4];
      // The virtual source's copy of the group's box: quick publishes move the group's own.
      const SourceEntry& box = snapshot.virtualSources[i];
      for (int k = 0; k < 3; ++k) groupCentre[k] = (box.boundsMin[k] + box.boundsMax[k]) * 0.5f;
      const std::uint32_t listener = i < context.listenerOf.size() ? context.listenerOf[i] : ~0u;
      if (listener < snapshot.listeners.size()) {
        centre(snapshot.listeners[listener], listenerCentre);
      } else {
        std::fill(listenerCentre, listenerCentre + 4, 0.0f);
      }
      const float d[4] = {groupCentre[0] - listenerCentre[0], groupCentre[1] - listenerCentre[1],
                          groupCentre[2] - listenerCentre[2], 0.0f};
      const float metres = snapshot.metresPerUnit * std::sqrt(prop::dot3(d, d));
      float m = std::numeric_limits<float>::infinity();
      for (int b = 0; b < 4; ++b) {
        // The 1 added to the squared distance keeps the limit finite when source and listener
        // coincide.
        const float free = prop::clampedExp(metres * medium->attenuation[b]) * medium->energyScale * 0.07957747f /
                           (metres * metres + 1.0f);
        // A band without energy divides to infinity and so sets no limit.
        m = std::min(m, free / first.energy[b]);
      }
      // One factor, from the tightest band, scales all four, so the balance between bands is kept.
      // The directional part is already free of energy and stays as it is.
      if (m < 1.0f) {
        for (int b = 0; b < 4; ++b) values[b] = m * first.energy[b];
      }
    }
    // Blends with the previous bin, which has to be read before resize prepares it for writing:
    // 0.2 moving to 1.0 at gain 0.25 gives 0.4. A group without a bin takes the new values whole.
    if (response.binCount >= 1 && response.data) {
      const float a = group->response.coarseGain;
      const float* previous = response.bin(0);
      for (std::uint32_t k = 0; k < DirectResponse::kBinFloats; ++k) values[k] = previous[k] + (values[k] - previous[k]) * a;
    }
    float* bin = response.resize(1);
    if (!bin) continue;
    std::copy(values, values + DirectResponse::kBinFloats, bin);
    response.spare[0] = response.spare[1] = 0.0f;
    // Length and delay are taken straight from the chosen path; only the bin's values are
    // smoothed.
    response.minimumPathLength = first.length;
    response.binLength = responseLength;
    response.minimumDelay = first.delay;
    response.dopplerRatio = 0.0f;
    response.flags = DirectResponse::kAroundObstacles;
    response.singlePath = 0;
    group->pathCount = 0;
  }
}

}  // namespace kyxa
