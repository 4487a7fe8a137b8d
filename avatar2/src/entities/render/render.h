#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/facet.h"
#include "core/math/transform.h"
#include "core/updateable.h"
#include "entities/render/instance_pose.h"

namespace animation {
class Hierarchy;
}
namespace asset {
class ItemCollection;
class MorphTargetBufferItem;
}  // namespace asset
namespace avatar::id {
class IAvatarIdProviding;
}

namespace avatar::render {

class Component;

// The nodes of one model instance, as the instance pose is built from them.
struct InstanceNodes {
  const ::asset::ItemCollection& collection;
  std::span<const char* const> names;
  std::span<const std::int32_t> parents;  // -1 for a top-level node
};

class IRender {
 public:
  virtual ~IRender() = default;
};

// Turns every avatar entity's loaded model and animated pose into render state for
// the host, and holds what all render components share.
class Render final : public IRender, public Facet<IRender>, public updateable::IUpdateable {
 public:
  // anchorsEnabled: start-up flag bit 3; each primitive is then placed at its anchor node.
  Render(bool anchorsEnabled, id::IAvatarIdProviding& ids) : ids_(ids), anchorsEnabled_(anchorsEnabled) {}

  // Updates every registered component, in registration order.
  updateable::UpdateResult update(float frameTime) override;

  void registerComponent(Component* component) { components_.push_back(component); }
  void unregisterComponent(Component* component);

  // Which node follows which joint, in which order the others compose, and where
  // the instance is re-rooted. skeleton may be null.
  InstancePose buildInstancePose(const InstanceNodes& nodes, const animation::Hierarchy* skeleton,
                                 bool withWorldTransforms) const;
  // -1 followed by the nodes linked to it, breadth first, children in index order.
  static std::vector<std::int32_t> nodeOrder(std::span<const std::int32_t> parents);
  // The morph targets named after a float channel of the skeleton; skeleton may be null.
  static MorphChannelMap buildMorphChannelMap(const ::asset::MorphTargetBufferItem& buffer,
                                              const animation::Hierarchy* skeleton);
  // Sets the pose's anchor to the node's anchor in its instance while anchors are on.
  void resolveAnchor(std::int32_t instanceAnchor, InstancePose& pose) const {
    pose.anchorNode = anchorsEnabled_ ? instanceAnchor : -1;
  }
  std::uint32_t nextRenderStateId();
  // The transform pass's character-space table, refilled by each component in turn: one
  // table for all of them stays in the cache from one avatar to the next.
  std::vector<math::Transform>& characterSpaceScratch() { return characterSpace_; }

 private:
  std::vector<Component*> components_;
  std::vector<math::Transform> characterSpace_;
  id::IAvatarIdProviding& ids_;
  bool anchorsEnabled_;
};

}  // namespace avatar::render
