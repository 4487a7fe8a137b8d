/*
 * Polls the host's eye pose callback; a refused poll keeps the old pose but marks it not valid.
 */
#include "tracking/input/eye_pose_provider.h"

#include "core/profiling/named_scope.h"

namespace input {

void EyePoseProvider::update() {
  const avatarSystem::profiling::NamedScope scope("EyePoseProvider::update", __FILE__, __LINE__);
  pose_.poll(record_.eyePoseCallback, record_.context);
}

}  // namespace input
