#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace animation {

// Definitions of the nodes of a state's tree, read from a state-machine document and
// immutable afterwards. Ids are the animation service's string ids of the names.
struct AnimNodeBaseDef {
  explicit AnimNodeBaseDef(std::int32_t nodeType) : type(nodeType) {}
  virtual ~AnimNodeBaseDef() = default;

  // 0 clip, 1 blend, 2 mask.
  std::int32_t type;
};

struct AnimNodeClipDef : AnimNodeBaseDef {
  AnimNodeClipDef() : AnimNodeBaseDef(0) {}

  std::optional<std::string> animName;
  std::optional<std::uint64_t> animNameParameter;
  float rate = 1.0f;
  std::optional<std::uint64_t> rateParameter;
  std::optional<std::uint64_t> phaseParameter;
};

struct AnimNodeBlendDef : AnimNodeBaseDef {
  AnimNodeBlendDef() : AnimNodeBaseDef(1) {}

  std::unique_ptr<AnimNodeBaseDef> left;
  std::unique_ptr<AnimNodeBaseDef> right;
  float blendWeight = 1.0f;
  std::optional<std::uint64_t> blendWeightParameter;
};

struct AnimNodeMaskDef : AnimNodeBaseDef {
  AnimNodeMaskDef() : AnimNodeBaseDef(2) {}

  std::unique_ptr<AnimNodeBaseDef> child;
  std::optional<std::string> maskName;
  std::optional<std::uint64_t> maskNameParameter;
};

}  // namespace animation
