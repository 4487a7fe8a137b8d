#pragma once

#include <cstdint>
#include <memory>

#include "core/payload.h"

namespace tacx::capi {

// A value chosen by the host, never interpreted.
class ExternalPayload final : public core::IPayload {
 public:
  explicit ExternalPayload(std::uint64_t value) : value(value) {}
  std::uint64_t value;
};

// The SetPayload and GetPayload operations shared by interactors and interactables.
template <class Object>
std::int32_t setExternalPayload(Object* object, std::uint64_t value) {
  if (!object || value == 0) return -1;
  object->setPayload(std::make_shared<ExternalPayload>(value));
  return 0;
}

template <class Object>
std::int32_t getExternalPayload(const Object* object, std::uint64_t* value) {
  if (!object || !value) return -1;
  auto* payload = dynamic_cast<const ExternalPayload*>(object->payload());
  if (!payload) return -1;
  *value = payload->value;
  return 0;
}

}  // namespace tacx::capi
