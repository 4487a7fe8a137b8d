#pragma once

#include "core/facet.h"

namespace avatar::runtime_rig {

class IRtRigFacet {
 public:
  virtual ~IRtRigFacet() = default;
  virtual bool isEnabled() const = 0;
  // Registers the rig value and node types with the behaviour library, whose built-in
  // types must be registered already; once per process is enough, again changes nothing.
  virtual void registerTypes() = 0;
};

class RtRigFacet final : public IRtRigFacet, public Facet<IRtRigFacet> {
 public:
  explicit RtRigFacet(bool enabled) : enabled_(enabled) {}
  bool isEnabled() const override { return enabled_; }
  void registerTypes() override;

 private:
  bool enabled_;
};

}  // namespace avatar::runtime_rig
