/*
 * Implements the C functions through which a host sets an entity's mood and creates, drives and
 * destroys animation layers. The work runs inside runEntry, either in the export itself or in a
 * helper it forwards to, and the outcome comes back as a result code. A create call finds the
 * entity's mixer, attaches a new layer and hands out a handle; later calls turn that handle back
 * into a layer of the expected type before they touch it. State layers are then driven by numeric
 * ids, which the host gets from names beforehand.
 */
#include <cstring>
#include <string>
#include <string_view>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/layers/layer_list.h"
#include "animation/layers/layer_stack.h"
#include "animation/layers/mood_layer.h"
#include "animation/layers/external_ref.h"
#include "animation/layers/layer_registry.h"
#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "kyxAvatar2/kyxAvatar2_EventTypedSends.h"
#include "core/memory/allocator.h"
#include "core/profiling/source_log.h"
#include "animation/service/animation_export_checks.h"
#include "animation/service/api_lookups.h"
#include "animation/layers/client_layers.h"
#include "animation/service/host_layer_handles.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "entities/entity.h"
#include "entities/entity_api.h"
#include "entities/events/event_component.h"
#include "core/events/event_declaration.h"

using animation::api::attachToMixer;
using animation::api::kAnimationSource;
using animation::api::layerMixerOf;
using animation::api::require;
using animation_internal::ClientClipLayer;
using animation_internal::ClientStateLayer;
using animation_internal::ExternalRef;

namespace {

// Resolves the handle to a layer of type Layer and runs work on it, answering NotFound when the
// lookup gives null. Work runs at most once and must return a kyxAvatar2Result, which becomes the
// export's answer. Callers that want a zero handle reported as a bad parameter have to test for it
// before coming here.
template <class Layer, class Work>
kyxAvatar2Result withLayer(kyxAvatar2AnimationLayerHandle handle, Work&& work) {
  Layer* layer = animation::api::findHostLayer<Layer>(handle);
  return layer != nullptr ? std::forward<Work>(work)(*layer) : kyxAvatar2Result_NotFound;
}

// Shared body of the three name-to-id exports. A null name is not an error: it answers Success
// with id 0, while a null output pointer is logged and refused. The log line and the entry label
// carry this helper's name, so they do not tell which of the exports was called.
kyxAvatar2Result getId(const char* name, uint64_t* outId) {
  return avatarSystem::runEntry("getId", avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!outId) {
      KYX_LOG_AS(logger::Level::Error, "StateLayer", "Bad parameter in %s. Required %s", "animation_internal::getId",
                 "clientId");
      return kyxAvatar2Result_BadParameter;
    }
    *outId = name != nullptr ? animation::getAnimationService().getStringId(std::string_view(name)) : 0;
    return kyxAvatar2Result_Success;
  });
}

// The mood layer of a live entity: InvalidEntity for an unknown entity, NotFound without one.
kyxAvatar2Result findMoodLayer(kyxAvatar2EntityId id, std::shared_ptr<animation::MoodLayer>& mood) {
  const avatar::Entity* entity = entities::api::findEntity(id);
  if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
  const auto* update = entity->getComponent<animation::UpdateComponent>();
  // Without a component, mood stays as the caller passed it, so callers must hand in an empty
  // pointer for the test below to mean "no mood layer".
  if (update != nullptr) mood = update->getMoodLayer();
  return mood ? kyxAvatar2Result_Success : kyxAvatar2Result_NotFound;
}

// Tells the entity its new mood's clip name. The event is the runtime's own, carrying the
// string as a C++ payload, so that the entity accepts the send. An entity made without
// events hears nothing, so it is not sent one: the send would only log a refusal for a
// call the host made correctly.
void sendMoodEvent(const avatar::Entity& entity, std::string_view expression) {
  if (entity.getComponent<entities::events::EventComponent>() == nullptr) return;
  constexpr std::string_view kEvent = "setMood";
  // Never destroyed, and made from the default heap: it outlives the start-up that first sends.
  static events::EventDeclaration* const declaration = [&] {
    const mem::UntrackedScope untracked;
    return new events::EventDeclaration(std::string(kEvent), events::kExperimentalPayload);
  }();
  // The declaration is built once, but registration is checked on every send. If it fails, or the
  // id lookup below does, only the event is dropped: the function returns nothing, so the mood
  // change that led here still stands.
  if (!declaration->ensureRegistered()) return;
  const kyxAvatar2StringView name{kEvent.data(), kEvent.size()};
  kyxAvatar2EventId id = 0;
  if (kyxAvatar2Event_GetEventId(&name, &id) != kyxAvatar2Result_Success) return;
  // A string_view need not end in a null character and the send takes a C string, so the text is
  // copied into a string that lives until the call returns.
  const std::string payload(expression);
  kyxAvatar2Entity_Experimental_SendEventWithStringPayload(entity.id(), id, payload.c_str());
}

}  // namespace

