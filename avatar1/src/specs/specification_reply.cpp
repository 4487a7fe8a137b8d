/*
 * Turns a JSON reply into a specification by laying the parts it names over the fallback's values.
 * ReadSpecificationReply checks the text and returns a default specification when it is unusable.
 * Otherwise ParseAvatarSpecification copies the fallback's values into a Parts, lets a PartReader
 * overwrite them from "avatar" or "avatar_v2", and builds the result from what is then there. The
 * fallback specification must exist before either function is called. Materials travel as raw
 * pointers, so the Parts has to live until the new specification has retained them.
 */
#include "specs/specification_reply.h"

#include <jansson.h>

#include <memory>
#include <vector>

#include "archive/file_keys.h"
#include "assets/avatar_asset.h"
#include "core/log_message.h"
#include "materials/face_parameters.h"
#include "materials/graph_material.h"
#include "records/asset_reference.h"
#include "specs/fallback_specification.h"
#include "specs/specification_request.h"
#include "web/level_of_detail.h"

namespace kyxavatar {
namespace {

using V1 = AvatarMaterialV1Parameters;

// What a reply may change, starting from the fallback's values.
struct Parts {
  SpecificationAssetIds ids;
  // Raw pointers that take no reference. They start as the fallback's materials, and those a reply
  // replaces are kept alive by the vector below.
  V1::Materials v1;
  V1::Fades fades;
  AvatarMaterialV2Parameters::Materials v2;
  AvatarFaceParameters face;
  // Every material read, held until the specification holds what it kept.
  std::vector<RefPtr<AvatarAsset>> read;
};

// Callers need not check for missing parts: part gives null for them, and Jansson's
// json_object_get and json_is_object accept null in turn.
class PartReader {
 public:
  PartReader(const json_t* data, std::int32_t levelOfDetail, std::vector<RefPtr<AvatarAsset>>& read)
      : data_(data), levelOfDetail_(levelOfDetail), read_(read) {}

  const json_t* part(const char* name) const {
    const json_t* value = json_object_get(data_, name);
    return json_is_object(value) ? value : nullptr;
  }
  // Mesh keys depend on the level of detail, whereas fade uses the same file keys at every level.
  std::uint64_t mesh(const char* name, std::uint64_t start) const {
    const LevelOfDetailKeys& keys = KeysForLevelOfDetail(levelOfDetail_);
    return ReadAssetReference(part(name), "mesh", keys.meshFileIdKey, keys.meshFileUriKey, levelOfDetail_, start);
  }
  std::uint64_t fade(const char* name, std::uint64_t start) const {
    return ReadAssetReference(part(name), "fade_texture", GetFileIdKey(), GetFileUriKey(), levelOfDetail_, start);
  }
  AvatarMaterial* layered(const char* name, AvatarMaterial* start) const {
    return held(ParseGraphMaterial(material(name), levelOfDetail_), start);
  }
  AvatarPBRMaterial* pbs(const char* name, AvatarPBRMaterial* start) const {
    return held(ParsePBSMaterial(material(name), levelOfDetail_), start);
  }

 private:
  // Puts a newly parsed material under a reference before handing out its raw pointer, or returns
  // start when parsing gave none. A material that a later part replaces is then released with the
  // Parts instead of being lost.
  template <class Material>
  Material* held(Material* read, Material* start) const {
    if (read == nullptr) return start;
    read_.emplace_back(read);
    return read;
  }
  const json_t* material(const char* name) const {
    const json_t* value = json_object_get(part(name), "material");
    return json_is_object(value) ? value : nullptr;
  }

