#pragma once

namespace constraints {

// One constraint of a solve pass: prepared once per solve, then projected once per sweep.
class IConstraint {
 public:
  virtual ~IConstraint() = default;
  // Whether every body the constraint uses is still there.
  virtual bool isValid() const = 0;
  // Clears the accumulated corrections.
  virtual void prepare(float inverseTimeStep) = 0;
  // One relaxation; does nothing while the constraint is not valid.
  virtual void project(float inverseTimeStep) = 0;

  bool enabled = true;
};

}  // namespace constraints