extern "C" {

// Sets the mood first and announces it afterwards, so a refused mood returns its error and sends
// no event. Setting the mood that is already current still goes through both steps, as nothing
// here compares the two.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_SetMood(kyxAvatar2EntityId entity, int32_t mood) {
  return avatarSystem::runEntry("kyxAvatar2Animation_SetMood", avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    std::shared_ptr<animation::MoodLayer> layer;
    if (const kyxAvatar2Result found = findMoodLayer(entity, layer); found != kyxAvatar2Result_Success) return found;
    if (const kyxAvatar2Result set = layer->setMood(mood); set != kyxAvatar2Result_Success) return set;
    // Both dereferences lean on the steps above: findMoodLayer has already answered InvalidEntity
    // for an unknown entity, and setMood has accepted the value. Any mood that setMood accepts
    // must therefore have an entry in getMoodAnimationNames.
    sendMoodEvent(*entities::api::findEntity(entity), animation::getMoodAnimationNames(mood)->first);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetMood(kyxAvatar2EntityId entity, int32_t* currentMood) {
  constexpr const char* kName = "kyxAvatar2Animation_GetMood";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // The entity is checked before the pointer, so an unknown entity with a null currentMood
    // answers InvalidEntity and logs no bad parameter. On every failure *currentMood is left
    // untouched.
    if (entities::api::findEntity(entity) == nullptr) return kyxAvatar2Result_InvalidEntity;
    if (!currentMood) return require(kName, "currentMood");
    std::shared_ptr<animation::MoodLayer> layer;
    if (const kyxAvatar2Result found = findMoodLayer(entity, layer); found != kyxAvatar2Result_Success) return found;
    *currentMood = layer->getMood();
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_SetLayerWeight(kyxAvatar2AnimationLayerHandle layer,
                                                                  float weight) {
  return avatarSystem::runEntry("kyxAvatar2Animation_SetLayerWeight", avatarSystem::Frame::Full, [&] {
    return withLayer<animation::MixerLayer>(layer, [&](animation::MixerLayer& found) {
      // The weight is handed on as given; no range is enforced at this level.
      found.setWeight(weight);
      return kyxAvatar2Result_Success;
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_DestroyLayer(kyxAvatar2AnimationLayerHandle layer) {
  return avatarSystem::runEntry("kyxAvatar2Animation_DestroyLayer", avatarSystem::Frame::Full, [&] {
    return withLayer<animation::MixerLayer>(layer, [&](animation::MixerLayer& found) {
      // A layer without a parent list skips this step and only loses its handle. The parent has to
      // be read while the layer is still registered, and the second removal goes by handle, so
      // found is not touched again once the list has let go of it.
      if (animation::LayerList* list = found.parent()) list->removeLayer(&found);
      animation::getAnimationLayerRegistry().removeLayer(layer);
      return kyxAvatar2Result_Success;
    });
  });
}

// This export and the next two resolve names through the same getStringId call, so ids are not
// separated by kind: "Walk" is looked up identically as a parameter, a state or a transition.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetParameterId(const char* name, uint64_t* outId) {
  return getId(name, outId);
}
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetStateId(const char* name, uint64_t* outId) {
  return getId(name, outId);
}
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetTransitionId(const char* name, uint64_t* outId) {
  return getId(name, outId);
}

// The output is cleared as soon as the pointer is known to be good, so each later failure leaves
// the host with handle 0 and not a stale value. Checks run in the order mixer, definition, blend
// mode, and the first that fails decides the result; nothing is attached until all have passed.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateStateLayer(kyxAvatar2EntityId entity,
                                                                    kyxAvatar2ResourceId definitionAssetId,
                                                                    int32_t order, int32_t blendMode,
                                                                    kyxAvatar2AnimationLayerHandle* outLayer) {
  constexpr const char* kName = "kyxAvatar2Animation_CreateStateLayer";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!outLayer) return require(kName, "layer");
    *outLayer = 0;
    animation::LayerStack* mixer = layerMixerOf(entity);
    if (mixer == nullptr) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Cannot find mixer to add state layer");
      return kyxAvatar2Result_BadParameter;
    }
    std::shared_ptr<const asset::AnimStatMachineDefItem> item;
    // An invalid id gives BadParameter, while an asset of another kind, such as a clip, gives
    // NotFound because the cast inside findItem yields null.
    if (const kyxAvatar2Result found = animation::api::findItem(definitionAssetId, item);
        found != kyxAvatar2Result_Success)
      return found;
    if (blendMode != 0 && blendMode != 1) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "%d is not a valid animation blend mode", blendMode);
      return kyxAvatar2Result_BadParameter;
    }
    // The context takes the mixer's resolver, so the new state layer looks up assets through the
    // same one as the stack it joins.
    auto context = std::make_shared<animation::AnimTreeContext>(mixer->getAssetResolver());
    // The host's two blend mode values are swapped for the layer: 0 is passed as 1, and 1 as 0.
    // The range check above matters here, because a value such as 2 would otherwise silently
    // become 0.
    auto layer = std::make_shared<ClientStateLayer>(order, blendMode == 0 ? 1 : 0, item->definition(), context);
    *outLayer = attachToMixer(*mixer, layer);
    return kyxAvatar2Result_Success;
  });
}

