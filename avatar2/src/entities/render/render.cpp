#include "entities/render/render.h"

#include <algorithm>

#include "core/avatar_id_provider.h"
#include "core/profiling/named_scope.h"
#include "entities/render/render_component.h"

namespace avatar::render {

updateable::UpdateResult Render::update(float) {
  KYX_NAMED_SCOPE("avatar::render::update");
  // Each avatar's lists are cold by its turn: the next avatar's are loaded while this one
  // is updated, and the component after it is brought in for that.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (i + 2 < components_.size()) components_[i + 2]->prefetchSelf();
    if (i + 1 < components_.size()) components_[i + 1]->prefetch();
    components_[i]->update();
  }
  return {};
}

void Render::unregisterComponent(Component* component) {
  const auto found = std::find(components_.begin(), components_.end(), component);
  if (found != components_.end()) components_.erase(found);
}

std::uint32_t Render::nextRenderStateId() { return ids_.nextId(); }

}  // namespace avatar::render
