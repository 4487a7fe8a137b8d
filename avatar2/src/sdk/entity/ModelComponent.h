#pragma once

#include <array>
#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "sdk/entity/Component.h"

namespace entity {

// The models loaded into the entity, its load filters and its root transform.
class ModelComponent : public Component {
 public:
  // The creation record's fields after the features.
  ModelComponent(avatar::Entity& entity, const kyxAvatar2EntityCreateInfo& info);

  std::uint32_t lodFlags = 0;
  std::uint32_t manifestationFlags = 0;
  std::uint32_t viewFlags = 0;
  std::uint32_t subMeshInclusionFlags = 0;
  std::uint32_t quality = 0;
  std::array<std::uint32_t, 8> reserved{};
  kyxAvatar2Transform root{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
};

}  // namespace entity
