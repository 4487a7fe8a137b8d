#pragma once

namespace tacx::active_state {

// Something that is active or not; an inactive one keeps an interactor disabled.
class IActiveState {
 public:
  virtual ~IActiveState() = default;
  virtual bool isActive() const = 0;
};

}  // namespace tacx::active_state
