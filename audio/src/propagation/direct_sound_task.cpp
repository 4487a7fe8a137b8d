/*
 * Computes the direct sound between one group and one listener. The run visits the group's
 * members, each adding to the group's response or to one of its own that is then summed in, and
 * gathers totals across them. The finishing step turns those totals into summary values, smooths
 * the occlusion gains held in the group between updates, and applies them as a scale or as a blend
 * with the second response. Bins hold energy-weighted sums until they are normalised, so summing
 * has to be complete by then.
 */
#include "propagation/direct_sound_task.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometric/records.h"
#include "propagation/direct_sound_paths.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kOwnResponse = 0x200;

// Divides the 16 SH values of every band by the bin's band energy (0 below 1e-15).
void normaliseBins(DirectResponse& response) {
  for (std::uint32_t i = 0; i < response.binCount; ++i) {
    float* bin = response.bin(i);
    for (int b = 0; b < 4; ++b) {
      // The energy itself stays and the 16 values change: 0.5 summed over an energy of 2 becomes
      // 0.25. Silent bands get 0 instead of a division by zero.
      const float r = bin[b] < 1e-15f ? 0.0f : 1.0f / bin[b];
      for (int k = 0; k < 16; ++k) bin[4 + 4 * k + b] *= r;
    }
  }
}

}  // namespace

float smoothingCoefficient(float dt, float timeConstant) {
  if (timeConstant == 0.0f) return 1.0f;
  // With dt 0.375 and a constant of 1.5 the exponent is 0.25, the old weight 0.1 and the result
  // 0.9.
  return 1.0f - std::pow(0.0001f, dt / timeConstant);
}

void DirectSoundTask::run() {
  SourceGroup& g = *group;
  DirectPathEvaluation evaluation(*this);
  DirectResponse& response = g.direct;
  response.resize(evaluation.binCount);
  response.binLength = binLength;
  response.singlePath = 0;

  GroupTotals totals;
  const std::uint32_t memberCount = g.memberCount();
  for (std::uint32_t i = 0; i < memberCount; ++i) {
    const SourceState* state = g.members[i].state;
    if (!state || !state->entry) continue;
    const SourceEntry& source = *state->entry;
    DirectResponse* own = nullptr;
    if ((source.flags & kOwnResponse) && source.source) {
      own = &source.source->directResponse;
      own->resize(evaluation.binCount);
      own->binLength = binLength;
    }
    DirectResponse& target = own ? *own : response;
    target.singlePath = 0;
    MemberTotals member;
    evaluation.evaluateMember(source, target, memberCount, member, totals);
    if (own) {
      own->minimumPathLength = member.minimumPathLength;
      own->minimumDelay = member.minimumDelay;
      own->spare[0] = own->spare[1] = 0.0f;
      own->dopplerRatio = member.energy > 1e-15f ? member.radialSpeed / member.energy * evaluation.secondsPerMetre() : 0.0f;
      own->flags = member.flags;
      const std::uint64_t floats = std::uint64_t(own->binCount) * DirectResponse::kBinFloats;
      // Added before the member's response is normalised below, since averages from different
      // members could not simply be summed.
      for (std::uint64_t f = 0; f < floats && response.data; ++f) response.data[f] += own->data[f];
      for (int c = 0; c < 3; ++c) response.direction[c] = own->direction[c];
      response.singlePath = own->singlePath;
      normaliseBins(*own);
    }
    totals.energy += member.energy;
    totals.radialSpeed += member.radialSpeed;
    totals.flags |= member.flags;
    totals.minimumDelay = std::fmin(totals.minimumDelay, member.minimumDelay);
    totals.minimumPathLength = std::fmin(totals.minimumPathLength, member.minimumPathLength);
  }
  float mean[4] = {0, 0, 0, 0};
  if (totals.samples != 0) {
    for (int b = 0; b < 4; ++b) mean[b] = totals.gainSum[b] / float(totals.samples);
  }
  finish(mean, totals, evaluation.secondsPerMetre(), evaluation.binsPerLength);
}

void DirectSoundTask::finish(const float mean[4], const GroupTotals& totals, float secondsPerMetre, float binsPerLength) {
  SourceGroup& g = *group;
  DirectResponse& response = g.direct;
  // Gain smoothing, rising or falling as the highest band goes.
  float previous[4];
  // The first run starts at the measured mean, so a new group does not fade in.
  for (int b = 0; b < 4; ++b) previous[b] = g.gainsInitialised ? g.smoothedGains[b] : mean[b];
  // One coefficient serves all four bands. Going from 0.2 towards 1 with 0.25 gives 0.4.
  const float alpha = mean[3] > previous[3] ? gainRise : gainFall;
  float s[4];
  for (int b = 0; b < 4; ++b) s[b] = g.smoothedGains[b] = previous[b] + alpha * (mean[b] - previous[b]);
  g.gainsInitialised = 1;

  response.minimumPathLength = totals.minimumPathLength;
  response.minimumDelay = totals.minimumDelay;
  response.spare[0] = response.spare[1] = 0.0f;
  response.dopplerRatio = totals.energy > 1e-15f ? totals.radialSpeed / totals.energy * secondsPerMetre : 0.0f;
  response.flags = totals.flags;
  normaliseBins(response);

  const bool blocked = s[0] < 1.0f || s[1] < 1.0f || s[2] < 1.0f || s[3] < 1.0f;
  // Even when blending is asked for, it needs a band whose gain is below 1 and a second response
  // that has bins; otherwise the gains scale the energies directly.
  if (!blend || !blocked || g.second.binCount == 0) {
    scaleBandEnergies(response, s, response.binCount);
    for (std::uint32_t i = 0; i < g.memberCount(); ++i) {
      const SourceState* state = g.members[i].state;
      if (state && state->entry && (state->entry->flags & kOwnResponse) && state->entry->source) {
        DirectResponse& own = state->entry->source->directResponse;
        scaleBandEnergies(own, s, std::min(own.binCount, response.binCount));
      }
    }
  } else {
    blendWithSecond(response, g.second, s, binsPerLength);
    for (std::uint32_t i = 0; i < g.memberCount(); ++i) {
      const SourceState* state = g.members[i].state;
      if (state && state->entry && (state->entry->flags & kOwnResponse) && state->entry->source)
        state->entry->source->directResponse.assign(response);
    }
  }
  // Comes last so that the copies handed to members keep their bins. The group's delay, path
  // length, flags and smoothed gains survive even when its bins are dropped.
  if (!virtualSource || !(virtualSource->flags & 0x4u)) response.binCount = 0;
}

}  // namespace kyxa
