#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace animation {

class IAssetResolver;

// What the nodes of a tree read while they advance.
class IAnimTreeContext {
 public:
  // 0 for an id that was never set.
  virtual float getFloatParameter(std::uint64_t id) const = 0;
  virtual ~IAnimTreeContext() = default;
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
  IAssetResolver* getAssetResolver() const override { return assetResolver_.get(); }
  // Stays valid as long as the context; the text changes when the id is set again.
  const std::string* getNameParameter(std::uint64_t id) const override;

  void setFloatParameter(std::uint64_t id, float value) { floatParameters_[id] = value; }
  void setNameParameter(std::uint64_t id, std::string_view value) { nameParameters_[id] = value; }

 private:
  std::unordered_map<std::uint64_t, float> floatParameters_;
  std::unordered_map<std::uint64_t, std::string> nameParameters_;
  std::shared_ptr<IAssetResolver> assetResolver_;
};

}  // namespace animation
