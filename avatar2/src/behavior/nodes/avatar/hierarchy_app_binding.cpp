/*
 * Builds the plain-pointer view of a hierarchy that the host receives, together with the storage
 * behind it. Name characters are borrowed from the hierarchy, while the pointer tables, parents
 * and rest pose belong to the binding, which therefore also holds the hierarchy.
 */
#include "behavior/nodes/avatar/hierarchy_app_binding.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"

namespace avatar::behavior {

std::shared_ptr<HierarchyAppBinding> makeHierarchyAppBinding(std::shared_ptr<const animation::Hierarchy> hierarchy) {
  auto binding = std::make_shared<HierarchyAppBinding>();
  const auto joints = static_cast<std::uint32_t>(hierarchy->getJointCount());
  // The default pose's float count, else one past the largest channel index.
  const auto floats = static_cast<std::uint32_t>(hierarchy->getFloatCount());
  const std::vector<std::string>& jointNames = hierarchy->indexer.jointNames;
  const std::vector<std::string>& floatNames = hierarchy->indexer.floatNames;
  // Joints without a name keep the empty string: with 3 joints and 2 names, the third entry is ""
  // and not null.
  binding->namePointers.resize(joints, "");
  for (std::size_t j = 0; j < joints && j < jointNames.size(); ++j) binding->namePointers[j] = jointNames[j].c_str();
  binding->parents = hierarchy->parents;
  binding->parents.resize(joints, -1);
  binding->floatNamePointers.resize(floats, "");
  for (std::size_t f = 0; f < floats && f < floatNames.size(); ++f)
    binding->floatNamePointers[f] = floatNames[f].c_str();

  // Pointers are taken only after the last resize, since resizing can move a vector's storage.
  kyxAvatar2AppHierarchy& view = binding->hostView;
  view.jointCount = joints;
  view.jointNames = binding->namePointers.data();
  view.parents = binding->parents.data();
  view.floatCount = floats;
  view.floatNames = binding->floatNamePointers.data();
  sizeAppPose(binding->restPose, view.restPose, joints, floats);
  if (hierarchy->defaultPose) copyOutAppPose(*hierarchy->defaultPose, view.restPose);
  // Moved last, as the lines above still read through the pointer.
  binding->hierarchy = std::move(hierarchy);
  return binding;
}

}  // namespace avatar::behavior
