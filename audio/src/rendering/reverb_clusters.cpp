/*
 * Decides which shared reverberator a link feeds, so that pairs with similar decay and direction
 * share a network. assign() keeps a link where it is, moves it to the nearest cluster or takes a
 * new one, then adds the pair's energy-weighted values to that cluster's sums. A cluster's user
 * count has to follow each change of a link's current or previous cluster, since process() retires
 * a cluster at zero. The networks themselves are built later, by update().
 */
#include "rendering/reverb_clusters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kyxa {
namespace {

constexpr float kFloor = 1e-15f;

// |min / max - 1|, 0 for two zeros.
float mismatch(float a, float b) {
  const float larger = std::max(a, b);
  return larger > 0.0f ? std::fabs(std::min(a, b) / larger - 1.0f) : 0.0f;
}

// Weighs decay at 0.9 and direction at 0.1, averaged over the bands; 0 means equal. With equal
// axes, decays of 1.0 and 1.1 in all bands give about 0.08, within the default threshold of 0.1,
// while 1.0 and 2.0 give 0.45.
float difference(const float decay[4], const float axes[6][4], const ReverbAccumulator& cluster) {
  float sum = 0.0f;
  for (int b = 0; b < 4; ++b) {
    float directional = 0.0f;
    for (int j = 0; j < 6; ++j) directional += mismatch(axes[j][b], cluster.axisEnergy[j][b]);
    sum += 0.1f * directional / 6.0f + 0.9f * mismatch(decay[b], cluster.meanDecay[b]);
  }
  return sum / 4.0f;
}

void contribute(ReverbCluster& cluster, const float decay[4], const float energy[4], const float direction[4][4]) {
  ReverbAccumulator& a = cluster.accumulator;
  bool anyEnergy = false;
  for (int b = 0; b < 4; ++b) {
    a.sumDecayEnergy[b] += decay[b] * energy[b];
    for (int r = 0; r < 4; ++r) a.sumEnergyDirection[r][b] += energy[b] * direction[r][b];
    a.sumEnergy[b] += energy[b];
    anyEnergy = anyEnergy || a.sumEnergy[b] != 0.0f;
  }
  ++a.contributions;
  if (cluster.active != 1 || !anyEnergy) return;  // a built network keeps its means
  for (int b = 0; b < 4; ++b) {
    const float reciprocal = a.sumEnergy[b] > kFloor ? 1.0f / a.sumEnergy[b] : 0.0f;
    a.meanDecay[b] = a.sumDecayEnergy[b] * reciprocal;
    for (int r = 0; r < 4; ++r) a.meanDirection[r][b] = a.sumEnergyDirection[r][b] * reciprocal;
    // The level stays at 1 because a pair's own energy reaches the network through its send gain.
    a.energyLevel[b] = 1.0f;
  }
  ReverbClusterSet::decodeAxes(a.meanDirection, a.axisEnergy);
}

}  // namespace

void ReverbClusterSet::releaseLink(std::uint32_t index) {
  if (!links.isLive(index)) return;
  const ReverbLink& link = *links.slot(index);
  // A settled link names the same cluster twice but holds one user, so the second entry becomes
  // -1.
  for (const std::int64_t cluster : {link.cluster, link.previousCluster != link.cluster ? link.previousCluster : -1})
    if (cluster >= 0 && clusters.isLive(std::uint32_t(cluster)) && clusters.slot(std::uint32_t(cluster))->users)
      --clusters.slot(std::uint32_t(cluster))->users;
  links.release(index);
}

std::int64_t ReverbClusterSet::takeCluster(GeometricAudioContext* context) {
  std::uint32_t index;
  if (idleClusters.size()) {
    index = idleClusters[idleClusters.size() - 1];
    idleClusters.truncate(idleClusters.size() - 1);
    // An idle cluster still holds its last tail, which would sound again under the new link.
    clusters.slot(index)->clearLines();
  } else {
    index = clusters.acquire(context);
    if (index == clusters.kNone) return -1;
  }
  ReverbCluster& cluster = *clusters.slot(index);
  std::memset(static_cast<void*>(&cluster.accumulator), 0, sizeof(cluster.accumulator));
  cluster.users = 0;
  cluster.inputWritten = 0;
  cluster.active = 1;
  return index;
}

