/*
 * Keeps the float parameters in one vector sorted by id, so that reading and writing share a
 * binary search and noteFor can name all of them as a single block.
 */
#include "animation/state_machine/anim_tree_context.h"

#include <algorithm>

namespace animation {

namespace {

template <class Parameters>
auto lowerBound(Parameters& parameters, std::uint64_t id) {
  return std::lower_bound(parameters.begin(), parameters.end(), id,
                          [](const auto& parameter, std::uint64_t key) { return parameter.first < key; });
}

}  // namespace

float AnimTreeContext::getFloatParameter(std::uint64_t id) const {
  const auto found = lowerBound(floatParameters_, id);
  return found != floatParameters_.end() && found->first == id ? found->second : 0.0f;
}

void AnimTreeContext::setFloatParameter(std::uint64_t id, float value) {
  const auto found = lowerBound(floatParameters_, id);
  if (found != floatParameters_.end() && found->first == id) {
    found->second = value;
  } else {
    // Inserting at the lower bound keeps the ids sorted and unique: with 3 and 9 stored, 5 goes
    // before 9.
    floatParameters_.insert(found, {id, value});
  }
}

void AnimTreeContext::noteFor(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  // sizeof does not read the element, so an empty vector notes zero bytes.
  notes.note(floatParameters_.data(), floatParameters_.size() * sizeof(floatParameters_[0]));
}

const std::string* AnimTreeContext::getNameParameter(std::uint64_t id) const {
  auto found = nameParameters_.find(id);
  return found == nameParameters_.end() ? nullptr : &found->second;
}

}  // namespace animation
