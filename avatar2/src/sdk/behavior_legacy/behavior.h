#pragma once

#include "core/facet.h"
#include "core/updateable.h"

namespace avatar::behavior_legacy {

class IBehavior {
 public:
  virtual ~IBehavior() = default;
};

// The legacy gaze and blink models of the entities.
class Behavior final : public IBehavior, public Facet<IBehavior>, public updateable::IUpdateable {
 public:
  updateable::UpdateResult update(float frameTime) override;
};

}  // namespace avatar::behavior_legacy
