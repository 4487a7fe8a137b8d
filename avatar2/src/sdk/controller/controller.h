#pragma once

#include "core/facet.h"
#include "core/updateable.h"

namespace avatar::manifest {
class IManifest;
}

namespace avatar::controller {

class IController {
 public:
  virtual ~IController() = default;
};

// Loads the controller models and hands them to the entities that show them.
class Controller final : public IController, public Facet<IController>, public updateable::IUpdateable {
 public:
  explicit Controller(manifest::IManifest& manifest) : manifest_(manifest) {}
  updateable::UpdateResult update(float frameTime) override;

 private:
  manifest::IManifest& manifest_;
};

}  // namespace avatar::controller
