/*
 * Builds an entity's model component by copying the flags, quality and reserved words out of the
 * creation record, while the root transform keeps its identity default.
 */
#include "sdk/entity/ModelComponent.h"

#include <algorithm>

namespace entity {

ModelComponent::ModelComponent(avatar::Entity& entity, const kyxAvatar2EntityCreateInfo& info)
    : Component(entity),
      lodFlags(info.lodFlags),
      manifestationFlags(info.manifestationFlags),
      viewFlags(info.viewFlags),
      subMeshInclusionFlags(info.subMeshInclusionFlags),
      quality(info.quality) {
  // The source sets the length, so info.reserved must not exceed the array's 8 elements.
  std::copy(std::begin(info.reserved), std::end(info.reserved), reserved.begin());
}

}  // namespace entity
