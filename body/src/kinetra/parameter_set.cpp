/*
 * Single-bit access goes through checkPosition first, because the bitset's operator[] throws
 * nothing itself: index 1023 passes, and 1024 is refused before the bits are touched.
 */
#include "kinetra/parameter_set.h"

#include <stdexcept>

namespace kinetra {
namespace {

void checkPosition(size_t index) {
  if (index >= ParameterSet::kSize) throw std::out_of_range("invalid bitset position");
}

}  // namespace

ParameterSet ParameterSet::all() {
  ParameterSet set;
  set.bits_.set();
  return set;
}

bool ParameterSet::test(size_t index) const {
  checkPosition(index);
  return bits_[index];
}

ParameterSet& ParameterSet::set(size_t index, bool value) {
  checkPosition(index);
  bits_[index] = value;
  return *this;
}

}  // namespace kinetra
