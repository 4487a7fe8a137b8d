#pragma once

#include <memory>
#include <optional>
#include <string>

namespace animation {

struct Clip;
class IAssetResolver;

// A clip, and optionally the name under which a resolver finds it again.
struct NamedClipRef {
  NamedClipRef() = default;
  explicit NamedClipRef(std::shared_ptr<const Clip> held) : clip(std::move(held)) {}
  explicit NamedClipRef(std::string clipName) : name(std::move(clipName)) {}

  // With a name, replaces the clip by the resolver's clip of that name (possibly none).
  void resolve(const std::shared_ptr<IAssetResolver>& resolver) { resolve(resolver.get()); }
  void resolve(const IAssetResolver* resolver);

  std::shared_ptr<const Clip> clip;
  std::optional<std::string> name;
};

}  // namespace animation
