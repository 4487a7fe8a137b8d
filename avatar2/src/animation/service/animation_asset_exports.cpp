/*
 * Exposes the animation service as C functions that load, inspect, sample and unload assets by id.
 * Bodies run inside runEntry and report failures as result codes. Loads go through loadInto, which
 * hands the service a local id and then copies it to the host. The asset queries hold the found
 * item by shared pointer, fill a local record and copy it out last, so a failed query leaves the
 * host's struct as it was.
 */
#include <algorithm>
#include <atomic>
#include <cstring>

#include "animation/clip.h"
#include "animation/pose.h"
#include "core/entry_frame.h"
#include "core/avatar_id_provider.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "animation/service/animation_export_checks.h"
#include "animation/service/api_lookups.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "assets/animation_items.h"
#include "entities/entity.h"
#include "entities/entity_api.h"
#include "entities/render/render_math.h"

using animation::api::findClipItem;
using animation::api::findItem;
using animation::api::invalidAssetId;
using animation::api::require;

namespace {

// Copies pointers, not the arrays behind them: the names, parents and rest transforms given to the
// host are the storage the record points to, and stay readable only while that storage lives.
void copyHierarchyRecord(const animation::HierarchyAssetRecord& from, kyxAvatar2AnimationHierarchyAsset& to) {
  to.assetId = from.assetId;
  to.name = from.name;
  to.version = from.version;
  to.jointCount = from.jointCount;
  // The cast below reads the record's floats as host transforms, which needs 10 packed floats
  // each. Padding from 40 to 48 bytes would shift every transform after the first; the assert
  // stops the build instead. It checks the size, not the field order.
  static_assert(sizeof(kyxAvatar2Transform) == 10 * sizeof(float));
  to.restTransforms = reinterpret_cast<const kyxAvatar2Transform*>(from.restPose);
  to.parents = from.parents;
  to.jointNames = from.jointNames;
  to.floatCount = from.floatCount;
  to.floatNames = from.floatNames;
}

void copyClipRecord(const animation::ClipAssetRecord& from, kyxAvatar2AnimationClipAsset& to) {
  to.assetId = from.assetId;
  to.name = from.name;
  to.hierarchyName = from.hierarchyName;
  // Keeps the low 16 bits: a version of 65537 would reach the host as 1.
  to.hierarchyVersion = static_cast<std::uint16_t>(from.hierarchyVersion);
  to.jointCount = from.numJoints;
  to.floatCount = from.numFloats;
  to.frameCount = from.numFrames;
  to.frameTime = from.frameTime;
  to.looping = from.looping;
  to.additive = from.additive;
}

// Fills each array up to the smaller of its capacity and the pose's count: with 3 joints, a
// capacity of 2 gets the first two, and a capacity of 5 gets three with the last two entries
// untouched. The number written is not reported. A null array or a capacity of zero or less skips
// that half, so joints and floats can be asked for separately.
void copySample(const animation::Pose& pose, kyxAvatar2AnimationSample& sample) {
  if (sample.joints != nullptr && sample.jointCapacity > 0) {
    const std::size_t n = std::min(pose.jointTransforms.size(), static_cast<std::size_t>(sample.jointCapacity));
    for (std::size_t j = 0; j < n; ++j) sample.joints[j] = math::toHostTransform(pose.jointTransforms[j]);
  }
  if (sample.floats != nullptr && sample.floatCapacity > 0) {
    const std::size_t n = std::min(pose.floatValues.size(), static_cast<std::size_t>(sample.floatCapacity));
    std::copy_n(pose.floatValues.begin(), n, sample.floats);
  }
}

// Runs the facet's load and writes its id as the host's.
template <class Load>
kyxAvatar2Result loadInto(kyxAvatar2ResourceId* outAssetId, Load&& load) {
  // Copied to the host whatever the result is, so it starts at 0 for a load that fails before
  // setting it.
  std::uint32_t id = 0;
  const kyxAvatar2Result result = std::forward<Load>(load)(animation::getAnimationService(), &id);
  *outAssetId = static_cast<kyxAvatar2ResourceId>(id);
  return result;
}

}  // namespace

