/*
 * Classifies the models an entity holds, one code per model, so that entry i of the result belongs
 * to model i.
 */
#include "entities/loaded_asset_types.h"

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "entities/controller/controller.h"
#include "entities/entity.h"
#include "entities/entity_module.h"
#include "entities/model_component.h"

namespace entities {

std::vector<std::int32_t> getLoadedAssetTypes(const avatar::Entity& entity) {
  const auto& model = *entity.getComponent<ModelComponent>();
  const avatar::controller::IController& controller = moduleFacets().controller;
  std::vector<std::int32_t> types;
  types.reserve(model.modelCount());
  for (std::uint32_t i = 0; i < model.modelCount(); ++i) {
    const std::shared_ptr<asset::ItemCollection> collection = model.collectionAt(i);
    // The order of the tests matters: a collection that met both would be reported as the default
    // model, not as a controller model.
    types.push_back(isDefaultModel(collection)                       ? kyxAvatar2LoadedAssetType_DefaultModel
                    : controller.isControllerCollection(*collection) ? kyxAvatar2LoadedAssetType_ControllerModel
                                                                     : kyxAvatar2LoadedAssetType_Other);
  }
  return types;
}

}  // namespace entities
