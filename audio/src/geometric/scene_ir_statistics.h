#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "QuenbyXRAudioRecords.h"
#include "platform/float_matrix.h"

namespace kyxa {

class SceneIR;
struct ScenePairResult;

// A closest-hit query into the scene a set is computed from.
struct SceneIRRayCaster {
  void (*cast)(void* user, kyxAudioRayData* ray) = nullptr;
  void* user = nullptr;
};

// What a set's simulation gathers from its pairs before it is quantised: the five
// (minimum, maximum) ranges the values widen (late field 1 and 2, directions,
// reflection energies, reflection distances), each pair's row of 2 B + D values and
// B + 4 values per kept reflection, as floats.
class SceneIRStatistics {
 public:
  // Sizes the rows for the set's links, bands and direction count, zeroes the pair
  // descriptors and builds the decoding matrix of the set's order (4, 8 or 12 bands
  // only; otherwise the directional values stay 0). reflectionLimit: most
  // reflections a pair keeps (at most 15). False when memory is short.
  bool begin(SceneIR& set, float speedOfSound, SceneIRRayCaster caster, std::uint64_t reflectionLimit);

  // The pair's early reflections (its loudest paths that are neither direct nor
  // diffracted, as planes found by a ray from the listener), its two late-field
  // curves and its late field decoded over the direction set, into pair `pair`.
  void extractPair(const ScenePairResult& result, std::uint64_t pair, const float listener[3], SceneIR& set);

  // Codes every value against its range into the set's pair and reflection data and
  // gives the set the one range set; a range no value reached becomes [0, 0].
  void quantise(SceneIR& set) const;

  const float (&ranges() const)[5][2] { return ranges_; }

 private:
  void widen(int range, float value);
  void addReflection(const ScenePairResult& result, std::uint64_t path, const float listener[3]);
  void decodeDirections(const ScenePairResult& result, float* out) const;

  float ranges_[5][2] = {};
  std::vector<float> pairValues_;
  std::vector<float> reflectionValues_;
  std::uint64_t reflectionCount_ = 0;
  std::uint64_t bandCount_ = 0;
  std::uint64_t directionCount_ = 0;
  std::uint64_t reflectionLimit_ = 0;
  float speedOfSound_ = 0.0f;
  SceneIRRayCaster caster_;
  FloatMatrix decoding_;  // directions x coefficients; empty: no directional values
  std::vector<std::pair<float, std::uint32_t>> candidates_;
};

}  // namespace kyxa
