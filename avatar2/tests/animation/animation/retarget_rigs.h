/*
 * Builds a nine-joint rig whose joints carry retarget type numbers, and an avatar resolver that
 * serves such a rig and little else. The rig function fills parallel lists of names, parents and
 * rest transforms, hands them to Hierarchy::create, and then writes the joint-to-type mapping into
 * the indexer of the finished hierarchy. The resolver shares ownership of its hierarchy and
 * answers each clip, mask, graph or reproportion lookup with null.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "core/math/quaternion.h"
#include "test_rigs.h"

namespace animation_test {

// root(0) -> hips(1) -> spine -> head(15); the spine carries both wrists: left wrist (19)
// -> finger (24) -> tip (25), right wrist (23) -> finger (44). The spine maps no type.
// Extra joint names go below the spine, unmapped.
inline std::shared_ptr<animation::Hierarchy> retargetRig(std::string name = "body",
                                                         std::vector<std::string> extra = {}) {
  // The position in the list is the joint index, so names, parents and rest must stay the same
  // length and order. Each parent stands before its children.
  std::vector<std::string> names{"root", "hips", "spine", "head", "l_wrist", "l_finger", "l_tip", "r_wrist", "r_finger"};
  std::vector<std::int32_t> parents{-1, 0, 1, 2, 2, 4, 5, 2, 7};
  // Each rest transform is relative to its parent. Only the spine is given a rotation, so the
  // offsets of the head and both wrists are turned by it in character space.
  std::vector<math::Transform> rest{at(0, 0, 0),       at(0, 1, 0), at(0, 0.3f, 0, math::quatFromEuler(0, 0, 0.5f)),
                                    at(0, 0.4f, 0),    at(0.3f, 0, 0), at(0.1f, 0, 0), at(0.05f, 0, 0),
                                    at(-0.3f, 0, 0),   at(-0.1f, 0, 0)};
  for (std::string& joint : extra) {
    names.push_back(std::move(joint));
    // Extras are appended from index 9 on, so the indices in the type table below keep their
    // meaning.
    parents.push_back(2);
    rest.push_back(at(0, 0.2f, 0.1f));
  }
  auto rig = animation::Hierarchy::create(std::move(name), 1, std::move(names), {"f0"}, std::move(parents),
                                          std::move(rest), animation::PoseSpace::Local);
  const std::pair<std::int32_t, std::int32_t> types[] = {{0, 0}, {1, 1}, {3, 15}, {4, 19}, {5, 24},
                                                          {6, 25}, {7, 23}, {8, 44}};
  for (const auto& [joint, type] : types) rig->indexer.setRetargetJointIndex(joint, type);
  return rig;
}

// An avatar resolver that knows only its hierarchy.
class HierarchyOnlyResolver final : public animation::IAvatarAssetResolver {
 public:
  // The joints pointer is borrowed, not owned: what it points to must outlive the resolver.
  explicit HierarchyOnlyResolver(std::shared_ptr<const animation::Hierarchy> hierarchy,
                                 const asset::ProceduralJointsItem* joints = nullptr)
      : hierarchy_(std::move(hierarchy)), joints_(joints) {}
  std::shared_ptr<const animation::Clip> findClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return hierarchy_; }
  const asset::ProceduralJointsItem* getProceduralJoints() const override { return joints_; }
  std::shared_ptr<const avatar::behavior::BehaviorDef> findRigGraph(std::string_view) const override {
    return nullptr;
  }
  std::shared_ptr<asset::ReproportionItem> findReproportion(std::string_view) const override { return nullptr; }

 private:
  std::shared_ptr<const animation::Hierarchy> hierarchy_;
  const asset::ProceduralJointsItem* joints_;
};

}  // namespace animation_test
