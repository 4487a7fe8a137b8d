#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "assets/avatar_asset.h"
#include "core/ref_count.h"
#include "kyxAvatar.h"

namespace kyxavatar {

// Body part slots: 0 body, 1 clothing, 2 eyewear, 3 hair, 4 beard; 5 the combined part.
inline constexpr int kBodyPartSlots = 5;
inline constexpr int kBodySlot = 0, kClothingSlot = 1, kEyewearSlot = 2, kHairSlot = 3, kBeardSlot = 4,
                     kCombinedSlot = 5;

// What the body's first render part makes of the combined vertices.
enum class CombineMode { kPlain, kClassic, kPBSV2 };

// One part mesh and the material of its render part, taken when the combine is queued,
// so that the host may swap and re-material the parts while the worker builds.
struct CombinePart {
  int slot = 0;
  RefPtr<AvatarMeshAsset> mesh;
  AvatarMaterialData material{};
  AvatarPBSMaterialData pbsMaterial{};
};

struct CombineInput {
  std::vector<CombinePart> parts;  // in slot order
  CombineMode mode = CombineMode::kPlain;
};

// The combined mesh the worker builds; its buffers pass to the combined mesh asset.
struct CombinedMeshBuild final : AvatarRefCount {
  CombinedMeshParts mesh;
  std::uint64_t alphaMaskTextureId = 0;
  AvatarVector4f alphaMaskScaleOffset{};
  std::array<AvatarPBSMaterialData, kBodyPartSlots> partMaterials{};
};

// The most vertices 16-bit indices with part offsets can address, and the joints a
// skinned pose holds.
inline constexpr std::uint64_t kMaxCombinedVertices = 65536;
inline constexpr std::uint32_t kMaxCombinedJoints = AVATAR_MAX_JOINTS;

// The joints of the combined skeleton (every part but the clothing) and the vertices of
// all parts.
std::uint64_t combinedJointCount(const CombineInput& input);
std::uint64_t combinedVertexCount(const CombineInput& input);

// Worker thread. Expects an input within both limits.
CombinedMeshBuild* BuildCombinedMesh(const CombineInput& input);

}  // namespace kyxavatar