// Sets count parameters from two parallel arrays, so ids and values must each hold at least count
// elements. Both pointers are required even when count is 0.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetFloatParameters(
    kyxAvatar2AnimationLayerHandle layer, int32_t count, const uint64_t* ids, const float* values) {
  constexpr const char* kName = "kyxAvatar2Animation_StateLayerSetFloatParameters";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layerHandle");
    if (!ids) return require(kName, "params");
    if (!values) return require(kName, "values");
    return withLayer<ClientStateLayer>(layer, [&](ClientStateLayer& found) {
      // A zero or negative count skips the loop and still answers Success, provided that the
      // handle names a state layer.
      for (int32_t i = 0; i < count; ++i) found.context().setFloatParameter(ids[i], values[i]);
      return kyxAvatar2Result_Success;
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetFloatParameter(kyxAvatar2AnimationLayerHandle layer,
                                                                               uint64_t id, float value) {
  // Passes the addresses of its own arguments as arrays of length one, so the null checks on ids
  // and values cannot fail here. A zero handle is logged under the plural function's name.
  return kyxAvatar2Animation_StateLayerSetFloatParameters(layer, 1, &id, &value);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetNameParameters(
    kyxAvatar2AnimationLayerHandle layer, int32_t count, const uint64_t* ids, const char* const* names) {
  constexpr const char* kName = "kyxAvatar2Animation_StateLayerSetNameParameters";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layerHandle");
    if (!ids) return require(kName, "params");
    if (!names) return require(kName, "names");
    return withLayer<ClientStateLayer>(layer, [&](ClientStateLayer& found) {
      // A null entry sets an empty name and does not stop the loop. For names {"run", null} the
      // first id gets "run" and the second gets an empty view.
      for (int32_t i = 0; i < count; ++i)
        found.context().setNameParameter(ids[i], names[i] != nullptr ? std::string_view(names[i]) : std::string_view());
      return kyxAvatar2Result_Success;
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetNameParameter(kyxAvatar2AnimationLayerHandle layer,
                                                                              uint64_t id, const char* name) {
  // Here &name is never null even when name is, so a null name passes the plural function's check
  // and sets the parameter to an empty name.
  return kyxAvatar2Animation_StateLayerSetNameParameters(layer, 1, &id, &name);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerRequestTransition(kyxAvatar2AnimationLayerHandle layer,
                                                                               uint64_t transitionId) {
  constexpr const char* kName = "kyxAvatar2Animation_StateLayerRequestTransition";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layerHandle");
    return withLayer<ClientStateLayer>(layer, [&](ClientStateLayer& found) {
      // Success means that the request was handed to the instance. The id is not checked here, and
      // the answer does not tell whether the transition exists or will be taken.
      found.instance().requestTransition(transitionId);
      return kyxAvatar2Result_Success;
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerRequestFadeToState(
    kyxAvatar2AnimationLayerHandle layer, uint64_t stateId, float fadeSeconds) {
  constexpr const char* kName = "kyxAvatar2Animation_StateLayerRequestFadeToState";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layerHandle");
    return withLayer<ClientStateLayer>(layer, [&](ClientStateLayer& found) {
      // As with transitions, the state id and the fade time are forwarded unchecked, and Success
      // says nothing about whether the state was found.
      found.instance().requestFadeToState(stateId, fadeSeconds);
      return kyxAvatar2Result_Success;
    });
  });
}

// Unlike the state layer's create call, this one leaves *outLayer as it was when no mixer is
// found, so the host must look at the result before using the handle.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerCreate(kyxAvatar2EntityId entity, int32_t order,
                                                                   kyxAvatar2AnimationLayerHandle* outLayer) {
  constexpr const char* kName = "kyxAvatar2Animation_ClipLayerCreate";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (entity == 0) return require(kName, "entity");
    if (!outLayer) return require(kName, "layer");
    animation::LayerStack* mixer = layerMixerOf(entity);
    if (mixer == nullptr) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Cannot get mixer to create clip");
      return kyxAvatar2Result_BadParameter;
    }
    *outLayer = attachToMixer(*mixer, std::make_shared<ClientClipLayer>(order, mixer->getAssetResolver()));
    return kyxAvatar2Result_Success;
  });
}

// Finds the clip through the layer's own resolver, which it got from the mixer on creation. A
// missing resolver and an unknown name both answer NotFound, and the layer then keeps the clip it
// had.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetClipByName(kyxAvatar2AnimationLayerHandle layer,
                                                                          const char* animName) {
  constexpr const char* kName = "kyxAvatar2Animation_ClipLayerSetClipByName";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layer");
    if (!animName) return require(kName, "animName");
    return withLayer<ClientClipLayer>(layer, [&](ClientClipLayer& found) -> kyxAvatar2Result {
      std::shared_ptr<const animation::Clip> clip = found.resolver() ? found.resolver()->findClip(animName) : nullptr;
      if (!clip) return kyxAvatar2Result_NotFound;
      animation::NamedClipRef reference(std::move(clip));
      // The reference carries the name the host asked for, whereas the lookup by id below takes
      // the name stored in the clip.
      reference.name = animName;
      found.setClip(std::move(reference));
      return kyxAvatar2Result_Success;
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetClipById(kyxAvatar2AnimationLayerHandle layer,
                                                                        kyxAvatar2ResourceId clipAssetId) {
  constexpr const char* kName = "kyxAvatar2Animation_ClipLayerSetClipById";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layer");
    return withLayer<ClientClipLayer>(layer, [&](ClientClipLayer& found) -> kyxAvatar2Result {
      std::shared_ptr<const asset::AnimationClipItemBase> item;
      // Accepts either clip kind, trying the legacy one first. A zero clip id comes back as
      // BadParameter, an id of some other asset kind as NotFound.
      if (const kyxAvatar2Result result = animation::api::findClipItem(clipAssetId, item);
          result != kyxAvatar2Result_Success)
        return result;
      // An item can be loaded and still hold no clip. Stopping here protects the name read below
      // from a null pointer and leaves the layer's current clip alone.
      if (!item->clip()) return kyxAvatar2Result_NotFound;
      animation::NamedClipRef reference(item->clip());
      reference.name = item->clip()->name;
      found.setClip(std::move(reference));
      return kyxAvatar2Result_Success;
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetRate(kyxAvatar2AnimationLayerHandle layer, float rate) {
  constexpr const char* kName = "kyxAvatar2Animation_ClipLayerSetRate";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layer");
    return withLayer<ClientClipLayer>(layer, [&](ClientClipLayer& found) {
      // Zero and negative rates are passed on as they are; only the handle is checked here.
      found.setRate(rate);
      return kyxAvatar2Result_Success;
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetPhase(kyxAvatar2AnimationLayerHandle layer,
                                                                     float phase) {
  constexpr const char* kName = "kyxAvatar2Animation_ClipLayerSetPhase";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (layer == 0) return require(kName, "layer");
    return withLayer<ClientClipLayer>(layer, [&](ClientClipLayer& found) {
      // The phase is likewise not wrapped or clamped before it reaches the layer, so 1.25 arrives
      // as 1.25.
      found.setPhase(phase);
      return kyxAvatar2Result_Success;
    });
  });
}

}  // extern "C"
