#pragma once

#include <cstdint>
#include <memory>

#include "core/kyx_math.h"
#include "core/payload.h"

namespace tacx::interaction {

enum class InteractorState : std::int32_t { Normal = 0, Hover = 1, Select = 2, Disabled = 3 };
enum class InteractableState : std::int32_t { Normal = 0, Hover = 1, Select = 2, Disabled = 3 };

// Announced after the new state is stored.
struct InteractorStateChangeArgs {
  InteractorState previousState;
  InteractorState newState;
  friend bool operator==(const InteractorStateChangeArgs&, const InteractorStateChangeArgs&) = default;
};

struct InteractableStateChangeArgs {
  InteractableState previousState;
  InteractableState newState;
  friend bool operator==(const InteractableStateChangeArgs&, const InteractableStateChangeArgs&) = default;
};

// Numbered apart from the states: Hover is 0 here.
enum class PointerEventType : std::uint32_t { Hover = 0, Unhover = 1, Select = 2, Unselect = 3, Move = 4, Cancel = 5 };

// payload is the other party's: the interactor's for an interactable's handlers.
struct PointerEvent {
  std::int32_t identifier = 0;
  PointerEventType type = PointerEventType::Hover;
  KYX::Pose pose;
  std::shared_ptr<core::IPayload> payload;
};

}  // namespace tacx::interaction
