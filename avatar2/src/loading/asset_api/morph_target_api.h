/*
 * Declares the morph target queries that work on an already resolved buffer, apart from entry
 * checks and id lookup. The id travels along only for log messages.
 */
#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"

namespace asset {
class MorphTargetBufferItem;
}

// What the morph-target exports do once the buffer is looked up (null when the id
// names none).
namespace asset_api {

// Selects which delta stream copyMorphDeltas reads; its switches handle Tangents as the
// fall-through case.
enum class MorphDelta { Positions, Normals, Tangents };

kyxAvatar2Result findMorphTargetByName(const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                       const char* name, std::uint32_t* morphTargetIndex);
kyxAvatar2Result getMorphTargetCount(const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                     std::uint32_t* morphTargetCount);
// stride is in bytes, and 0 asks for tightly packed deltas.
kyxAvatar2Result copyMorphDeltas(MorphDelta delta, const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                 std::uint32_t morphTargetIndex, void* destination, std::uint32_t size,
                                 std::uint32_t stride);
kyxAvatar2Result copyMorphTargetName(const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                     std::uint32_t morphTargetIndex, char* nameBuffer, std::uint32_t nameBufferSize);

}  // namespace asset_api
