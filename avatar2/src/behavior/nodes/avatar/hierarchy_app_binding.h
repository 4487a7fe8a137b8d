#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "behavior/nodes/avatar/app_pose_transfer.h"

namespace animation {
class Hierarchy;
}

namespace avatar::behavior {

// The host's view of a hierarchy: the record the app pose functions receive, pointing at
// the hierarchy's own names and at this binding's copies and rest pose (in the client's
// axes). Shared by the app hierarchy registry and the app pose nodes that resolved it.
struct HierarchyAppBinding {
  kyxAvatar2AppHierarchy hostView{};
  std::vector<const char*> namePointers;
  std::vector<std::int32_t> parents;
  std::vector<const char*> floatNamePointers;
  AppPoseStorage restPose;
  std::shared_ptr<const animation::Hierarchy> hierarchy;
};

// The binding over the hierarchy (not null).
std::shared_ptr<HierarchyAppBinding> makeHierarchyAppBinding(std::shared_ptr<const animation::Hierarchy> hierarchy);

}  // namespace avatar::behavior
