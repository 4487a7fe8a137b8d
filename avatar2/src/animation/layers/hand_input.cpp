/*
 * Gathers one side's input from the owner's tracking records into a HandInput returned by value,
 * which Hand::doStep requests on each step and passes to applyInput.
 */
#include <cstring>

#include "animation/layers/hand_layer.h"
#include "entities/controller/controller_component.h"
#include "entities/entity.h"
#include "tracking/input/body_tracking_access.h"
#include "tracking/input/hand_input.h"

namespace animation {
namespace {

// The control block holds, per side (left, then right), the button and contact flags
// and the stick, trigger and grip values.
constexpr std::size_t kSideBlockSize = 24;
static_assert(sizeof(kyxAvatar2TrackingInputState::control) == 2 * kSideBlockSize);

// Uses memcpy because control is a plain byte array, with no alignment promised for the wider
// fields. Side 1 starts at byte 24, so its grip comes from bytes 44 to 47; side must be 0 or 1 to
// stay inside the block.
HandInput::Side readSide(const kyxAvatar2TrackingInputState& state, std::int32_t side) {
  const std::uint8_t* block = state.control + static_cast<std::size_t>(side) * kSideBlockSize;
  HandInput::Side values;
  std::memcpy(&values.buttons, block, 4);
  std::memcpy(&values.contacts, block + 4, 4);
  std::memcpy(&values.stickX, block + 8, 4);
  std::memcpy(&values.stickY, block + 12, 4);
  std::memcpy(&values.trigger, block + 16, 4);
  std::memcpy(&values.grip, block + 20, 4);
  return values;
}

}  // namespace

HandInput readHandInput(const avatar::Entity& owner, std::int32_t side) {
  HandInput read;
  read.handInputDriven = input::isHandInputActive(owner, side);
  // Without a control record the type stays 0, which is also a valid type, so callers must look at
  // controllerShown before using it.
  if (const kyxAvatar2TrackingInputState* control = input::getTrackingInputState(owner)) {
    read.controllerType = control->controllerType;
    read.side = readSide(*control, side);
  }
  const kyxAvatar2TrackingState* tracking = input::getTrackingData(owner);
  const auto* controllers = owner.getComponent<avatar::controller::ControllerComponent>();
  read.controllerShown = tracking != nullptr && tracking->controllerActive[side] != 0 && controllers != nullptr &&
                          controllers->isShown(side);
  return read;
}

}  // namespace animation
