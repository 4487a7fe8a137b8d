#pragma once

#include "core/facet.h"
#include "core/updateable.h"

namespace avatar::id {
class IAvatarIdProviding;
}

namespace avatar::render {

class IRender {
 public:
  virtual ~IRender() = default;
};

// Refreshes every entity's render state once per frame.
class Render final : public IRender, public Facet<IRender>, public updateable::IUpdateable {
 public:
  // option: start-up flag bit 3.
  Render(bool option, id::IAvatarIdProviding& ids) : option_(option), ids_(ids) {}
  updateable::UpdateResult update(float frameTime) override;

 private:
  bool option_;
  id::IAvatarIdProviding& ids_;
};

}  // namespace avatar::render
