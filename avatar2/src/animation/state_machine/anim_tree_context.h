#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "animation/layers/step_notes.h"

namespace animation {

class IAssetResolver;

// What the nodes of a tree read while they advance.
class IAnimTreeContext {
 public:
  // 0 for an id that was never set.
  virtual float getFloatParameter(std::uint64_t id) const = 0;
  virtual ~IAnimTreeContext() = default;
  // Notes what the parameters' reads touch, for a walk over the avatars to load ahead.
  virtual void noteFor(StepNotes& notes) const = 0;
};

// What the nodes read while they are built and resolve their assets.
class IAnimTreeInitializationContext : public IAnimTreeContext {
 public:
  virtual IAssetResolver* getAssetResolver() const = 0;
  // Null for an id that was never set.
  virtual const std::string* getNameParameter(std::uint64_t id) const = 0;
};

// The parameters of a state layer, written by its owner, and the resolver its trees
// find their clips and masks with.
class AnimTreeContext final : public IAnimTreeInitializationContext {
 public:
  explicit AnimTreeContext(std::shared_ptr<IAssetResolver> resolver) : assetResolver_(std::move(resolver)) {}

  float getFloatParameter(std::uint64_t id) const override;
  void noteFor(StepNotes& notes) const override;
  IAssetResolver* getAssetResolver() const override { return assetResolver_.get(); }
  // Stays valid as long as the context; the text changes when the id is set again.
  const std::string* getNameParameter(std::uint64_t id) const override;

  void setFloatParameter(std::uint64_t id, float value);
  void setNameParameter(std::uint64_t id, std::string_view value) { nameParameters_[id] = value; }

 private:
  // By id: a state layer has a few, read and written every step.
  std::vector<std::pair<std::uint64_t, float>> floatParameters_;
  std::unordered_map<std::uint64_t, std::string> nameParameters_;
  std::shared_ptr<IAssetResolver> assetResolver_;
};

}  // namespace animation
