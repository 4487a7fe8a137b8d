#include "entities/render/render.h"

#include <algorithm>

#include "animation/prefetch_list.h"
#include "core/avatar_id_provider.h"
#include "core/profiling/named_scope.h"
#include "entities/render/render_component.h"

namespace avatar::render {

updateable::UpdateResult Render::update(float) {
  KYX_NAMED_SCOPE("avatar::render::update");
  // Each avatar's lists are cold by its turn: the next avatar's load while this one updates.
  animation::walkLoadingAhead(components_, [](Component& component) { component.update(); });
  return {};
}

void Render::unregisterComponent(Component* component) {
  const auto found = std::find(components_.begin(), components_.end(), component);
  if (found != components_.end()) components_.erase(found);
}

std::uint32_t Render::nextRenderStateId() { return ids_.nextId(); }

}  // namespace avatar::render
