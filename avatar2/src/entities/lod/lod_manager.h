#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <vector>

#include "core/facet.h"
#include "kyxAvatar2/kyxAvatar2_Lod.h"

namespace avatar::lod {

// The three ways a call can fail; the numbers are what the entry points map.
enum class LODError : std::int32_t {
  AlreadyRegistered = 0,
  NotRegisteredOrFailed = 1,  // not registered, or the distribution could not be calculated
  NoRegisteredAvatar = 2,     // no update record names a registered avatar
};

using LODResult = std::expected<void, LODError>;

class ILODManager {
 public:
  virtual ~ILODManager() = default;
  virtual void setDistribution(std::int32_t maxWeightValue, float exponent) = 0;
  // Keeps a copy of the weights. The caller has checked the record (weights present,
  // threshold between 0 and the weight count).
  virtual LODResult registerAvatar(const kyxAvatar2LODRegistration& record) = 0;
  virtual bool isAvatarRegistered(std::int32_t avatarId) const = 0;
  virtual LODResult unregisterAvatar(std::int32_t avatarId) = 0;
  // Chooses a level for each update record within the weight budget. Result k is
  // the avatar of update record k with the level given to that avatar.
  virtual LODResult generateDistribution(const std::int32_t* minimumDistributionReq, std::int32_t distributionCount,
                                         const kyxAvatar2LODUpdate* lodUpdates, kyxAvatar2LODResult* lodResults,
                                         std::int32_t avatarCount, std::int32_t& totalAssignedWeight) = 0;
};

// Shares a budget of weight among the registered avatars, more to higher priorities.
// Keeps no per-frame state: each distribution works from the registrations alone.
class LODManager final : public ILODManager, public OptionalFacet<ILODManager> {
 public:
  // The level written for an update record whose avatar is not registered.
  static constexpr std::int32_t kNoLevel = -1;

  void setDistribution(std::int32_t maxWeightValue, float exponent) override;
  LODResult registerAvatar(const kyxAvatar2LODRegistration& record) override;
  bool isAvatarRegistered(std::int32_t avatarId) const override;
  LODResult unregisterAvatar(std::int32_t avatarId) override;
  LODResult generateDistribution(const std::int32_t* minimumDistributionReq, std::int32_t distributionCount,
                                 const kyxAvatar2LODUpdate* lodUpdates, kyxAvatar2LODResult* lodResults,
                                 std::int32_t avatarCount, std::int32_t& totalAssignedWeight) override;

  std::int32_t maxWeightValue() const { return maxWeightValue_; }
  float exponent() const { return exponent_; }

 private:
  struct Registration {
    std::vector<std::int32_t> weights;  // one per level, level 0 the heaviest
    std::int32_t weightThreshold = 0;   // the lowest level index this avatar may get
  };

  std::map<std::int32_t, Registration> registrations_;
  std::int32_t maxWeightValue_ = -1;  // no budget until set
  float exponent_ = 3.0f;
};

std::unique_ptr<LODManager> createLODManager();

}  // namespace avatar::lod
