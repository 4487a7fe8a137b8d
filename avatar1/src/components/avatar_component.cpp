/*
 * Owns a component's render parts and mirrors them into its record, so adding or destroying a part
 * has to end in syncRecord.
 */
#include "components/avatar_component.h"

#include <algorithm>

#include "assets/avatar_asset.h"
#include "math/transform_math.h"

namespace kyxavatar {

AvatarComponent::AvatarComponent(const char* name) : record_{kIdentityTransform, 0, nullptr, name} {}

AvatarComponent::~AvatarComponent() {
  for (AvatarRenderPart* part : parts_) delete part;
}

void AvatarComponent::destroyRenderPart(AvatarRenderPart* part) {
  const auto found = std::find(parts_.begin(), parts_.end(), part);
  if (found == parts_.end()) return;
  parts_.erase(found);
  delete part;
  syncRecord();
}

// The record points straight into the vector's storage, which push_back may move, so this has to
// run after each change to parts_. An empty list gives null and a count of 0.
void AvatarComponent::syncRecord() {
  record_.renderPartCount = static_cast<std::uint32_t>(parts_.size());
  record_.renderParts = parts_.empty() ? nullptr : reinterpret_cast<::AvatarRenderPart* const*>(parts_.data());
}

AvatarMaterialData materialData(const AvatarMaterial* material) {
  return material != nullptr ? material->data() : AvatarMaterialData{};
}

AvatarPBSMaterialData pbsMaterialData(const AvatarPBRMaterial* material) {
  return material != nullptr ? material->data() : AvatarPBSMaterialData{};
}

void addId(AssetIdSet& ids, std::uint64_t id) {
  if (id != 0) ids.insert(id);
}

}  // namespace kyxavatar