extern "C" {

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_LoadAnimHierarchy(const void* data, uint32_t size,
                                                                 kyxAvatar2ResourceId* outAssetId) {
  constexpr const char* kName = "kyxAvatar2Asset_LoadAnimHierarchy";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // The pointer is tested before it is written, and the id is made invalid before data is
    // tested, so a null data still leaves a defined id.
    if (!outAssetId) return require(kName, "outAssetId");
    *outAssetId = kyxAvatar2ResourceId_Invalid;
    if (!data) return require(kName, "data");
    return loadInto(outAssetId, [&](animation::IAnimation& service, std::uint32_t* id) {
      return service.loadHierarchyFromMemory(data, size, id);
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_UnloadAnimHierarchy(kyxAvatar2ResourceId assetId) {
  return avatarSystem::runEntry("kyxAvatar2Asset_UnloadAnimHierarchy", avatarSystem::Frame::Full, [&] {
    // Clips and hierarchies are unloaded by the same service call; the id's kind is not checked
    // here.
    return animation::getAnimationService().unloadAsset(animation::api::idOf(assetId));
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetAnimHierarchy(kyxAvatar2ResourceId assetId,
                                                                kyxAvatar2AnimationHierarchyAsset* outHierarchyAsset) {
  constexpr const char* kName = "kyxAvatar2Asset_GetAnimHierarchy";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!outHierarchyAsset) return require(kName, "outHierarchyAsset");
    std::shared_ptr<const asset::ModelAnimationHierarchy> item;
    if (const kyxAvatar2Result result = findItem(assetId, item); result != kyxAvatar2Result_Success) return result;
    animation::HierarchyAssetRecord record;
    if (const kyxAvatar2Result result = item->getInfo(record); result != kyxAvatar2Result_Success) return result;
    copyHierarchyRecord(record, *outHierarchyAsset);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_LoadAnimClip(const void* data, uint32_t size,
                                                            kyxAvatar2ResourceId* outAssetId) {
  // The struct lives only for this call. Null data is left for the callee to reject, and null
  // options mean an unnamed, unversioned clip.
  const kyxAvatar2AnimationClipData clip{data, size};
  return kyxAvatar2Asset_LoadAnimClipWithOptions(&clip, nullptr, outAssetId);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_LoadAnimClipWithOptions(
    const kyxAvatar2AnimationClipData* clipData, const kyxAvatar2AnimationClipLoadOptions* options,
    kyxAvatar2ResourceId* outAssetId) {
  constexpr const char* kName = "kyxAvatar2Asset_LoadAnimClipWithOptions";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!outAssetId) return require(kName, "outAssetId");
    *outAssetId = kyxAvatar2ResourceId_Invalid;
    if (!clipData || !clipData->data) return require(kName, "data.data");
    // A null name and an empty one are both passed on as null, so the loader sees a single form of
    // no name.
    const char* name = options != nullptr && options->name != nullptr && options->name[0] != '\0' ? options->name
                                                                                                 : nullptr;
    // The format is not detected here: the host must say which kind of buffer it has, and without
    // options it is taken as unversioned.
    const bool versioned = options != nullptr && options->versioned;
    return loadInto(outAssetId, [&](animation::IAnimation& service, std::uint32_t* id) {
      return versioned ? service.loadVersionedClipFromMemory(clipData->data, clipData->size, name, id)
                       : service.loadClipFromMemory(clipData->data, clipData->size, name, id);
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_UnloadAnimClip(kyxAvatar2ResourceId assetId) {
  return avatarSystem::runEntry("kyxAvatar2Asset_UnloadAnimClip", avatarSystem::Frame::Full, [&] {
    return animation::getAnimationService().unloadAsset(animation::api::idOf(assetId));
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetAnimClip(kyxAvatar2ResourceId assetId,
                                                           kyxAvatar2AnimationClipAsset* outClipAsset) {
  constexpr const char* kName = "kyxAvatar2Asset_GetAnimClip";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!outClipAsset) return require(kName, "outClipAsset");
    std::shared_ptr<const asset::AnimationClipItemBase> item;
    if (const kyxAvatar2Result result = findClipItem(assetId, item); result != kyxAvatar2Result_Success)
      return result;
    animation::ClipAssetRecord record;
    if (const kyxAvatar2Result result = item->getInfo(record); result != kyxAvatar2Result_Success) return result;
    copyClipRecord(record, *outClipAsset);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_SampleAnimationClip(kyxAvatar2ResourceId assetId,
                                                                       kyxAvatar2AnimationSample* sample) {
  constexpr const char* kName = "kyxAvatar2Animation_SampleAnimationClip";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // The invalid id is caught before the sample pointer, so it decides the result when both are
    // wrong.
    if (assetId == kyxAvatar2ResourceId_Invalid) return invalidAssetId();
    if (!sample) return require(kName, "sample");
    std::shared_ptr<const asset::AnimationClipItemBase> item;
    if (const kyxAvatar2Result result = findClipItem(assetId, item); result != kyxAvatar2Result_Success)
      return result;
    // The shared pointer in item keeps the clip alive for this reference until the lambda ends.
    const animation::Clip& clip = *item->clip();
    // Sized from the clip, not from the host's capacities, so sampling works on the whole pose and
    // copySample does the cutting.
    animation::Pose pose(clip.numJoints, clip.numFloats);
    clip.sample(sample->phase, pose);
    copySample(pose, *sample);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson(
    const char* json, kyxAvatar2ResourceId* outAssetId) {
  constexpr const char* kName = "kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // Here the source is tested before the output, so a null json returns without touching the
    // host's id.
    if (!json) return require(kName, "json");
    if (!outAssetId) return require(kName, "outAssetId");
    *outAssetId = kyxAvatar2ResourceId_Invalid;
    return loadInto(outAssetId, [&](animation::IAnimation& service, std::uint32_t* id) {
      // The length leaves out the terminating zero: "{}" is passed as 2 bytes. The text must be
      // null-terminated, as the host gives no size.
      return service.loadAnimStateMachineFromMemory(json, std::strlen(json), id);
    });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetHierarchyId(kyxAvatar2EntityId entity,
                                                                  kyxAvatar2ResourceId* outHierarchyId) {
  constexpr const char* kName = "kyxAvatar2Animation_GetHierarchyId";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (entity == 0) return require(kName, "entityHandle");
    if (!outHierarchyId) return require(kName, "outHierarchyId");
    *outHierarchyId = kyxAvatar2ResourceId_Invalid;
    const avatar::Entity* found = entities::api::findEntity(entity);
    if (found == nullptr) return kyxAvatar2Result_InvalidEntity;
    // An entity without this component still gives success; the host can tell by the id, which
    // stays invalid.
    if (const auto* update = found->getComponent<animation::UpdateComponent>())
      *outHierarchyId = static_cast<kyxAvatar2ResourceId>(update->getHierarchyId());
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateMask(kyxAvatar2ResourceId hierarchyAssetId,
                                                              const char* name, const char* const* includedJoints,
                                                              int32_t jointCount, const char* const* includedFloats,
                                                              int32_t floatCount, kyxAvatar2ResourceId* outAssetId) {
  constexpr const char* kName = "kyxAvatar2Animation_CreateMask";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!outAssetId) return require(kName, "outAssetId");
    if (!name) return require(kName, "name");
    // A null list is an error only with a positive count; otherwise registerMask takes it as an
    // empty list.
    if (jointCount > 0 && !includedJoints) return require(kName, "includedJoints");
    if (floatCount > 0 && !includedFloats) return require(kName, "includedFloats");
    // The hierarchy only has to exist. It is not passed to registerMask, which takes just the
    // names, and getMask is given a hierarchy of its own.
    if (animation::getHierarchyForAssetId(animation::api::idOf(hierarchyAssetId)) == nullptr) return kyxAvatar2Result_NotFound;
    animation::getAnimationService().registerMask(name, includedJoints, jointCount, includedFloats, floatCount);
    *outAssetId = static_cast<kyxAvatar2ResourceId>(
        avatarSystem::getContext()->getFacet<avatar::id::IAvatarIdProviding>().nextId());
    return kyxAvatar2Result_Success;
  });
}

}  // extern "C"
