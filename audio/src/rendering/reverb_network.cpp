/*
 * Turns the values gathered by assign() into running networks. With clustering on, update() sums
 * the links into their clusters, derives means from the sums, rebuilds the active networks and
 * then aims the send gains at the new levels. A network's delay lengths are drawn at its first
 * build; later builds change gains only, so the sound in the lines carries on. With clustering
 * off, the energy sits in the network's output matrix and the send gains are 1; with it on, the
 * send gains hold the energy.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/random.h"
#include "rendering/reverb_clusters.h"

namespace kyxa {
namespace {

constexpr float kFloor = 1e-15f;
constexpr float kSmallest = 1.1920929e-7f;
constexpr float kSixtyDecibels = 6.9077554f;  // ln 1000
// Keeps std::exp finite in a float, whose range ends near e^88.7.
constexpr float kExponentLimit = 88.37626f;
constexpr float kOrder0 = 0.2820948f;
// Six times kOrder0 squared and twice kOrder1 squared both come to about 0.4775, which is why one
// factor, kGram, fits all four rows.
constexpr float kOrder1 = 0.48860252f;
// The first-order encodings of +x, -x, +y, -y, +z, -z (W, Y, Z, X).
constexpr float kAxes[6][4] = {{kOrder0, 0, 0, kOrder1},  {kOrder0, 0, 0, -kOrder1}, {kOrder0, kOrder1, 0, 0},
                               {kOrder0, -kOrder1, 0, 0}, {kOrder0, 0, kOrder1, 0},  {kOrder0, 0, -kOrder1, 0}};
// The encodings' Gram matrix is this times the identity, so the decoding matrix of
// the six directions is the transposed encoding over it.
constexpr float kGram = 6.0f * kOrder0 * kOrder0;
constexpr std::uint32_t kSeeds[10] = {775396, 620028, 90036, 813541, 311216, 523144, 959467, 636164, 886481, 357935};

float clampedExp(float x) { return std::exp(std::clamp(x, -kExponentLimit, kExponentLimit)); }

// Means of a cluster from its sums (the reciprocal 0 where the energy is 0).
void averageSums(ReverbAccumulator& a) {
  for (int b = 0; b < 4; ++b) {
    const float r = a.sumEnergy[b] > kFloor ? 1.0f / a.sumEnergy[b] : 0.0f;
    a.meanDecay[b] = r * a.sumDecayEnergy[b];
    for (int row = 0; row < 4; ++row) a.meanDirection[row][b] = r * a.sumEnergyDirection[row][b];
    a.energyLevel[b] = 1.0f;
  }
  ReverbClusterSet::decodeAxes(a.meanDirection, a.axisEnergy);
}

// The means are left alone, so a cluster that gets no energy can go on with its last ones.
void zeroSums(ReverbAccumulator& a) {
  std::fill_n(a.sumDecayEnergy, 4, 0.0f);
  std::memset(a.sumEnergyDirection, 0, sizeof(a.sumEnergyDirection));
  std::fill_n(a.sumEnergy, 4, 0.0f);
  a.contributions = 0;
}

void addWeighted(ReverbAccumulator& a, const ReverbLink& link, const float weight[4]) {
  for (int b = 0; b < 4; ++b) {
    a.sumDecayEnergy[b] += link.decay[b] * weight[b];
    for (int row = 0; row < 4; ++row) a.sumEnergyDirection[row][b] += link.direction[row][b] * weight[b];
    a.sumEnergy[b] += weight[b];
  }
  ++a.contributions;
}

void buildFromMeans(ReverbCluster& cluster, float rate, Random& random, float crossfade) {
  const ReverbAccumulator& a = cluster.accumulator;
  ReverbClusterSet::buildNetwork(cluster, a.meanDecay, a.energyLevel, a.meanDirection, rate, random, crossfade);
}

}  // namespace

void ReverbClusterSet::decodeAxes(const float direction[4][4], float axes[6][4]) {
  for (int j = 0; j < 6; ++j)
    for (int b = 0; b < 4; ++b) {
      float value = 0.0f;
      for (int row = 0; row < 4; ++row) value += kAxes[j][row] * direction[row][b];
      // The floor keeps negative values out of the ratios that assign() compares: W = 1 and X = 1
      // give about 0.77 at +x, but -0.21 at -x, stored as 1e-15.
      axes[j][b] = std::max(value, kFloor);
    }
}

void ReverbClusterSet::computeOutputMatrix(ReverbOutputMatrix& matrix, const float scaledEnergy[4],
                                           const float direction[4][4]) {
  float level[6][4];
  for (int j = 0; j < 6; ++j)
    for (int b = 0; b < 4; ++b) {
      float value = 0.0f;
      for (int row = 0; row < 4; ++row) value += direction[row][b] * kAxes[j][row];
      level[j][b] = value * scaledEnergy[b];
    }
  for (std::uint32_t l = 0; l < ReverbCluster::kLines; ++l)
    for (int r = 0; r < 4; ++r)
      for (int b = 0; b < 4; ++b) {
        float sum = 0.0f;
        // Each line takes one row of the decoding matrix, and its share is encoded again into the
        // four output rows. With only W = 1 and a scaled energy of 1, each axis has 0.282, and the
        // sum leaves 0.282 where l equals r and 0 elsewhere.
        for (int j = 0; j < 6; ++j) sum += kAxes[j][l] / kGram * level[j][b] * kAxes[j][r];
        matrix.target[l][r][b] = sum;
      }
}

void ReverbClusterSet::buildNetwork(ReverbCluster& cluster, const float decay[4], const float energy[4],
                                    const float direction[4][4], float sampleRate, Random& random,
                                    float crossfade) {
  ReverbOutputMatrix& matrix = cluster.matrix;
  const bool reset = matrix.reset != 0;
  cluster.lineCount = ReverbCluster::kLines;
  cluster.sampleRate = sampleRate;
  cluster.matrixFade = reset ? 0.0f : crossfade;
  float diffusion[4];
  for (int b = 0; b < 4; ++b) {
    matrix.scaledEnergy[b] = energy[b] * 0.57735026f * 1.1885022f;
    diffusion[b] = std::min(0.2f, 0.25f * decay[b]);
  }

  Random local(0);
  if (reset) {
    const float u = random.uniform(0.0f, 1.0f);
    // The shared generator gives one draw, which picks a seed; the local generator then supplies
    // the random part of all the delay lengths.
    const auto seed = std::uint64_t(kSeeds[std::min(9, int(u * 0.99999f * 10.0f))]);
    local.seed(seed * 1664525ull + 1013904223ull, seed * 2770643475625ull + 1687669940693298ull);
  }
  for (ReverbLine& line : cluster.lines) {
    if (reset) {
      // At 48 kHz the three units get 1440 to 1520, 1520 to 1600 and 1600 to 1680 samples, so
      // their ranges do not overlap.
      for (int k = 0; k < 3; ++k)
        line.units[k].main.resize(std::uint32_t(sampleRate * (0.03f + float(k) / 600.0f +
                                                              local.uniform(0.0f, 1.0f) / 600.0f)));
      for (int k = 0; k < 3; ++k)
        line.units[k].allpass.resize(
            std::uint32_t(sampleRate * (0.02f + 0.005f * float(k) + 0.005f * local.uniform(0.0f, 1.0f))));
    }
    for (int k = 0; k < 3; ++k) {
      FeedbackUnit& unit = line.units[k];
      const float loop = float(unit.main.length + unit.allpass.length) / sampleRate;
      const float a = std::exp(-kSixtyDecibels * 10.0f * float(unit.allpass.length) / sampleRate);
      for (int b = 0; b < 4; ++b) {
        unit.coefficient[b] = k == 1 ? -a : a;
        // Chosen so that the loop falls by 60 dB in the decay time: a loop of 0.05 s and a decay
        // of 1 s give a magnitude of 0.708, and 20 passes leave 0.001. A decay of 0 cannot be
        // divided by, so the unit then gets no feedback.
        unit.gain[b] = decay[b] < kSmallest ? 0.0f : -clampedExp(-kSixtyDecibels * loop / decay[b]);
      }
    }
  }
  // A pass of its own, because the diffusers' lengths come after those of all feedback units in
  // the local generator's sequence.
  for (ReverbLine& line : cluster.lines) {
    for (int k = 0; k < 4; ++k) {
      AllpassDiffuser& diffuser = line.diffusers[k];
      if (reset)
        diffuser.line.resize(
            std::uint32_t(sampleRate * (0.005f + 0.00125f * float(k) + 0.00125f * local.uniform(0.0f, 1.0f))));
      const float time = float(diffuser.line.length) / sampleRate;
      for (int b = 0; b < 4; ++b)
        diffuser.coefficient[b] = diffusion[b] < kSmallest ? 0.0f : clampedExp(-kSixtyDecibels * time / diffusion[b]);
    }
  }
  computeOutputMatrix(matrix, matrix.scaledEnergy, direction);
  // A first build has nothing to fade from, so its gains apply at once.
  if (reset) std::memcpy(matrix.current, matrix.target, sizeof(matrix.current));
  matrix.reset = 0;
}

void ReverbClusterSet::update(Random& random, float crossfade) {
  if (!clustering) {
    for (std::uint32_t i = 0; i < links.slotCount(); ++i) {
      if (!links.isLive(i)) continue;
      ReverbLink& link = *links.slot(i);
      if (link.cluster < 0 || link.assignedAt != updateStamp) continue;
      ReverbCluster& cluster = *clusters.slot(std::uint32_t(link.cluster));
      ++cluster.active;
      std::fill_n(link.sendGain, 4, 1.0f);
      std::fill_n(link.sendTarget, 4, 1.0f);
      link.sendRemaining = 0.0f;
      buildFromMeans(cluster, sampleRate, random, crossfade);
    }
  } else {
    // The sums that assign() collected are dropped: the links hold their latest values and are
    // weighed again below, now with their age.
    for (std::uint32_t c = 0; c < clusters.slotCount(); ++c)
      if (clusters.isLive(c) && clusters.slot(c)->active) zeroSums(clusters.slot(c)->accumulator);
    const float seconds = sampleRate > 0.0f ? float(framesSinceRefresh) / sampleRate : 0.0f;
    // A link's weight falls by 60 dB over memoryTime: 0.1 s of frames with a memory time of 1 s
    // halves it. With a memory time of 0, a link counts only in the update that follows its
    // assignment.
    const float factor = memoryTime >= kSmallest ? std::exp(-kSixtyDecibels * seconds / memoryTime) : 0.0f;
    for (std::uint32_t i = 0; i < links.slotCount(); ++i) {
      if (!links.isLive(i)) continue;
      ReverbLink& link = *links.slot(i);
      if (link.cluster >= 0) {
        float weight[4];
        for (int b = 0; b < 4; ++b) weight[b] = link.weight * link.sendTarget[b];
        addWeighted(clusters.slot(std::uint32_t(link.cluster))->accumulator, link, weight);
        if (link.previousCluster >= 0 && link.previousCluster != link.cluster) {
          for (int b = 0; b < 4; ++b) weight[b] = link.weight * link.frozenGain[b];
          addWeighted(clusters.slot(std::uint32_t(link.previousCluster))->accumulator, link, weight);
        }
      }
      link.weight *= factor;
    }
    for (std::uint32_t c = 0; c < clusters.slotCount(); ++c) {
      if (!clusters.isLive(c) || !clusters.slot(c)->active) continue;
      ReverbCluster& cluster = *clusters.slot(c);
      ReverbAccumulator& a = cluster.accumulator;
      // Without energy the averages would be 0 and the network's decay with them, which would cut
      // off the tail; the old means stay instead.
      const bool silent = a.sumEnergy[0] == 0.0f && a.sumEnergy[1] == 0.0f && a.sumEnergy[2] == 0.0f &&
                          a.sumEnergy[3] == 0.0f;
      if (a.contributions && !silent) averageSums(a);
      buildFromMeans(cluster, sampleRate, random, crossfade);
      zeroSums(a);
      ++cluster.active;
    }
    for (std::uint32_t i = 0; i < links.slotCount(); ++i) {
      if (!links.isLive(i)) continue;
      ReverbLink& link = *links.slot(i);
      if (link.cluster < 0 || link.assignedAt != updateStamp) continue;
      const ReverbAccumulator& a = clusters.slot(std::uint32_t(link.cluster))->accumulator;
      for (int b = 0; b < 4; ++b) {
        link.sendTarget[b] = a.energyLevel[b] > 0.0f ? link.sendTarget[b] / a.energyLevel[b] : 0.0f;
        if (link.assignments == 1) link.sendGain[b] = link.sendTarget[b];
      }
      link.sendRemaining = link.assignments == 1 ? 0.0f : crossfade;
      link.fresh = 1;
    }
  }
  // Advanced last, as the tests above compare against the stamp that assign() wrote since the
  // previous update.
  ++updateStamp;
  framesSinceRefresh = 0;
}

}  // namespace kyxa
