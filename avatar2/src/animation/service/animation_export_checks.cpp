/*
 * Gives the exported functions one way to refuse bad arguments and to turn host ids into items or
 * a layer stack. Refusals are logged here and answered as BadParameter, so a caller can return the
 * result directly. The clip lookup tries the typed lookup once per clip kind, and that goes
 * through findAsset to the animation service.
 */
#include "animation/service/animation_export_checks.h"

#include "core/profiling/source_log.h"
#include "animation/service/api_lookups.h"
#include "animation/service/host_layer_handles.h"
#include "animation/service/update_component.h"
#include "entities/entity.h"
#include "animation/service/animation.h"

namespace animation::api {

kyxAvatar2Result require(const char* exportName, const char* condition) {
  KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Bad parameter in %s. Required %s", exportName, condition);
  return kyxAvatar2Result_BadParameter;
}

kyxAvatar2Result invalidAssetId() {
  KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Attempting to find asset with invalid asset id");
  return kyxAvatar2Result_BadParameter;
}

kyxAvatar2Result findAsset(kyxAvatar2ResourceId assetId, std::shared_ptr<asset::Item>& found) {
  if (assetId == kyxAvatar2ResourceId_Invalid) return invalidAssetId();
  return getAnimationService().getAsset(idOf(assetId), found);
}

kyxAvatar2Result findClipItem(kyxAvatar2ResourceId assetId, std::shared_ptr<const asset::AnimationClipItemBase>& found) {
  std::shared_ptr<const asset::ModelAnimationClip> legacy;
  // The id is tested first so that an invalid one is logged once, by the second lookup, and not
  // twice. An rtRig clip fails the first lookup with NotFound and is then found by the second.
  if (assetId != kyxAvatar2ResourceId_Invalid && findItem(assetId, legacy) == kyxAvatar2Result_Success) {
    found = legacy;
    return kyxAvatar2Result_Success;
  }
  std::shared_ptr<const asset::ModelAnimationRtRigClip> rtRig;
  const kyxAvatar2Result result = findItem(assetId, rtRig);
  found = rtRig;
  return result;
}

// Null stands for three cases alike: an unknown entity, one without an UpdateComponent, and a
// component without a layer stack.
LayerStack* layerMixerOf(kyxAvatar2EntityId id) {
  const avatar::Entity* entity = avatar::Entity::find(id);
  const auto* update = entity != nullptr ? entity->getComponent<UpdateComponent>() : nullptr;
  return update != nullptr ? update->layerStack() : nullptr;
}

}  // namespace animation::api