// A link that had a cluster cross-fades from it; a first cluster is taken at once.
void ReverbClusterSet::move(ReverbLink& link, std::int64_t cluster) {
  if (link.cluster == cluster) return;
  if (link.cluster < 0) {
    link.previousCluster = cluster;
  } else {
    if (link.previousCluster != link.cluster && link.previousCluster >= 0)
      --clusters.slot(std::uint32_t(link.previousCluster))->users;  // an earlier change is cut short
    link.previousCluster = link.cluster;
    link.progress = 0.0f;
    link.progressTarget = 1.0f;
    link.remaining = crossfadeTime;
    // The old cluster fades out from the send gain reached so far, whatever new target the send
    // gets.
    std::copy(link.sendGain, link.sendGain + 4, link.frozenGain);
  }
  link.cluster = cluster;
  ++clusters.slot(std::uint32_t(cluster))->users;
}

bool ReverbClusterSet::assign(std::uint32_t index, const float decay[4], const float energy[4],
                              const float direction[4][4]) {
  if (!links.isLive(index)) return false;
  ReverbLink& link = *links.slot(index);
  link.assignedAt = updateStamp;
  link.weight = 1.0f;
  // Repeated calls between two updates count once; with clustering, update() jumps to the send
  // target on the first count and ramps to it on later ones.
  if (link.fresh) {
    ++link.assignments;
    link.fresh = 0;
  }
  GeometricAudioContext* context = link.context;
  if (!clustering) {
    // Each link needs a cluster to itself here, so one that others still use is given up.
    if (link.cluster < 0 || clusters.slot(std::uint32_t(link.cluster))->users > 1) {
      const std::int64_t own = takeCluster(context);
      if (own < 0) return false;
      move(link, own);
    }
    ReverbAccumulator& a = clusters.slot(std::uint32_t(link.cluster))->accumulator;
    std::copy(decay, decay + 4, a.meanDecay);
    std::copy(energy, energy + 4, a.energyLevel);
    std::memcpy(a.meanDirection, direction, sizeof(a.meanDirection));
    return true;
  }

  std::copy(energy, energy + 4, link.sendTarget);
  std::copy(decay, decay + 4, link.decay);
  std::memcpy(link.direction, direction, sizeof(link.direction));
  float axes[6][4];
  ReverbClusterSet::decodeAxes(direction, axes);
  if (link.cluster >= 0) {
    ReverbCluster& own = *clusters.slot(std::uint32_t(link.cluster));
    // A link in mid-fade stays, or each update could cut the fade short; a sole user stays because
    // the cluster follows it anyway.
    const bool settling = link.previousCluster != link.cluster || own.users == 1;
    if (settling || (difference(decay, axes, own.accumulator) <= similarityThreshold &&
                     clustersInUse() <= maxClusters)) {
      contribute(own, decay, energy, direction);
      return true;
    }
  }
  std::int64_t best = -1;
  float smallest = std::numeric_limits<float>::infinity();
  for (std::uint32_t c = 0; c < clusters.slotCount(); ++c) {
    if (!clusters.isLive(c) || !clusters.slot(c)->active) continue;
    const float d = difference(decay, axes, clusters.slot(c)->accumulator);
    if (d < smallest) {
      smallest = d;
      best = c;
    }
  }
  // The nearest cluster is taken even beyond the threshold once the limit is reached or a new one
  // cannot be made. The lower bound of 1 lets a first cluster exist with maxClusters at 0.
  if ((best < 0 || !(smallest < similarityThreshold)) && clustersInUse() < std::max<std::uint64_t>(maxClusters, 1)) {
    const std::int64_t fresh = takeCluster(context);
    if (fresh >= 0) best = fresh;
  }
  if (best < 0) return false;
  move(link, best);
  contribute(*clusters.slot(std::uint32_t(best)), decay, energy, direction);
  return true;
}

}  // namespace kyxa
