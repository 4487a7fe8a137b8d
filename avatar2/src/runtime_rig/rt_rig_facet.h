/*
 * Tells callers whether the runtime rig is enabled, through an abstract interface; the answer is
 * fixed when the facet is constructed.
 */
#pragma once

#include "core/facet.h"

namespace avatar::runtime_rig {

class IRtRigFacet {
 public:
  virtual ~IRtRigFacet() = default;
  virtual bool isEnabled() const = 0;
};

class RtRigFacet final : public IRtRigFacet, public Facet<IRtRigFacet> {
 public:
  explicit RtRigFacet(bool enabled) : enabled_(enabled) {}
  bool isEnabled() const override { return enabled_; }

 private:
  bool enabled_;
};

}  // namespace avatar::runtime_rig
