/*
 * Exposes quantizers, which turn a direction into an alignment per axis, and recognizers, which
 * test a list of axis and alignment requirements against a quantizer. The host updates a quantizer
 * with a new direction, passes its handle to the recognizer's update and then asks whether the
 * recognizer is active.
 */
#include <vector>

#include "capi/guarded.h"
#include "capi/library_state.h"

using tacx::capi::fromHost;
using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::state;
using tacx::detection::DirectionQuantizer;
using tacx::detection::Recognizer;

extern "C" {

int32_t tacx_DirectionQuantizer_Create(const tacx_Vector3* reference, float firstThreshold, float secondThreshold) {
  return guarded([&] {
    // A null reference is accepted and replaced by a default vector.
    KYX::Vector3 direction = reference ? fromHost(*reference) : KYX::Vector3{};
    return state().quantizers.add(std::make_shared<DirectionQuantizer>(direction, firstThreshold, secondThreshold));
  });
}

int32_t tacx_DirectionQuantizer_Destroy(int32_t handle) {
  return state().quantizers.remove(handle) ? kOk : kFailed;
}

int32_t tacx_DirectionQuantizer_Update(int32_t handle, const tacx_Vector3* direction) {
  return guarded([&] {
    auto quantizer = state().quantizers.find(handle);
    if (!quantizer || !direction) return kFailed;
    // Every outcome other than kSuccess is folded into kFailed, the same answer as for a bad
    // handle or a null direction.
    return quantizer->update(fromHost(*direction)) == DirectionQuantizer::kSuccess ? kOk : kFailed;
  });
}

int32_t tacx_DirectionQuantizer_GetValue(int32_t handle, int32_t axis, int32_t* alignment) {
  auto quantizer = state().quantizers.find(handle);
  if (!quantizer || !alignment) return kFailed;
  // When the quantizer has no value for the axis, the host gets kFailed and its output stays
  // untouched.
  auto value = quantizer->alignment(axis);
  if (!value) return kFailed;
  *alignment = *value;
  return kOk;
}

int32_t tacx_DirectionRecognizer_Create(void) {
  return guarded([] { return state().recognizers.add(std::make_shared<Recognizer>()); });
}

int32_t tacx_DirectionRecognizer_Destroy(int32_t handle) {
  return state().recognizers.remove(handle) ? kOk : kFailed;
}

int32_t tacx_DirectionRecognizer_Update(int32_t handle, int32_t quantizerHandle,
                                        const tacx_DirectionRequirements* record) {
  if (!record) return kFailed;
  return guarded([&] {
    auto recognizer = state().recognizers.find(handle);
    // The quantizer is looked up on each update and not bound at creation, so one recognizer can
    // be run against different quantizers.
    auto quantizer = state().quantizers.find(quantizerHandle);
    if (!recognizer || !quantizer) return kFailed;
    // Only a positive count needs an array. With zero or less the loop is skipped and the
    // recognizer evaluates an empty list.
    if (record->count > 0 && !record->requirements) return kFailed;
    std::vector<Recognizer::Requirement> requirements;
    for (int32_t i = 0; i < record->count; ++i) {
      requirements.emplace_back(record->requirements[i].axis, record->requirements[i].alignment);
    }
    return recognizer->evaluate(requirements, *quantizer) ? kOk : kFailed;
  });
}

int32_t tacx_DirectionRecognizer_IsActive(int32_t handle, bool* active) {
  auto recognizer = state().recognizers.find(handle);
  if (!recognizer || !active) return kFailed;
  *active = recognizer->isActive();
  return kOk;
}

}  // extern "C"
