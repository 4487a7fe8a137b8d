#pragma once

#include <cfloat>
#include <cstdint>

#include "platform/random.h"
#include "propagation/propagation_medium.h"

namespace kyxa {

struct DirectSoundTask;
struct DirectResponse;
struct ListenerEntry;
struct SourceEntry;
struct PropagationSnapshot;

// What the member loop sums over the whole group.
struct GroupTotals {
  float gainSum[4] = {0, 0, 0, 0};
  std::uint64_t samples = 0;
  float energy = 0.0f;
  float radialSpeed = 0.0f;  // energy-weighted, metres per second
  std::uint32_t flags = 0;
  float minimumDelay = FLT_MAX;
  float minimumPathLength = FLT_MAX;
};

// What one member's paths sum.
struct MemberTotals {
  float minimumDelay = FLT_MAX;
  float minimumPathLength = FLT_MAX;
  float energy = 0.0f;
  float radialSpeed = 0.0f;
  std::uint32_t flags = 0;
};

// The straight paths from one task's member sources to its listener: the point
// source, the sampled spherical source (cone or overlapping) and the shaped sources
// and listeners, each path with transmission, air absorption, distance law and
// directivities, deposited into a response's bins.
class DirectPathEvaluation {
 public:
  explicit DirectPathEvaluation(const DirectSoundTask& task);

  void evaluateMember(const SourceEntry& source, DirectResponse& target, std::uint32_t memberCount,
                      MemberTotals& member, GroupTotals& group);
  float secondsPerMetre() const { return medium_.secondsPerMetre; }

  std::uint32_t binCount = 1;
  float binsPerLength = 1.0f;

 private:
  struct Path {
    const SourceEntry* source;
    DirectResponse* target;
    MemberTotals* member;
    GroupTotals* group;
    float weight;  // occlusion weight
  };
  void pointSource(const Path& path, std::uint32_t memberCount);
  void coneSource(const Path& path, std::uint32_t memberCount, float distance, const float axis[4],
                  const float t1[4], const float t2[4], float sourceRadius);
  void overlappingSource(const Path& path, float distance, const float axis[4], const float t1[4],
                         const float t2[4], float sourceRadius, float listenerRadius);
  void shapedSource(const Path& path);
  void shapedListener(const Path& path);
  // The common steps of one sampled path from the listener point q to x; answers
  // the (possibly warped) arrival direction.
  void trace(const Path& path, const float x[4], const float q[4], const float base[4], float cosine,
             float direction[4]);
  void nearPoint(const float x[4], float q[4]) const;
  void deposit(DirectResponse& target, const float energy[4], const float d[4], float pathLength) const;

  const DirectSoundTask& task_;
  const PropagationSnapshot& snapshot_;
  const ListenerEntry& listener_;
  PropagationMedium medium_;
  std::uint32_t lastBin_ = 0;
  Random random_;
};

// Multiplies the band energies of the first `bins` bins by the gains.
void scaleBandEnergies(DirectResponse& response, const float gains[4], std::uint32_t bins);
// Replaces blocked direct sound by the second response's energy with the square of
// the smoothed gain as the weight of the direct part.
void blendWithSecond(DirectResponse& response, const DirectResponse& second, const float gains[4],
                     float binsPerLength);
// World radius of an entry: its transform applied to (r, r, r), the largest component.
float worldRadius(const struct PointEntry& entry);

}  // namespace kyxa
