#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace asset {
class ProceduralJointsItem;
class ReproportionItem;
}  // namespace asset
namespace avatar::behavior {
class BehaviorDef;
}

namespace animation {

struct Clip;
struct TaggedClip;
class PoseMask;
class Hierarchy;

// How layers and services find an entity's animation assets by name. Every lookup
// answers an empty pointer for a name it does not know.
class IAssetResolver {
 public:
  virtual ~IAssetResolver() = default;
  virtual std::shared_ptr<const Clip> findClip(const std::string& name) const = 0;
  virtual std::shared_ptr<TaggedClip> findTaggedClip(const std::string& name) const = 0;
  // The same lookup; a miss is never reported.
  virtual std::shared_ptr<TaggedClip> tryFindTaggedClip(const std::string& name) const = 0;
  // A mask sized for the resolver's hierarchy.
  virtual std::shared_ptr<PoseMask> findMask(const std::string& name) const = 0;
  virtual std::shared_ptr<const Hierarchy> getHierarchy() const = 0;
};

// A resolver over an avatar's collections, which also finds its rig data.
class IAvatarAssetResolver : public IAssetResolver {
 public:
  // Not owning; valid while the item lives.
  virtual const asset::ProceduralJointsItem* getProceduralJoints() const = 0;
  // The rig graph of exactly that name.
  virtual std::shared_ptr<const avatar::behavior::BehaviorDef> findRigGraph(std::string_view name) const = 0;
  virtual std::shared_ptr<asset::ReproportionItem> findReproportion(std::string_view name) const = 0;
};

}  // namespace animation
