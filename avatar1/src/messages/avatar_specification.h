#pragma once

#include <array>
#include <cstdint>
#include <set>

#include "core/ref_count.h"
#include "kyxAvatar.h"
#include "materials/fallback_materials.h"

namespace kyxavatar {

class AvatarMaterial;
class AvatarPBRMaterial;

// The asset ids of a specification, in order.
enum SpecificationAsset : int {
  kBodyMesh,
  kClothingMesh,
  kHairMesh,
  kBeardMesh,
  kEyewearMesh,
  kLeftHandMesh,
  kRightHandMesh,
  kPalmetControllerAlbedoTexture,
  kPalmetControllerSurfaceTexture,
  kLeftPalmetControllerMesh,
  kRightPalmetControllerMesh,
  kBrisalControllerMesh,
  kBrisalControllerTexture,
  kOstrelControllerMesh,
  kOstrelControllerTexture,
  kBaseConeMesh,
  kFirstPersonBaseConeMesh,
  kRightCarrowControllerMesh,
  kLeftCarrowControllerMesh,
  kCarrowControllerColorTexture,
  kCarrowControllerSurfaceTexture,
  kCarrowControllerNormalTexture,
  kSpecificationAssetCount,
};
using SpecificationAssetIds = std::array<std::uint64_t, kSpecificationAssetCount>;

// The layered materials of look-and-feel version 0, held while the object lives.
class AvatarMaterialV1Parameters final : public AvatarRefCount {
 public:
  enum Slot : int { kBody, kHand, kClothing, kVoice, kBaseCone, kFirstPersonBaseCone, kSlotCount };
  enum Fade : int { kClothingFade, kHandFade, kBodyFade, kFadeCount };
  using Materials = std::array<AvatarMaterial*, kSlotCount>;
  using Fades = std::array<std::uint64_t, kFadeCount>;

  AvatarMaterialV1Parameters(const Materials& materials, const Fades& fades);
  ~AvatarMaterialV1Parameters() override;

  const Materials& materials() const { return materials_; }
  const Fades& fades() const { return fades_; }

 private:
  Materials materials_;
  Fades fades_;
};

// The PBS materials of version 1, by FallbackMaterialSlot.
class AvatarMaterialV2Parameters final : public AvatarRefCount {
 public:
  using Materials = std::array<AvatarPBRMaterial*, kFallbackMaterialCount>;

  explicit AvatarMaterialV2Parameters(const Materials& materials);
  ~AvatarMaterialV2Parameters() override;

  const Materials& materials() const { return materials_; }
  // Adds the non-zero texture ids of the eight materials.
  void CollectReferencedTextures(std::set<std::uint64_t>& ids) const;

 private:
  Materials materials_;
};

// An avatar's look, as the web service or the built-in fallback describes it.
// Immutable once made, but for the face parameters the host may overwrite (host thread).
class AvatarSpecification final : public AvatarRefCount {
 public:
  struct Flags {
    std::uint32_t levelOfDetail = 5;
    bool combineMeshes = false;
    std::uint32_t lookAndFeelVersion = 0;
    bool userHasSpecification = false;
    bool use3DofArmModel = true;
    bool expressive = false;
    bool controllers = true;
  };

  AvatarSpecification(AvatarMaterialV1Parameters* v1, AvatarMaterialV2Parameters* v2,
                      const AvatarFaceParameters& face, const SpecificationAssetIds& ids, const Flags& flags)
      : v1_(v1), v2_(v2), face_(face), ids_(ids), flags_(flags) {}

  const AvatarMaterialV1Parameters& v1() const { return *v1_.get(); }
  const AvatarMaterialV2Parameters& v2() const { return *v2_.get(); }
  const AvatarFaceParameters& face() const { return face_; }
  void setFace(const AvatarFaceParameters& face) { face_ = face; }
  const SpecificationAssetIds& ids() const { return ids_; }
  const Flags& flags() const { return flags_; }

 private:
  RefPtr<AvatarMaterialV1Parameters> v1_;
  RefPtr<AvatarMaterialV2Parameters> v2_;
  AvatarFaceParameters face_;
  SpecificationAssetIds ids_;
  Flags flags_;
};

// A new PBS material with its own count and the parameters of another.
AvatarPBRMaterial* CopyPBRMaterial(const AvatarPBRMaterial& material);

}  // namespace kyxavatar
