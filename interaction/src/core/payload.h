#pragma once

namespace tacx::core {

// An opaque value attached to interactors and interactables.
class IPayload {
 public:
  virtual ~IPayload() = default;
};

}  // namespace tacx::core
