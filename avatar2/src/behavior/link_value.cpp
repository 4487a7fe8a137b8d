/*
 * Empties a graph value slot and writes its value out through the conversions registered on its
 * type.
 */
#include "behavior/link_value.h"

namespace avatar::behavior {

void LinkValue::reset() {
  if (type_ != nullptr) {
    void* held = value();
    destroy_(held);
    if (onHeap_) ::operator delete(heap().block);
  }
  // Cleared only after the release above, which finds the value through type_, onHeap_ and the
  // pointers in storage_.
  type_ = nullptr;
  destroy_ = nullptr;
  onHeap_ = false;
  std::memset(storage_, 0xAB, sizeof storage_);
}

bool LinkValue::convertInto(const DataType* requested, void* destination) const {
  if (requested == nullptr || destination == nullptr || type_ == nullptr) return false;
  auto conversion = type_->conversions.find(requested);
  if (conversion == type_->conversions.end()) return false;
  conversion->second(value(), destination);
  return true;
}

}  // namespace avatar::behavior