  const json_t* data_;
  std::int32_t levelOfDetail_;
  // Refers to the caller's vector, so the materials stay held after the reader is gone, and the
  // reader must not outlive the Parts it fills.
  std::vector<RefPtr<AvatarAsset>>& read_;
};

// Both hands share one layered material and one fade, taken from "left_hand"; "right_hand"
// supplies just a mesh.
void readVersionZero(const PartReader& avatar, Parts& p) {
  p.ids[kBodyMesh] = avatar.mesh("body", p.ids[kBodyMesh]);
  p.fades[V1::kBodyFade] = avatar.fade("body", p.fades[V1::kBodyFade]);
  p.v1[V1::kBody] = avatar.layered("body", p.v1[V1::kBody]);
  // Hair and beard start from 0 instead of the fallback's ids, as readVersionOne does for its
  // plain parts too.
  p.ids[kHairMesh] = avatar.mesh("hair", 0);
  p.ids[kEyewearMesh] = avatar.mesh("eyewear", p.ids[kEyewearMesh]);
  p.ids[kBeardMesh] = avatar.mesh("beard", 0);
  p.ids[kLeftHandMesh] = avatar.mesh("left_hand", p.ids[kLeftHandMesh]);
  p.fades[V1::kHandFade] = avatar.fade("left_hand", p.fades[V1::kHandFade]);
  p.v1[V1::kHand] = avatar.layered("left_hand", p.v1[V1::kHand]);
  p.ids[kRightHandMesh] = avatar.mesh("right_hand", p.ids[kRightHandMesh]);
  p.ids[kClothingMesh] = avatar.mesh("clothing", p.ids[kClothingMesh]);
  p.fades[V1::kClothingFade] = avatar.fade("clothing", p.fades[V1::kClothingFade]);
  p.v1[V1::kClothing] = avatar.layered("clothing", p.v1[V1::kClothing]);
}

// The plain parts are read first because the expressive body and beard take their results as start
// values. If "body" gave mesh 10 and the reply has no "expressive_body", 10 is the start value
// that remains.
void readVersionOne(const PartReader& avatar, bool expressive, Parts& p) {
  const struct {
    const char* name;
    SpecificationAsset mesh;
    FallbackMaterialSlot material;
  } parts[] = {{"body", kBodyMesh, kFallbackBody},           {"hair", kHairMesh, kFallbackHair},
               {"eyewear", kEyewearMesh, kFallbackEyewear},  {"beard", kBeardMesh, kFallbackBeard},
               {"clothing", kClothingMesh, kFallbackClothing}, {"left_hand", kLeftHandMesh, kFallbackLeftHand},
               {"right_hand", kRightHandMesh, kFallbackRightHand}};
  for (const auto& part : parts) {
    const bool noFallbackMesh = part.mesh == kHairMesh || part.mesh == kBeardMesh;
    p.ids[part.mesh] = avatar.mesh(part.name, noFallbackMesh ? 0 : p.ids[part.mesh]);
    p.v2[part.material] = avatar.pbs(part.name, p.v2[part.material]);
  }
  if (!expressive) return;
  p.ids[kBodyMesh] = avatar.mesh("expressive_body", p.ids[kBodyMesh]);
  // The expressive body has a material slot of its own, so the plain body material stays in place.
  // The expressive beard and eyewear use the plain parts' slots and replace what was read there.
  p.v2[kFallbackExpressiveBody] = avatar.pbs("expressive_body", p.v2[kFallbackExpressiveBody]);
  p.ids[kBeardMesh] = avatar.mesh("expressive_beard", p.ids[kBeardMesh]);
  p.v2[kFallbackBeard] = avatar.pbs("expressive_beard", p.v2[kFallbackBeard]);
  // The mesh starts from 0, so the id read from "eyewear" is not carried over, while the material
  // on the next line does start from the plain one.
  p.ids[kEyewearMesh] = avatar.mesh("expressive_eyewear", 0);
  p.v2[kFallbackEyewear] = avatar.pbs("expressive_eyewear", p.v2[kFallbackEyewear]);
  ParseFaceParameters(p.face, avatar.part("face_parameters"));
}

}  // namespace

AvatarSpecification* ParseAvatarSpecification(const json_t* root, const SpecificationRequest& request) {
  const AvatarSpecification& base = FallbackSpecification();
  const auto levelOfDetail = static_cast<std::int32_t>(request.levelOfDetail);
  Parts p{base.ids(), base.v1().materials(), base.v1().fades(), base.v2().materials(), base.face(), {}};

  const json_t* avatar = json_object_get(root, "avatar");
  const json_t* avatarV2 = json_object_get(root, "avatar_v2");
  AvatarSpecification::Flags flags;
  // Either key counts, even one that this request does not go on to read.
  flags.userHasSpecification = avatar != nullptr || avatarV2 != nullptr;
  flags.lookAndFeelVersion = static_cast<std::uint32_t>(request.lookAndFeelVersion);
  // Version 1 turns to the "avatar" data only if the request allows it and "avatar_v2" is absent.
  // Take a reply with just "avatar": with a fallback version of 0 it is read and the reported
  // version becomes 0, but with -1 nothing is read and the fallback's values stand under version
  // 1.
  const bool readAvatar = request.lookAndFeelVersion == 0 || (request.lookAndFeelVersion == 1 &&
                                                              request.fallbackLookAndFeelVersion == 0 &&
                                                              avatar != nullptr && avatarV2 == nullptr);
  if (readAvatar) {
    flags.lookAndFeelVersion = 0;
    if (json_is_object(avatar)) readVersionZero(PartReader(avatar, levelOfDetail, p.read), p);
  }
  // At most one of the two readers runs, since for version 1 readAvatar is true only when avatarV2
  // is null.
  if (request.lookAndFeelVersion == 1 && json_is_object(avatarV2))
    readVersionOne(PartReader(avatarV2, levelOfDetail, p.read), request.expressive, p);

  // The voice and both base cone materials come from the fallback; a reply can change the body,
  // hand and clothing materials only.
  const V1::Materials& fallbackV1 = base.v1().materials();
  auto* v1 = new V1({p.v1[V1::kBody], p.v1[V1::kHand], p.v1[V1::kClothing], fallbackV1[V1::kVoice],
                     fallbackV1[V1::kBaseCone], fallbackV1[V1::kFirstPersonBaseCone]},
                    p.fades);
  // Once v1 and v2 exist they hold references of their own, so p may drop the materials it read
  // when the function returns.
  auto* v2 = new AvatarMaterialV2Parameters(p.v2);
  flags.levelOfDetail = request.levelOfDetail;
  flags.combineMeshes = request.combineMeshes;
  flags.use3DofArmModel = request.use3DofArmModel;
  flags.expressive = request.expressive;
  flags.controllers = request.controllers;
  return new AvatarSpecification(v1, v2, p.face, p.ids, flags);
}

AvatarSpecification* ReadSpecificationReply(std::string_view text, const SpecificationRequest& request) {
  // Made up front so that each failure path can hand it over with release(). On success the
  // unique_ptr deletes it unused.
  std::unique_ptr<AvatarSpecification> fallback(CreateDefaultSpecification(request));
  json_error_t error;
  std::unique_ptr<json_t, decltype(&json_decref)> root(json_loadb(text.data(), text.size(), 0, &error),
                                                       &json_decref);
  const auto user = static_cast<unsigned long long>(request.userId);
  // Catches text that does not parse, which leaves root null, and also a top-level array, which
  // Jansson parses without complaint.
  if (!json_is_object(root.get())) {
    LogMessage(kLogError, kUnitHttpRequestHelpers, "JSON Error Requesting Spec for user %llu", user);
    return fallback.release();
  }
  // The presence of "error" alone decides for the default specification. Its message is logged
  // only if it is a string, as json_string_value gives null for anything else.
  if (const json_t* failure = json_object_get(root.get(), "error")) {
    const char* message = json_string_value(json_object_get(failure, "message"));
    if (message != nullptr)
      LogMessage(kLogError, kUnitHttpRequestHelpers, "Error Requesting Spec for user %llu: %s", user, message);
    return fallback.release();
  }
  return ParseAvatarSpecification(root.get(), request);
}

}  // namespace kyxavatar
