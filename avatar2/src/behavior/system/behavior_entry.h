#pragma once

#include <string_view>
#include <utility>

#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "behavior/system/behavior_component.h"
#include "entities/entity_api.h"

// What the behaviour exports share: the entity's behaviour component inside the entry frame.
namespace avatar::behavior::system::api {

inline std::string_view viewOf(const kyxAvatar2StringView& view) {
  return view.data != nullptr && view.size > 0 ? std::string_view(view.data, view.size) : std::string_view();
}

// The graph library's copy of a host transform.
avatar::behavior::DebugTransform debugTransformOf(const kyxAvatar2Transform& from);

// Runs work(component); missing answers the call's result for an entity without one.
template <class Work>
kyxAvatar2Result withComponent(const char* exportName, kyxAvatar2EntityId id, kyxAvatar2Result missing,
                               Work&& work) noexcept {
  return entities::api::withEntity(exportName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    auto* component = entity.getComponent<BehaviorComponent>();
    if (component == nullptr) return missing;
    return std::forward<Work>(work)(*component);
  });
}

}  // namespace avatar::behavior::system::api
