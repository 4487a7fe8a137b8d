#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "core/facet.h"
#include "core/updateable.h"
#include "core/events/event_declaration.h"
#include "tracking/input/eye_pose_provider.h"
#include "tracking/input/face_pose_provider.h"
#include "tracking/input/provider_registry.h"
#include "tracking/body_tracking_context.h"
#include "tracking/lip_sync_context.h"

namespace avatar {
class Entity;
}

namespace input {

template <class Record, class Provider>
class PoseProviderComponent;

using BodyTrackingComponent = PoseProviderComponent<kyxAvatar2TrackingDataContext, tracking::BodyTrackingContext>;
using LipSyncComponent = PoseProviderComponent<kyxAvatar2LipSyncContext, tracking::LipSyncContext>;
using FacePoseComponent = PoseProviderComponent<kyxAvatar2FacePoseProvider_, FacePoseProvider>;
using EyePoseComponent = PoseProviderComponent<kyxAvatar2EyePoseProvider_, EyePoseProvider>;

template <class Record, class Provider>
using RegistryOf = ProviderRegistry<Record, Provider, PoseProviderComponent<Record, Provider>>;

// "OnSetBodyTrackingContext"
struct SetBodyTrackingContextPayload {
  std::int32_t entityId;
  std::int32_t value;
};

class IInput {
 public:
  using VisemeNames = tracking::LipSyncContext::VisemeNames;

  virtual ~IInput() = default;
  virtual const VisemeNames& getVisemeNames() const = 0;
  // Whether the entity is alive and bound to a provider whose latest pose is valid.
  virtual bool getEyePoseProvider(const avatar::Entity& entity) const = 0;
  virtual bool getFacePoseProvider(const avatar::Entity& entity) const = 0;
  virtual bool hasBodyTrackingProvider(const avatar::Entity& entity) const = 0;
  virtual bool sendBodyTrackingContextSet(const avatar::Entity& entity, std::int32_t value) = 0;
};

// Brings the host's tracking input into the entities once per frame: every distinct
// provider asks its host callbacks once, then each bound entity receives its data.
class Input final : public IInput, public avatar::Facet<IInput>, public avatar::updateable::IUpdateable {
 public:
  Input();
  ~Input() override;

  avatar::updateable::UpdateResult update(float frameTime) override;

  const VisemeNames& getVisemeNames() const override { return visemeNames_; }
  bool getEyePoseProvider(const avatar::Entity& entity) const override;
  bool getFacePoseProvider(const avatar::Entity& entity) const override;
  bool hasBodyTrackingProvider(const avatar::Entity& entity) const override;
  bool sendBodyTrackingContextSet(const avatar::Entity& entity, std::int32_t value) override;

  // Binds the record (or, for null, unbinds) and announces it with the entity's model content.
  void setBodyTrackingContext(avatar::Entity& entity, const kyxAvatar2TrackingDataContext* record);

  // The entity's component of that kind; one bound to this facet is made when it has none.
  template <class Component>
  Component& componentOf(avatar::Entity& entity);

  template <class Record, class Provider>
  RegistryOf<Record, Provider>& registry() {
    return std::get<RegistryOf<Record, Provider>>(registries_);
  }

  std::shared_ptr<tracking::BodyTrackingContext> makeProvider(const kyxAvatar2TrackingDataContext& record);
  std::shared_ptr<tracking::LipSyncContext> makeProvider(const kyxAvatar2LipSyncContext& record);
  std::shared_ptr<FacePoseProvider> makeProvider(const kyxAvatar2FacePoseProvider_& record);
  std::shared_ptr<EyePoseProvider> makeProvider(const kyxAvatar2EyePoseProvider_& record);

 private:
  void updateBodyTracking();
  void updateLipSync();
  void updateFacePoses();
  void updateEyePoses();

  VisemeNames visemeNames_;
  std::tuple<RegistryOf<kyxAvatar2TrackingDataContext, tracking::BodyTrackingContext>,
             RegistryOf<kyxAvatar2LipSyncContext, tracking::LipSyncContext>,
             RegistryOf<kyxAvatar2FacePoseProvider_, FacePoseProvider>,
             RegistryOf<kyxAvatar2EyePoseProvider_, EyePoseProvider>>
      registries_;
  ::events::EventDeclaration onSetBodyTrackingContext_;
};

}  // namespace input
