#pragma once

#include "core/facet.h"
#include "core/updateable.h"

namespace input {

class IInput {
 public:
  virtual ~IInput() = default;
};

// Runs the input pose providers of every entity once per frame.
class Input final : public IInput, public avatar::Facet<IInput>, public avatar::updateable::IUpdateable {
 public:
  avatar::updateable::UpdateResult update(float frameTime) override;
};

}  // namespace input
