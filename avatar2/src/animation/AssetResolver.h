#pragma once

#include <memory>
#include <string>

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

}  // namespace animation
