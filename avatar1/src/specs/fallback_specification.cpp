/*
 * Keeps one process-wide specification made of built-in assets and derives the default
 * specification of a request from it. The build loads the layered materials, copies the PBR ones,
 * resolves the asset ids and puts the result in a static holder. That has to happen before
 * FallbackSpecification or CreateDefaultSpecification is called, as both read the holder. A
 * derived specification shares the fallback's layered materials, gets PBR materials of its own and
 * takes most of its flags from the request.
 */
#include "specs/fallback_specification.h"

#include <optional>
#include <string>

#include "archive/builtin_archive.h"
#include "assets/avatar_asset.h"
#include "core/log_message.h"
#include "materials/face_parameters.h"
#include "materials/fallback_materials.h"
#include "materials/material_defaults.h"
#include "materials/material_file.h"
#include "platform/no_destructor.h"
#include "specs/specification_request.h"

namespace kyxavatar {
namespace {

constexpr std::uint64_t kBaseConeMaterialId = 8562977343667106892ull;

RefPtr<AvatarSpecification>& fallback() {
  // Made on the first call, and empty until BuildFallbackSpecification assigns it.
  static platform::NoDestructor<RefPtr<AvatarSpecification>> specification;
  return *specification;
}

void reportMissing(const std::string& name) {
  LogMessage(kLogError, kUnitAvatar, "Fallback specification: the built-in archive lacks %s", name.c_str());
}

// Absent bytes and bytes that do not parse end alike, with a log line and a new default material,
// so callers can use the result without a null check.
AvatarMaterial* materialFrom(const std::optional<ByteBuffer>& bytes, const std::string& name) {
  AvatarMaterial* material = bytes ? ParseMaterialFile(*bytes, BuiltinArchive()) : nullptr;
  if (material != nullptr) return material;
  reportMissing(name);
  return new AvatarMaterial(DefaultMaterialData());
}

AvatarMaterial* builtinMaterial(const std::string& path) { return materialFrom(ReadBuiltinAsset(path), path); }

// A null path marks a slot with no built-in asset and gives 0 silently, while a path the archive
// cannot resolve gives 0 with a log line.
std::uint64_t builtinId(const char* path) {
  if (path == nullptr) return 0;
  const std::uint64_t id = FindBuiltinAssetId(path);
  if (id == 0) reportMissing(path);
  return id;
}

// Needs a material in every slot, since each is dereferenced. The fallback meets this because
// BuildFallbackSpecification fills them all.
AvatarMaterialV2Parameters::Materials copiesOf(const AvatarMaterialV2Parameters::Materials& materials) {
  AvatarMaterialV2Parameters::Materials copies{};
  for (std::size_t i = 0; i < copies.size(); ++i) copies[i] = CopyPBRMaterial(*materials[i]);
  return copies;
}

}  // namespace

void BuildFallbackSpecification() {
  AvatarMaterial* body = builtinMaterial("Builtins/Materials/material_fallback.mat.json");
  InitFallbackMaterialTextures();
  AvatarMaterial* voice = builtinMaterial("Builtins/Materials/voice.mat.json");
  // This material is found by id instead of by path, so the id in decimal serves as its name in
  // the log.
  AvatarMaterial* baseCone = materialFrom(ReadBuiltinAssetById(kBaseConeMaterialId), std::to_string(kBaseConeMaterialId));
  AvatarMaterial* firstPerson = builtinMaterial("Builtins/Materials/base_cone_first_person.mat.json");
  // One material object serves as body, hand and clothing at once. The parameters take a reference
  // per slot, so three are held on it.
  auto* v1 = new AvatarMaterialV1Parameters(
      {body, body, body, voice, baseCone, firstPerson},
      {builtinId("Builtins/Textures/clothing_fallback_fade.tex"), builtinId("Builtins/Textures/hand_fade.tex"),
       builtinId("Builtins/Textures/body_fallback_fade.tex")});

  AvatarMaterialV2Parameters::Materials pbs{};
  for (std::size_t i = 0; i < pbs.size(); ++i) pbs[i] = new AvatarPBRMaterial(FallbackPBSMaterials()[i]);
  auto* v2 = new AvatarMaterialV2Parameters(pbs);

  AvatarFaceParameters face{};
  ParseFaceParameters(face, nullptr);

  // The position in this table is the index into SpecificationAssetIds, so the order has to follow
  // SpecificationAsset. The nulls at positions 2 and 3 give id 0 without a log line.
  static const char* const paths[kSpecificationAssetCount] = {
      "Builtins/Meshes/body_fallback.mesh",
      "Builtins/Meshes/clothing_fallback.mesh",
      nullptr,
      nullptr,
      "Builtins/Meshes/eyewear_fallback.mesh",
      "Builtins/Meshes/l_hand_skeletal.mesh",
      "Builtins/Meshes/r_hand_skeletal.mesh",
      "Builtins/Textures/palmetController_albedo.tex",
      "Builtins/Textures/palmetController_pbr_channels.tex",
      "Builtins/Meshes/l_palmet_controller.mesh",
      "Builtins/Meshes/r_palmet_controller.mesh",
      "Builtins/Meshes/brisal_controller.mesh",
      "Builtins/Textures/brisal_main_texture.tex",
      "Builtins/Meshes/ostrel_controller.mesh",
      "Builtins/Textures/ostrel_albedo.tex",
      "Builtins/Meshes/base_cone.mesh",
      "Builtins/Meshes/base_cone_first_person.mesh",
      "Builtins/Meshes/r_carrow_controller.mesh",
      "Builtins/Meshes/l_carrow_controller.mesh",
      "Builtins/Textures/carrow_controller_bc.tex",
      "Builtins/Textures/carrow_controller_mro.tex",
      "Builtins/Textures/carrow_controller_nm.tex",
  };
  SpecificationAssetIds ids{};
  for (int i = 0; i < kSpecificationAssetCount; ++i) ids[i] = builtinId(paths[i]);

  AvatarSpecification::Flags flags;
  flags.levelOfDetail = 5;
  flags.combineMeshes = true;
  flags.lookAndFeelVersion = 1;
  flags.userHasSpecification = false;
  flags.use3DofArmModel = true;
  flags.expressive = true;
  flags.controllers = true;
  // Assigned last, so the holder does not show a half-built specification. The assignment also
  // drops the holder's reference to the previous one.
  fallback() = RefPtr<AvatarSpecification>(new AvatarSpecification(v1, v2, face, ids, flags));
}

// Valid only between a build and the matching release, because the held pointer is dereferenced as
// it is. The reference owns nothing, so it must not be kept across a rebuild or a release.
const AvatarSpecification& FallbackSpecification() { return *fallback().get(); }

void ReleaseFallbackSpecification() { fallback() = RefPtr<AvatarSpecification>(); }

AvatarSpecification* CreateDefaultSpecification(const SpecificationRequest& request) {
  const AvatarSpecification& base = FallbackSpecification();
  // The layered materials are the fallback's own objects, retained once more. The PBR materials on
  // the next line are new objects that belong to this specification.
  auto* v1 = new AvatarMaterialV1Parameters(base.v1().materials(), base.v1().fades());
  auto* v2 = new AvatarMaterialV2Parameters(copiesOf(base.v2().materials()));
  SpecificationAssetIds ids = base.ids();
  // The lookup does not go through builtinId, so a path the archive cannot resolve gives 0 here
  // without a log line.
  if (request.expressive) ids[kBodyMesh] = FindBuiltinAssetId("Builtins/Meshes/expressive_body.mesh");
  AvatarSpecification::Flags flags;
  flags.levelOfDetail = 5;
  flags.combineMeshes = request.combineMeshes;
  flags.lookAndFeelVersion = static_cast<std::uint32_t>(request.lookAndFeelVersion);
  flags.userHasSpecification = false;
  flags.use3DofArmModel = request.use3DofArmModel;
  flags.expressive = request.expressive;
  flags.controllers = request.controllers;
  return new AvatarSpecification(v1, v2, base.face(), ids, flags);
}

}  // namespace kyxavatar
