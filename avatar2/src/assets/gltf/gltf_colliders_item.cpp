/*
 * Converts the raw collider records of one mesh into collider entries, splitting each 4x4
 * transform into translation, rotation and scale.
 */
#include "assets/gltf/gltf_colliders_item.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "core/names/global_names.h"

namespace asset {

std::shared_ptr<GltfCollidersItem> createGltfCollidersItem(const gltf::Model& model, IAssetIdSource& idSource,
                                                           std::string_view meshName) {
  const std::vector<gltf::RawCollider> records = model.collectColliders(meshName);
  if (records.empty()) return nullptr;
  // Drawn after the empty check, so a mesh without colliders uses up no id.
  const std::uint32_t assetId = idSource.nextAssetId();
  std::vector<Collider> colliders(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const gltf::RawCollider& record = records[i];
    Collider& entry = colliders[i];
    entry.jointType = names::standardJointIndex(record.jointName);
    entry.jointName = record.jointName;
    // Shifts the raw shape by one to make room for 0 as "none": raw 1 becomes 2, a capsule, while
    // raw -1 or 3 becomes 0.
    entry.shape = record.shape >= 0 && record.shape <= 2 ? record.shape + 1 : 0;
    glm::vec3 scale;
    glm::quat rotation;
    glm::vec3 translation;
    glm::vec3 skew;
    glm::vec4 perspective;
    // decompose fails for a matrix it cannot split, such as a singular one. The entry then keeps
    // its zero translation, identity rotation and zero scale, but still gets its parameters. Skew
    // and perspective are computed and dropped.
    if (glm::decompose(glm::make_mat4(record.transform.data()), scale, rotation, translation, skew, perspective)) {
      entry.translation = {translation.x, translation.y, translation.z};
      entry.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
      entry.scale = {scale.x, scale.y, scale.z};
    }
    entry.parameters = record.parameters;
  }
  return std::make_shared<GltfCollidersItem>(assetId, std::move(colliders));
}

}  // namespace asset
