/*
 * Keeps the set of live avatars together with the gaze targets and lights that all of them share.
 * An update or removal changes the shared table first and is then passed to every live avatar's
 * face, while a new avatar is brought up to date by replaying the tables. Lookups by token and
 * offers of loaded assets walk the same set. Nothing here locks, so calls must stay on one thread.
 */
#include "avatar/live_avatars.h"

#include <algorithm>
#include <map>

#include "avatar/avatar.h"
#include "avatar/batch_replay.h"
#include "core/log_message.h"
#include "face/gaze_provider.h"
#include "face/pupil_dilation_provider.h"
#include "platform/no_destructor.h"

namespace kyxavatar {
namespace {

struct SharedTables {
  std::set<Avatar*> live;
  std::map<std::uint32_t, GazeTarget> gazeTargets;
  std::map<std::uint32_t, AvatarLight> lights;
  float lastAmbient = 0;
};

// Built on first use, so it does not depend on the order in which statics are initialised.
SharedTables& tables() {
  static platform::NoDestructor<SharedTables> shared;
  return *shared;
}

}  // namespace

Avatar* CreateAvatar(const AvatarSpecification& specification, std::uint32_t capabilities) {
  auto* avatar = new Avatar(specification, capabilities);
  SharedTables& shared = tables();
  shared.live.insert(avatar);
  ExpressiveFace& face = avatar->face();
  // Targets submitted before this avatar existed reach it here, split up because a batch holds a
  // fixed number while the table may hold more.
  ReplayInBatches<GazeTargetBatch, GazeTarget, AVATAR_GAZE_TARGET_BATCH>(
      shared.gazeTargets, [](GazeTargetBatch& b) { return b.targets; },
      [&](const GazeTargetBatch& b) { face.gaze().updateGazeTargets(b.count, b.targets); });
  ReplayInBatches<AvatarLightBatch, AvatarLight, AVATAR_LIGHT_BATCH>(
      shared.lights, [](AvatarLightBatch& b) { return b.lights; },
      [&](AvatarLightBatch b) {
        // The replayed batch starts out zeroed, so the last submitted ambient value has to be put
        // into each one; the sink takes its batch by value to allow that.
        b.ambientIntensity = shared.lastAmbient;
        face.pupilDilation().updateLights(b);
      });
  return avatar;
}

void DestroyAvatar(Avatar* avatar) {
  // Leaving the set before deletion means a combine that finishes later finds no avatar for its
  // token and frees its build.
  tables().live.erase(avatar);
  delete avatar;
}

const std::set<Avatar*>& LiveAvatars() { return tables().live; }

Avatar* FindLiveAvatar(std::uint64_t token) {
  for (Avatar* avatar : tables().live)
    if (avatar->token() == token) return avatar;
  return nullptr;
}

bool OfferAssetToAvatars(std::uint64_t id, AvatarAsset* asset) {
  if (asset == nullptr) return false;
  // onAssetLoaded returns false when it takes the asset, so the walk stops at the first taker and
  // later avatars are not offered it.
  for (Avatar* avatar : tables().live)
    if (!avatar->onAssetLoaded(id, asset)) return true;
  return false;
}

void UpdateGazeTargets(const GazeTargetBatch& batch) {
  SharedTables& shared = tables();
  const std::uint32_t count = std::min<std::uint32_t>(batch.count, AVATAR_GAZE_TARGET_BATCH);
  // A set counts an id repeated within the batch once. With 255 targets stored, one known and one
  // new id make 256 and pass, while two new ids make 257 and the whole batch is dropped before any
  // table or avatar changes.
  std::set<std::uint32_t> added;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!shared.gazeTargets.contains(batch.targets[i].id)) added.insert(batch.targets[i].id);
  if (shared.gazeTargets.size() + added.size() > kMaxGazeTargets) {
    LogMessage(kLogWarning, kUnitAvatarInstance,
               "The call to 'kyxAvatar_UpdateGazeTargets' was ignored because it would have caused the number of "
               "submitted gaze targets to exceed the maximum of %d",
               static_cast<int>(kMaxGazeTargets));
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const GazeTarget& target = batch.targets[i];
    const auto [at, inserted] = shared.gazeTargets.emplace(target.id, target);
    // A known target only has its position replaced in the table; its other fields stay as first
    // submitted.
    if (!inserted) std::copy_n(target.position, 3, at->second.position);
  }
  for (Avatar* avatar : shared.live) avatar->face().gaze().updateGazeTargets(count, batch.targets);
}

// Ids that are not in the table are ignored by erase, but the full list still goes to each avatar.
void RemoveGazeTargets(std::uint32_t count, const std::uint32_t* ids) {
  SharedTables& shared = tables();
  for (std::uint32_t i = 0; i < count; ++i) shared.gazeTargets.erase(ids[i]);
  for (Avatar* avatar : shared.live) avatar->face().gaze().removeGazeTargets(count, ids);
}

void RemoveAllGazeTargets() {
  SharedTables& shared = tables();
  shared.gazeTargets.clear();
  for (Avatar* avatar : shared.live) avatar->face().gaze().removeAllGazeTargets();
}

void UpdateLights(const AvatarLightBatch& batch) {
  SharedTables& shared = tables();
  const std::uint32_t count = std::min<std::uint32_t>(batch.count, AVATAR_LIGHT_BATCH);
  std::set<std::uint32_t> added;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!shared.lights.contains(batch.lights[i].id)) added.insert(batch.lights[i].id);
  if (shared.lights.size() + added.size() > kMaxLights) {
    LogMessage(kLogWarning, kUnitAvatarInstance,
               "The call to 'kyxAvatar_UpdateLights' was ignored because it would have caused the number of submitted "
               "lights to exceed the maximum of %d",
               static_cast<int>(kMaxLights));
    return;
  }
  // Unlike gaze targets, a known light is replaced whole, and the last entry wins when an id
  // repeats.
  for (std::uint32_t i = 0; i < count; ++i) shared.lights[batch.lights[i].id] = batch.lights[i];
  // Stored only for accepted batches, for CreateAvatar to replay.
  shared.lastAmbient = batch.ambientIntensity;
  // The faces receive the whole batch, so the limited count has to travel inside a copy.
  AvatarLightBatch cut = batch;
  cut.count = count;
  for (Avatar* avatar : shared.live) avatar->face().pupilDilation().updateLights(cut);
}

void RemoveLights(std::uint32_t count, const std::uint32_t* ids) {
  SharedTables& shared = tables();
  for (std::uint32_t i = 0; i < count; ++i) shared.lights.erase(ids[i]);
  for (Avatar* avatar : shared.live) avatar->face().pupilDilation().removeLights(count, ids);
}

// The stored ambient value survives this and still goes out with lights replayed later.
void RemoveAllLights() {
  SharedTables& shared = tables();
  shared.lights.clear();
  for (Avatar* avatar : shared.live) avatar->face().pupilDilation().removeAllLights();
}

std::size_t GazeTargetTableSize() { return tables().gazeTargets.size(); }
std::size_t LightTableSize() { return tables().lights.size(); }

}  // namespace kyxavatar
