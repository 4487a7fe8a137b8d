#include <algorithm>
#include <cstring>

#include "logger/logger.h"
#include "entities/model_component.h"
#include "entities/entity_api.h"

using entities::ModelComponent;
using entities::api::withEntity;

namespace {

// Every parent is a root marker or names an earlier node, so walks over the stored
// table end and stay inside it.
bool parentsPrecedeTheirNodes(const kyxAvatar2Pose& pose) {
  if (pose.parents == nullptr) return true;
  for (uint32_t i = 0; i < pose.nodeCount; ++i)
    if (pose.parents[i] != -1 && (pose.parents[i] < 0 || static_cast<uint32_t>(pose.parents[i]) >= i)) return false;
  return true;
}

// False after the message when the entity has no model component.
bool setRoot(avatar::Entity& entity, const kyxAvatar2Transform& root) {
  auto* model = entity.getComponent<ModelComponent>();
  if (model == nullptr) {
    KYX_ENTITY_LOG(logger::Level::Error,
            "Attempted to update root transform on entity without a modelComponent, entityId:(%d)", entity.id());
    return false;
  }
  model->setRoot(root);
  return true;
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetPose(kyxAvatar2EntityId id, kyxAvatar2Pose* pose,
                                                                    uint32_t* hierarchyVersion) {
  static constexpr const char* kName = "kyxAvatar2Entity_GetPose";
  return withEntity(kName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, pose);
    KYXA_REQUIRE(kName, hierarchyVersion);
    entity.getComponent<ModelComponent>()->getPose(*pose, hierarchyVersion);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UpdatePose(kyxAvatar2EntityId id,
                                                                       const kyxAvatar2Pose* pose) {
  static constexpr const char* kName = "kyxAvatar2Entity_UpdatePose";
  return withEntity(kName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, pose);
    KYXA_REQUIRE(kName, parentsPrecedeTheirNodes(*pose));
    entity.getComponent<ModelComponent>()->updatePose(*pose);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetRoot(kyxAvatar2EntityId id,
                                                                    const kyxAvatar2Transform* root) {
  static constexpr const char* kName = "kyxAvatar2Entity_SetRoot";
  return withEntity(kName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, root);
    return setRoot(entity, *root) ? kyxAvatar2Result_Success : kyxAvatar2Result_Unsupported;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetRoots(const kyxAvatar2EntityId* entityIds,
                                                                     const kyxAvatar2Transform* roots,
                                                                     uint32_t numEntities) {
  static constexpr const char* kName = "kyxAvatar2Entity_SetRoots";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, entityIds);
    KYXA_REQUIRE(kName, roots);
    KYXA_REQUIRE(kName, numEntities > 0);
    kyxAvatar2Result result = kyxAvatar2Result_Success;
    for (uint32_t i = 0; i < numEntities; ++i) {
      avatar::Entity* entity = entities::api::findEntity(entityIds[i]);
      if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
      if (!setRoot(*entity, roots[i])) result = kyxAvatar2Result_Unsupported;
    }
    return result;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetNodeName(kyxAvatar2EntityId id, int32_t nodeId,
                                                                        char* nameBuffer, uint32_t bufferSize,
                                                                        uint32_t* nameSize) {
  static constexpr const char* kName = "kyxAvatar2Entity_GetNodeName";
  return withEntity(kName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, nameBuffer != nullptr);
    KYXA_REQUIRE(kName, bufferSize > 0);
    auto& model = *entity.getComponent<ModelComponent>();
    if (!model.hasNodes()) return entities::api::noNodes();
    const std::string* name = model.findNodeName(nodeId);
    if (name == nullptr) return kyxAvatar2Result_DataNotAvailable;
    const std::size_t length = name->size();
    std::memcpy(nameBuffer, name->data(), std::min<std::size_t>(length, bufferSize));
    if (nameSize != nullptr) *nameSize = static_cast<uint32_t>(length);
    if (bufferSize < length) {
      KYX_ENTITY_LOG(logger::Level::Error, "Buffer size: %d is smaller than: %zu", static_cast<int>(bufferSize), length);
      return kyxAvatar2Result_BufferTooSmall;
    }
    if (length < bufferSize) nameBuffer[length] = '\0';
    return kyxAvatar2Result_Success;
  });
}
