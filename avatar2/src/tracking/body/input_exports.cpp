/*
 * C entry points that bind face pose, eye pose and lip sync records to entities and read face and
 * eye poses back. The setters reach the entity's component through the input facet and hand it the
 * host's record, while the getters ask the provider already bound to fill the host's output. Both
 * kinds do their work inside withEntity, which resolves the entity id first. A read with no
 * provider bound ends as data not available.
 */
#include "core/system_state.h"
#include "tracking/body/input_facet_access.h"
#include "entities/entity_api.h"

namespace tracking::body {

// The downcast is unchecked, so it holds only while the facet registered under IInput is an
// input::Input.
input::Input& inputFacet() { return static_cast<input::Input&>(avatarSystem::getContext()->getFacet<input::IInput>()); }

namespace {

template <class Component, class Record>
kyxAvatar2Result bind(const char* exportName, kyxAvatar2EntityId entityId, const Record* record) {
  return entities::api::withEntity(exportName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    // The record goes on as it came, null included, so what a null means is settled by
    // setProvider.
    inputFacet().componentOf<Component>(entity).setProvider(record);
    return kyxAvatar2Result_Success;
  });
}

// A null output is refused like the other exports' outputs.
template <class Component, class Pose>
kyxAvatar2Result copyPose(const char* exportName, kyxAvatar2EntityId entityId, Pose* out) {
  return entities::api::withEntity(exportName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(exportName, out != nullptr);
    auto* provider = boundProvider<Component>(entity);
    // A missing provider and one whose getPose returns false give the same result, so the host
    // can't tell them apart.
    if (provider == nullptr || !provider->getPose(*out)) return kyxAvatar2Result_DataNotAvailable;
    return kyxAvatar2Result_Success;
  });
}

}  // namespace
}  // namespace tracking::body

using tracking::body::boundProvider;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_SetFacePoseProvider(
    kyxAvatar2EntityId entityId, const kyxAvatar2FacePoseProvider* provider) {
  return tracking::body::bind<input::FacePoseComponent>("kyxAvatar2Input_SetFacePoseProvider", entityId, provider);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_GetFacePose(kyxAvatar2EntityId entityId,
                                                                       kyxAvatar2FacePose* pose) {
  return tracking::body::copyPose<input::FacePoseComponent>("kyxAvatar2Input_GetFacePose", entityId, pose);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_SetFacePoseLipSyncBlendWeight(kyxAvatar2EntityId entityId,
                                                                                        float weight) {
  return entities::api::withEntity("kyxAvatar2Input_SetFacePoseLipSyncBlendWeight", entityId,
                                   [&](avatar::Entity& entity) -> kyxAvatar2Result {
                                     // The weight is kept by the provider, not by the entity, so a
                                     // face pose provider has to be bound first. A weight sent
                                     // earlier is dropped, not stored for later.
                                     auto* provider = boundProvider<input::FacePoseComponent>(entity);
                                     if (provider == nullptr) return kyxAvatar2Result_DataNotAvailable;
                                     provider->setLipSyncBlendWeight(weight);
                                     return kyxAvatar2Result_Success;
                                   });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_SetEyePoseProvider(
    kyxAvatar2EntityId entityId, const kyxAvatar2EyePoseProvider* provider) {
  return tracking::body::bind<input::EyePoseComponent>("kyxAvatar2Input_SetEyePoseProvider", entityId, provider);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_GetEyePose(kyxAvatar2EntityId entityId,
                                                                      kyxAvatar2EyePose* pose) {
  return tracking::body::copyPose<input::EyePoseComponent>("kyxAvatar2Input_GetEyePose", entityId, pose);
}

// Takes the kind of record that kyxAvatar2LipSync_InitializeContext fills, so a host creates the
// provider, initializes a context from it and then binds that here.
extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_SetLipSyncContext(
    kyxAvatar2EntityId entityId, const kyxAvatar2LipSyncContext* context) {
  return tracking::body::bind<input::LipSyncComponent>("kyxAvatar2Tracking_SetLipSyncContext", entityId, context);
}
