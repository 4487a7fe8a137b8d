#pragma once

#include <cstdint>

namespace animation {

// What a hand reads of its side's controller each frame.
struct HandInput {
  struct Side {
    std::uint32_t buttons = 0;
    std::uint32_t contacts = 0;
    float stickX = 0.0f;
    float stickY = 0.0f;
    float trigger = 0.0f;
    float grip = 0.0f;
  };

  // The side's hand is driven by hand tracking rather than a controller.
  bool handInputDriven = false;
  // A tracking record exists, its controller-active flag for the side is set and the
  // entity shows a controller model for the side.
  bool controllerShown = false;
  // One type for both sides.
  std::int32_t controllerType = 0;
  Side side;
};

}  // namespace animation
