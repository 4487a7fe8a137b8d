#pragma once

#include <cstdint>
#include <set>

#include "kyxAvatar.h"

// The live avatars and the gaze targets and lights they share. Host thread only.
namespace kyxavatar {

class Avatar;
class AvatarAsset;

inline constexpr std::size_t kMaxGazeTargets = 256;
inline constexpr std::size_t kMaxLights = 32;

Avatar* CreateAvatar(const AvatarSpecification& specification, std::uint32_t capabilities);
// Null is allowed.
void DestroyAvatar(Avatar* avatar);
// Ordered by pointer value.
const std::set<Avatar*>& LiveAvatars();
// The live avatar the token names, or null once it is destroyed.
Avatar* FindLiveAvatar(std::uint64_t token);
// Offers a finished load to each live avatar in order; true when one took it.
bool OfferAssetToAvatars(std::uint64_t id, AvatarAsset* asset);

void UpdateGazeTargets(const GazeTargetBatch& batch);
void RemoveGazeTargets(std::uint32_t count, const std::uint32_t* ids);
void RemoveAllGazeTargets();
void UpdateLights(const AvatarLightBatch& batch);
void RemoveLights(std::uint32_t count, const std::uint32_t* ids);
void RemoveAllLights();
std::size_t GazeTargetTableSize();
std::size_t LightTableSize();

}  // namespace kyxavatar
