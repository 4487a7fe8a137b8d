#include <algorithm>
#include <cstring>
#include <string_view>

#include "animation/hierarchy.h"
#include "tracking/body/input_facet_access.h"
#include "entities/entity_api.h"

#define KYX_TRACKING_LOG(level, ...) KYX_LOG_AS(level, "Tracking", __VA_ARGS__)

using tracking::body::boundProvider;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_SetBodyTrackingContext(
    kyxAvatar2EntityId entityId, const kyxAvatar2TrackingDataContext* context) {
  return entities::api::withEntity("kyxAvatar2Tracking_SetBodyTrackingContext", entityId,
                                   [&](avatar::Entity& entity) -> kyxAvatar2Result {
                                     tracking::body::inputFacet().setBodyTrackingContext(entity, context);
                                     return kyxAvatar2Result_Success;
                                   });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetVisemes(kyxAvatar2EntityId entityId,
                                                                        int32_t bufferSize, float* visemeValues) {
  constexpr const char* kName = "kyxAvatar2Tracking_GetVisemes";
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    if (visemeValues == nullptr) return avatarSystem::badParameter(kName, "visemeValues");
    auto* provider = boundProvider<input::LipSyncComponent>(entity);
    if (provider == nullptr) return kyxAvatar2Result_DataNotAvailable;
    if (bufferSize < 15) {
      KYX_TRACKING_LOG(logger::Level::Error, "Buffer size: %d is smaller than: %d", bufferSize, 15);
      return kyxAvatar2Result_BufferTooSmall;
    }
    float weights[15];
    provider->getVisemes(weights);
    std::copy(std::begin(weights), std::end(weights), visemeValues);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetPose(kyxAvatar2EntityId entityId,
                                                                     kyxAvatar2TrackingPoseView* pose) {
  constexpr const char* kName = "kyxAvatar2Tracking_GetPose";
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    if (pose == nullptr) return avatarSystem::badParameter(kName, "pose");
    auto* provider = boundProvider<input::BodyTrackingComponent>(entity);
    if (provider == nullptr) return kyxAvatar2Result_DataNotAvailable;
    provider->getPose(*pose);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetPoseValid(kyxAvatar2EntityId entityId, bool* valid) {
  constexpr const char* kName = "kyxAvatar2Tracking_GetPoseValid";
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    if (valid == nullptr) return avatarSystem::badParameter(kName, "valid");
    const auto* provider = boundProvider<input::BodyTrackingComponent>(entity);
    *valid = provider != nullptr && provider->isPoseValid();
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetNameAtIndex(kyxAvatar2EntityId entityId,
                                                                            int32_t jointType, char* nameBuffer,
                                                                            uint32_t bufferSize) {
  constexpr const char* kName = "kyxAvatar2Tracking_GetNameAtIndex";
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, nameBuffer != nullptr);
    KYXA_REQUIRE(kName, bufferSize > 0);
    const auto* provider = boundProvider<input::BodyTrackingComponent>(entity);
    if (provider == nullptr) return kyxAvatar2Result_DataNotAvailable;
    // No hierarchy yet, or a type the retarget table cannot hold: no joint has that type.
    const std::int32_t index = provider->hierarchy() && jointType >= 0 && jointType <= 63
                                   ? provider->hierarchy()->indexer.getRetargetJointIndex(jointType)
                                   : -1;
    if (index < 0) {
      KYX_TRACKING_LOG(logger::Level::Error, "Joint type %d cant not be found in the hierarchy of this entity",
                       jointType);
      return kyxAvatar2Result_NotFound;
    }
    const std::string_view name = provider->jointName(index);
    if (name.empty()) {
      KYX_TRACKING_LOG(logger::Level::Error, "Joint index %d is out of range", index);
      return kyxAvatar2Result_IndexOutOfRange;
    }
    std::memcpy(nameBuffer, name.data(), std::min<std::size_t>(name.size(), bufferSize));
    if (name.size() > bufferSize) {
      KYX_TRACKING_LOG(logger::Level::Error, "Buffer size: %d is smaller than: %zu", static_cast<int>(bufferSize),
                       name.size());
      return kyxAvatar2Result_BufferTooSmall;
    }
    if (name.size() < bufferSize) nameBuffer[name.size()] = '\0';
    return kyxAvatar2Result_Success;
  });
}
