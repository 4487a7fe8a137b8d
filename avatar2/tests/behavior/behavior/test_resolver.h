/*
 * Serves animation assets to behaviour tests from in-memory maps and hands them to a behaviour
 * through its refresh event. A test fills the resolver with addClip or through the public maps,
 * then passes it to refresh. Lookups read the maps at call time, so entries added later are found
 * too, and a missing name gives null, not an error.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/tagged_clip.h"
#include "behavior/behavior.h"
#include "core/events/event.h"

namespace behavior_test {

// An asset resolver over a hierarchy and clips and tagged clips by name.
class TestResolver : public animation::IAssetResolver {
 public:
  explicit TestResolver(std::shared_ptr<const animation::Hierarchy> rig) : hierarchy(std::move(rig)) {}

  std::shared_ptr<const animation::Clip> findClip(const std::string& name) const override {
    auto found = clips.find(name);
    return found != clips.end() ? found->second : nullptr;
  }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string& name) const override {
    return tryFindTaggedClip(name);
  }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string& name) const override {
    auto found = taggedClips.find(name);
    return found != taggedClips.end() ? found->second : nullptr;
  }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return hierarchy; }

  // Stored as const but returned mutable, so a test can still fill the clip in after it is
  // registered. A second call with the same name replaces the map's entry.
  std::shared_ptr<animation::Clip> addClip(const std::string& name) {
    auto clip = std::make_shared<animation::Clip>();
    clip->name = name;
    clips[name] = clip;
    return clip;
  }

  std::shared_ptr<const animation::Hierarchy> hierarchy;
  std::map<std::string, std::shared_ptr<const animation::Clip>> clips;
  std::map<std::string, std::shared_ptr<animation::TaggedClip>> taggedClips;
};

// Raises "RefreshAnimAssets" on the behaviour with the resolver (which may be null),
// as the behaviour component does.
inline bool refresh(avatar::behavior::Behavior& behavior, std::shared_ptr<animation::IAssetResolver> resolver) {
  // Copies the pointer, so it has to come before the move into the event's payload.
  behavior.setAssetResolver(resolver);
  // The std::any holds exactly a shared_ptr to IAssetResolver, even for null, so a handler has to
  // cast to that type.
  const events::Event event(avatar::behavior::Behavior::refreshAnimAssetsEventId(), events::kExperimentalPayload,
                            std::any(std::move(resolver)));
  return behavior.handle(event);
}

}  // namespace behavior_test
