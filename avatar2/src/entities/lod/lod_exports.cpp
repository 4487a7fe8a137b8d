/*
 * Opens the level-of-detail manager to the host: registering avatars, setting the budget and
 * generating a distribution. Each export runs in an entry frame, looks up the optional manager and
 * answers NotInitialized without one. Arguments are checked here because the distribution counts
 * on non-empty weights and a threshold within their range.
 */
#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Lod.h"
#include "logger/logger.h"
#include "entities/lod/lod_manager.h"

using avatar::lod::ILODManager;
using avatar::lod::LODError;
using avatarSystem::Frame;
using avatarSystem::runEntry;

namespace {

ILODManager* lodManager() { return avatarSystem::getContext()->getOptionalFacet<ILODManager>(); }

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new LODError; until it gets a case, it is answered as Unknown.
kyxAvatar2Result toResult(const avatar::lod::LODResult& result) {
  if (result) return kyxAvatar2Result_Success;
  switch (result.error()) {
    case LODError::AlreadyRegistered:
      return kyxAvatar2Result_AlreadyExists;
    case LODError::NotRegisteredOrFailed:
      return kyxAvatar2Result_NotFound;
    case LODError::NoRegisteredAvatar:
      return kyxAvatar2Result_InvalidEntity;
  }
  return kyxAvatar2Result_Unknown;
}

kyxAvatar2Result refuseRegistration(const char* message) {
  KYX_LOG(logger::Level::Error, "%s", message);
  return kyxAvatar2Result_BadParameter;
}

}  // namespace

// Registration and its queries take no system lock: the host keeps them from
// overlapping with the other LOD calls.
extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_RegisterAvatar(const kyxAvatar2LODRegistration* record) {
  static constexpr const char* kName = "kyxAvatar2LOD_RegisterAvatar";
  return runEntry(kName, Frame::Init, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, record != nullptr);
    ILODManager* lod = lodManager();
    if (lod == nullptr) return kyxAvatar2Result_NotInitialized;
    // At least one weight is needed because a record's lightest weight is read from the end of its
    // list.
    if (record->weights == nullptr || record->weightCount <= 0)
      return refuseRegistration("Registering avatar without weights");
    // A threshold equal to the count is accepted: 3 weights allow 0 to 3, where 3 lies past the
    // last level and the distribution treats it as outside the weights.
    if (record->weightCount < record->weightThreshold)
      return refuseRegistration("Registering avatar with less weights than weight threshold");
    // A negative threshold would let the distribution read before the first weight.
    if (record->weightThreshold < 0) return refuseRegistration("Registering avatar with a negative weight threshold");
    return toResult(lod->registerAvatar(*record));
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_AvatarRegistered(int32_t entityId) {
  return runEntry("kyxAvatar2LOD_AvatarRegistered", Frame::Init, [&]() -> kyxAvatar2Result {
    const ILODManager* lod = lodManager();
    if (lod == nullptr) return kyxAvatar2Result_NotInitialized;
    // NotFound is the plain "no" of this query, not a failure.
    return lod->isAvatarRegistered(entityId) ? kyxAvatar2Result_Success : kyxAvatar2Result_NotFound;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_UnregisterAvatar(int32_t entityId) {
  return runEntry("kyxAvatar2LOD_UnregisterAvatar", Frame::Init, [&]() -> kyxAvatar2Result {
    ILODManager* lod = lodManager();
    if (lod == nullptr) return kyxAvatar2Result_NotInitialized;
    return toResult(lod->unregisterAvatar(entityId));
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_SetDistribution(int32_t maxWeightValue, float exponent) {
  static constexpr const char* kName = "kyxAvatar2LOD_SetDistribution";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    ILODManager* lod = lodManager();
    if (lod == nullptr) return kyxAvatar2Result_NotInitialized;
    // A negative budget means no budget to the distribution passes, but this check keeps the host
    // from choosing that mode here.
    KYXA_REQUIRE(kName, maxWeightValue > 0.0f);
    KYXA_REQUIRE(kName, exponent > 0.0f);
    lod->setDistribution(maxWeightValue, exponent);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_GenerateDistribution(
    const int32_t* minimumDistributionReq, int32_t distributionCount, const kyxAvatar2LODUpdate* lodUpdates,
    kyxAvatar2LODResult* lodResults, int32_t avatarCount, int32_t* totalAssignedWeight) {
  static constexpr const char* kName = "kyxAvatar2LOD_GenerateDistribution";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, minimumDistributionReq);
    KYXA_REQUIRE(kName, lodUpdates);
    KYXA_REQUIRE(kName, lodResults);
    KYXA_REQUIRE(kName, distributionCount > 0);
    // Zero avatars are allowed, yet the update and result arrays must be non-null even then.
    KYXA_REQUIRE(kName, avatarCount >= 0);
    KYXA_REQUIRE(kName, totalAssignedWeight);
    // The lookup follows the argument checks, so a bad argument is reported even when there is no
    // manager; SetDistribution does it the other way round.
    ILODManager* lod = lodManager();
    if (lod == nullptr) return kyxAvatar2Result_NotInitialized;
    // The total is handed over as a reference, so its null check has to come before this call.
    return toResult(lod->generateDistribution(minimumDistributionReq, distributionCount, lodUpdates, lodResults,
                                              avatarCount, *totalAssignedWeight));
  });
}
