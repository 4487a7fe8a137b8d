/*
 * Keeps the weights and threshold of registered avatars and turns update records into levels. A
 * distribution joins each update with its registration, ranks the joined records, gives them
 * starting levels, and shares out more weight only if the total is still below the budget. Levels
 * are chosen on working records and copied to the caller's results last, so a calculation that
 * fails part way leaves no chosen level behind.
 */
#include <span>

#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "entities/lod/lod_distribution.h"
#include "entities/lod/lod_manager.h"

namespace avatar::lod {

std::unique_ptr<LODManager> createLODManager() { return std::make_unique<LODManager>(); }

void LODManager::setDistribution(std::int32_t maxWeightValue, float exponent) {
  maxWeightValue_ = maxWeightValue;
  exponent_ = exponent;
}

LODResult LODManager::registerAvatar(const kyxAvatar2LODRegistration& record) {
  // A second registration under the same id changes nothing: the avatar must be unregistered
  // before new weights can be stored.
  if (registrations_.contains(record.entityId)) return std::unexpected(LODError::AlreadyRegistered);
  Registration registration;
  registration.weights.assign(record.weights, record.weights + record.weightCount);
  registration.weightThreshold = record.weightThreshold;
  registrations_.emplace(record.entityId, std::move(registration));
  return {};
}

bool LODManager::isAvatarRegistered(std::int32_t avatarId) const { return registrations_.contains(avatarId); }

LODResult LODManager::unregisterAvatar(std::int32_t avatarId) {
  if (registrations_.erase(avatarId) == 0) return std::unexpected(LODError::NotRegisteredOrFailed);
  return {};
}

LODResult LODManager::generateDistribution(const std::int32_t* minimumDistributionReq, std::int32_t distributionCount,
                                           const kyxAvatar2LODUpdate* lodUpdates, kyxAvatar2LODResult* lodResults,
                                           std::int32_t avatarCount, std::int32_t& totalAssignedWeight) {
  namespace d = distribution;
  totalAssignedWeight = 0;
  if (avatarCount <= 0) return {};
  if (registrations_.empty()) {
    KYX_LOG_AS(logger::Level::Warn, "LODManager",
        "Providing %d lod update records, but zero avatars registered with lod system",
            avatarCount);
    return {};
  }
  // A mismatch is only reported. With 3 updates for 5 registered avatars, the 3 are still
  // distributed and the other 2 avatars take no part.
  if (static_cast<std::size_t>(avatarCount) != registrations_.size())
    KYX_LOG_AS(logger::Level::Warn, "LODManager",
        "Providing %d lod update records, but %d avatars registered with lod system",
            avatarCount, static_cast<int>(registrations_.size()));

  std::vector<d::WorkingRecord> records;
  records.reserve(static_cast<std::size_t>(avatarCount));
  for (std::size_t k = 0; k < static_cast<std::size_t>(avatarCount); ++k) {
    const kyxAvatar2LODUpdate& update = lodUpdates[k];
    // Written before the lookup, so a record that is skipped below still names its entity and
    // reads -1.
    lodResults[k] = {update.entityId, kNoLevel};
    const auto found = registrations_.find(update.entityId);
    if (found == registrations_.end()) {
      KYX_LOG_AS(logger::Level::Warn, "LODManager",
          "Lod record for avatar id %d provided, but not registered with lod system",
              update.entityId);
      continue;
    }
    const Registration& registration = found->second;
    // k is kept because sorting reorders the records. The last field is the index of the last
    // level: 5 weights give 4.
    records.push_back({k, update.priority, update.forceFirst != 0, update.exclude != 0, registration.weightThreshold,
                       registration.weights, static_cast<std::int32_t>(registration.weights.size()) - 1});
  }
  d::sortByRank(records);
  if (records.empty()) return std::unexpected(LODError::NoRegisteredAvatar);

  const d::Budget budget{maxWeightValue_, exponent_};
  // Summed in 64 bits and narrowed only in finish().
  std::int64_t total = 0;
  std::int64_t sumOfLightest = 0;
  const std::span<const std::int32_t> caps(minimumDistributionReq, static_cast<std::size_t>(distributionCount));
  const std::size_t processed = d::assignStartingLevels(records, caps, budget, total, sumOfLightest);
  const auto finish = [&] { totalAssignedWeight = static_cast<std::int32_t>(total); };
  // With the initial budget of -1, a total of 0 or more skips this branch and the starting levels
  // are final.
  if (total < maxWeightValue_) {
    if (!d::shareRemainder(records, processed, budget, total, sumOfLightest)) {
      KYX_LOG_AS(logger::Level::Warn, "LODManager", "Lod distribution calculation failed.");
      finish();
      return std::unexpected(LODError::NotRegisteredOrFailed);
    }
    d::raiseGreedily(records, processed, budget, total);
  }
  for (const d::WorkingRecord& record : records) lodResults[record.updateIndex].level = record.current;
  finish();
  return {};
}

}  // namespace avatar::lod
