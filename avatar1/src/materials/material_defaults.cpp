/*
 * Builds records from zeroed storage, so texture ids, modes and the layer count start at 0, and
 * then sets the vectors and scales. ParseMaterialFile relies on these values, since its array
 * reads leave a field alone when the JSON value does not fit.
 */
#include "materials/material_defaults.h"

#include "materials/json_values.h"

namespace kyxavatar {

AvatarMaterialData DefaultMaterialData() {
  AvatarMaterialData data{};
  data.baseColor = kGrey;
  data.baseMaskParameters = kZero;
  data.baseMaskAxis = kUpAxis;
  // Scale lies in x and y, offset in z and w: {1, 1, 0, 0} leaves coordinates unchanged.
  data.alphaMaskScaleOffset = kUnitScaleOffset;
  data.normalMapScaleOffset = kUnitScaleOffset;
  data.parallaxMapScaleOffset = kUnitScaleOffset;
  data.roughnessMapScaleOffset = kUnitScaleOffset;
  return data;
}

AvatarMaterialLayer DefaultMaterialLayer() {
  AvatarMaterialLayer layer{};
  layer.layerColor = kGrey;
  layer.sampleParameters = kZero;
  layer.sampleScaleOffset = kUnitScaleOffset;
  layer.maskParameters = kZero;
  layer.maskAxis = kUpAxis;
  return layer;
}

AvatarPBSMaterialData DefaultPBSMaterialData() {
  AvatarPBSMaterialData data{};
  data.baseColor = kGrey;
  data.albedoMultiplier = kOne;
  data.emissionMultiplier = kOne;
  data.glossinessScale = 1.0f;
  return data;
}

}  // namespace kyxavatar
