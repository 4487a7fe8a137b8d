/*
 * Provides a set of model parameters that can be combined with & and |, and the name-keyed maps
 * that hold such sets and pose constraints. Indices are checked on single-bit access; the set
 * operations work on whole sets of equal size and need no check.
 */
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kinetra {

// Fixed set of 1024 bits, bit i standing for model parameter i. Touching a bit at
// 1024 or above throws std::out_of_range("invalid bitset position").
class ParameterSet {
 public:
  static constexpr size_t kSize = 1024;

  static ParameterSet all();

  bool test(size_t index) const;
  ParameterSet& set(size_t index, bool value = true);
  ParameterSet& reset(size_t index) { return set(index, false); }
  size_t count() const { return bits_.count(); }
  bool any() const { return bits_.any(); }
  bool none() const { return bits_.none(); }

  ParameterSet& operator&=(const ParameterSet& other) {
    bits_ &= other.bits_;
    return *this;
  }
  ParameterSet& operator|=(const ParameterSet& other) {
    bits_ |= other.bits_;
    return *this;
  }
  // The left operand is taken by value, so the copy is changed and the caller's set stays as it
  // was.
  friend ParameterSet operator&(ParameterSet a, const ParameterSet& b) { return a &= b; }
  friend ParameterSet operator|(ParameterSet a, const ParameterSet& b) { return a |= b; }
  friend bool operator==(const ParameterSet&, const ParameterSet&) = default;

 private:
  std::bitset<kSize> bits_;
};

using ParameterSets = std::unordered_map<std::string, ParameterSet>;

// Pairs of model parameter index and value, kept in the order they were added.
struct PoseConstraint {
  std::vector<std::pair<size_t, float>> parameterIdValue;
};

using PoseConstraints = std::unordered_map<std::string, PoseConstraint>;

}  // namespace kinetra
