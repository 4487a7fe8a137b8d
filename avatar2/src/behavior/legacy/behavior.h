#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/facet.h"
#include "core/updateable.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"

namespace avatar::behavior::legacy {

class Component;

// What a gaze-target operation refuses with.
enum class GazeTargetError : std::int32_t { AlreadyExists = 0, NotInitialized = 1, NotFound = 2, BadParameter = 3 };
using GazeTargetResult = std::expected<void, GazeTargetError>;

class IBehavior {
 public:
  virtual ~IBehavior() = default;
  virtual GazeTargetResult createGazeTargets(std::span<const kyxAvatar2GazeTarget> targets) = 0;
  virtual GazeTargetResult destroyGazeTargets(std::span<const std::int32_t> ids) = 0;
  virtual GazeTargetResult updateGazeTargetPositions(std::span<const kyxAvatar2GazeTarget> targets) = 0;
};

// The gaze targets the host places, shared by every entity's gaze, and the legacy gaze
// and blink components it updates each frame. A call that fails changes nothing.
class Behavior final : public IBehavior, public Facet<IBehavior>, public updateable::IUpdateable {
 public:
  Behavior() = default;
  ~Behavior() override;
  Behavior(const Behavior&) = delete;
  Behavior& operator=(const Behavior&) = delete;

  GazeTargetResult createGazeTargets(std::span<const kyxAvatar2GazeTarget> targets) override;
  GazeTargetResult destroyGazeTargets(std::span<const std::int32_t> ids) override;
  GazeTargetResult updateGazeTargetPositions(std::span<const kyxAvatar2GazeTarget> targets) override;
  updateable::UpdateResult update(float frameTime) override;

  void addComponent(Component& component) { components_.push_back(&component); }
  void removeComponent(Component& component) { std::erase(components_, &component); }
  // In creation order, but for removals, which move the last target into the hole.
  std::span<const kyxAvatar2GazeTarget> targets() const { return targets_; }

 private:
  // In the order the entities were made, which the frame walks.
  std::vector<Component*> components_;
  std::vector<kyxAvatar2GazeTarget> targets_;
  std::unordered_map<std::int32_t, std::size_t> targetIndex_;
};

}  // namespace avatar::behavior::legacy
