/*
 * Classifies each model of an entity as the default model or another one, by asking the entity
 * module whether its collection is the stored default.
 */
#include "sdk/entity/LoadedAssetTypes.h"

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "sdk/entity/Entity.h"
#include "sdk/entity/EntityModule.h"
#include "sdk/entity/ModelComponent.h"

namespace entity {

std::vector<std::int32_t> getLoadedAssetTypes(const avatar::Entity& entity) {
  // The entity must have a ModelComponent; the result is dereferenced unchecked.
  const auto& model = *entity.getComponent<ModelComponent>();
  std::vector<std::int32_t> types;
  types.reserve(model.modelCount());
  for (std::uint32_t i = 0; i < model.modelCount(); ++i)
    types.push_back(isDefaultModel(model.collectionAt(i)) ? kyxAvatar2LoadedAssetType_DefaultModel
                                                          : kyxAvatar2LoadedAssetType_Other);
  return types;
}

}  // namespace entity
