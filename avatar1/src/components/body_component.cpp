/*
 * Builds a spine from the head pose: neck, neck base, chest and body points hang from the head by
 * offsets measured in the neutral pose. setHeadPose and setBlendShapeWeights store input, update
 * turns it into joints and world matrices, and the position getters read those matrices. Part
 * meshes gather in onPartMeshLoaded, prepareCombine hands them out, and applyCombinedMesh can
 * replace the separate parts by one, which update poses from then on.
 */
#include "components/body_component.h"

#include <algorithm>
#include <cmath>

#include "components/pose_tools.h"
#include "core/log_message.h"
#include "messages/avatar_message.h"
#include "messages/avatar_specification.h"
#include "poses/builtin_poses.h"

namespace kyxavatar {
namespace {

constexpr std::int32_t kAbsentJointBase = 63;
constexpr float kLevelTilt = 1.1920929e-7f;

const AvatarSkinnedBindPose& neutralPose() { return poseOf(BuiltinPoseSlots().bodyNeutral); }

std::uint32_t neutralJointCount() { return std::min<std::uint32_t>(neutralPose().jointCount, AVATAR_MAX_JOINTS); }

// A parent that is not an earlier joint counts as a root.
bool hasParent(std::int32_t parent, std::uint32_t joint) {
  return parent >= 0 && static_cast<std::uint32_t>(parent) < joint;
}

// Keeps the turn about the vertical axis: x and z are dropped and the rest is scaled back to
// length 1. A half turn about x has y and w both 0, so the default quaternion is returned instead
// of dividing by 0.
Quaternion yawPart(Quaternion q) {
  const float l = std::sqrt(q.y * q.y + q.w * q.w);
  return l > 0 ? Quaternion{0, q.y / l, 0, q.w / l} : Quaternion{};
}

const AvatarMeshAsset* meshOf(const AssetLoadedMessage& message) {
  return static_cast<const AvatarMeshAsset*>(reinterpret_cast<const AvatarAsset*>(message.AssetLoadedRecord()->asset));
}

}  // namespace

// Parts are appended in slot order with the body first. prepareCombine and applyCombinedMesh
// depend on that, as they take the material kind from the front render part.
AvatarBodyComponent::AvatarBodyComponent(const AvatarSpecification& specification, AssetIdSet& referenced,
                                         AssetIdSet& waiting)
    : AvatarComponent("body") {
  bodyRecord_.transformOne = bodyRecord_.transformTwo = bodyRecord_.headTransform = kIdentityTransform;
  bodyRecord_.componentRecord = &record();
  const SpecificationAssetIds& ids = specification.ids();
  const AvatarSkinnedBindPose& neutral = neutralPose();
  static constexpr SpecificationAsset kMeshes[kBodyPartSlots] = {kBodyMesh, kClothingMesh, kEyewearMesh, kHairMesh,
                                                                 kBeardMesh};
  const std::uint32_t version = specification.flags().lookAndFeelVersion;
  for (int index = 0; index < kBodyPartSlots; ++index) {
    const std::uint64_t mesh = ids[kMeshes[index]];
    // Eyewear, hair and beard get a part only when they have a mesh; under versions 0 and 1 body
    // and clothing get one even with id 0.
    const bool headPart = index >= kEyewearSlot;
    if (headPart && mesh == 0) continue;
    const AvatarSkinnedBindPose& pose = headPart ? oneJointPose() : neutral;
    AvatarSkinnedMeshRenderPartInterface* part = nullptr;
    if (version == 0) {
      const auto& v1 = specification.v1();
      AvatarMaterialData material = materialData(
          v1.materials()[index == kBodySlot ? AvatarMaterialV1Parameters::kBody : AvatarMaterialV1Parameters::kClothing]);
      if (!headPart) {
        const std::uint64_t fade = v1.fades()[index == kBodySlot ? AvatarMaterialV1Parameters::kBodyFade
                                                                 : AvatarMaterialV1Parameters::kClothingFade];
        material.alphaMaskTextureID = fade;
        addId(referenced, fade);
      }
      part = appendRenderPart(std::make_unique<AvatarSkinnedMeshRenderPart>(material, 6, mesh, pose));
    } else if (version == 1) {
      static constexpr FallbackMaterialSlot kV2[kBodyPartSlots] = {kFallbackBody, kFallbackClothing, kFallbackEyewear,
                                                                   kFallbackHair, kFallbackBeard};
      const FallbackMaterialSlot slot =
          index == kBodySlot && specification.flags().expressive ? kFallbackExpressiveBody : kV2[index];
      const AvatarPBSMaterialData material = pbsMaterialData(specification.v2().materials()[slot]);
      part = appendRenderPart(std::make_unique<AvatarSkinnedMeshPhysicallyBasedRenderPart>(material, 6, mesh, pose));
    }
    slots_[static_cast<std::size_t>(index)] = part;
  }
  for (int index = 0; index < kBodyPartSlots; ++index) {
    const std::uint64_t mesh = ids[kMeshes[index]];
    if (index >= kEyewearSlot && mesh == 0) continue;
    partMeshIds_[static_cast<std::size_t>(index)] = mesh;
    addId(waiting, mesh);
    // An id shared by two slots counts once. A 0 is kept out, or the wait would last until a
    // message with id 0 came.
    if (mesh != 0) pending_.insert(mesh);
  }

  const std::uint32_t joints = neutralJointCount();
  // Parents come before their children, so a parent's world matrix is ready when its child needs
  // it. The order is local times parent here and in updateWorldMatrices.
  for (std::uint32_t i = 0; i < joints; ++i) {
    const Matrix4 local = matrixOf(neutral.jointTransform[i]);
    const std::int32_t parent = neutral.jointParents[i];
    const Matrix4 w = hasParent(parent, i) ? multiply(local, neutralWorld_[static_cast<std::size_t>(parent)]) : local;
    world_.push_back(w);
    neutralWorld_.push_back(w);
    inverseNeutralWorld_.push_back(inverse(w));
    const char* name = neutral.jointNames[i] != nullptr ? neutral.jointNames[i] : "";
    const auto index = static_cast<std::int32_t>(i);
    const std::string_view n(name);
    if (n == "head_JNT") head_ = index;
    if (n == "neck_JNT") neck_ = index;
    if (n == "neckBase_JNT") neckBase_ = index;
    if (n == "chest_JNT") chest_ = index;
    if (n == "body_JNT") body_ = index;
  }
  auto t = [&](std::int32_t joint) {
    return joint >= 0 ? translationOf(neutralWorld_[static_cast<std::size_t>(joint)]) : Vector3{};
  };
  // The head pose is taken to stand 0.0125 below the head joint and 0.05 towards lower z. Each
  // offset leads from one point of the chain to the next, so adding all four to this point gives
  // back the neutral body joint.
  const Vector3 headPoint = t(head_) - Vector3{0, 0.0125f, 0.05f};
  offsets_ = {t(neck_) - headPoint, t(neckBase_) - t(neck_), t(chest_) - t(neckBase_), t(body_) - t(chest_)};

  // A part's joint base is the sum of the joint counts before it. Clothing shares the body's
  // joints, so it gets 0 and adds nothing: a body of 20 joints, no eyewear, and hair and beard of
  // 1 each give 0, 0, 63, 20 and 21.
  std::int32_t sum = 0;
  for (int index = 0; index < kBodyPartSlots; ++index) {
    AvatarSkinnedMeshRenderPartInterface* part = slots_[static_cast<std::size_t>(index)];
    if (index == kClothingSlot) {
      jointBases_[1] = 0;
      continue;
    }
    jointBases_[static_cast<std::size_t>(index)] = part != nullptr ? sum : kAbsentJointBase;
    if (part != nullptr) sum += static_cast<std::int32_t>(part->skinnedPose().jointCount);
  }
}

AvatarBodyComponent::~AvatarBodyComponent() = default;

void AvatarBodyComponent::setHeadPose(const QuantizedTransform& head) { bodyRecord_.headTransform = dequantizeTransform(head); }

void AvatarBodyComponent::setBlendShapeWeights(const QuantizedWeights& weights) {
  blendShapes_ = dequantizeWeights(weights);
}

Matrix4 AvatarBodyComponent::world(std::int32_t joint) const {
  // A joint that was not found has index -1 and answers identity instead of reading out of range.
  if (joint < 0 || static_cast<std::size_t>(joint) >= world_.size()) return kIdentityMatrix;
  return world_[static_cast<std::size_t>(joint)];
}

// After the combine the body joint is identity and the part's own transform carries the body's
// place and slow yaw, so world_ lacks them. Separate parts have them in the body joint already.
Matrix4 AvatarBodyComponent::withCombinedTransform(const Matrix4& m) const {
  const AvatarSkinnedMeshRenderPartInterface* combined = slots_[kCombinedSlot];
  return combined != nullptr ? multiply(m, matrixOf(combined->ownTransform())) : m;
}

Matrix4 AvatarBodyComponent::torsoReferenceMatrix() const { return withCombinedTransform(world(neckBase_)); }

Vector3 AvatarBodyComponent::chestPosition() const {
  return translationOf(withCombinedTransform(world(chest_)));
}

Matrix4 AvatarBodyComponent::headMatrix() const { return withCombinedTransform(headSkinning_); }

void AvatarBodyComponent::update(bool bodyPoseNew, float deltaTime, bool rotated, bool weightsNew) {
  if (!bodyPoseNew) {
    // After an update without a pose, the next one takes its heading at once instead of turning
    // slowly from a stale yaw.
    reset_ = true;
    return;
  }
  const Vector3 p = positionOf(bodyRecord_.headTransform);
  const Quaternion q = orientationOf(bodyRecord_.headTransform);
  const Vector3 neck = p + (rotated ? rotate(offsets_[0], q) : offsets_[0]);
  const Vector3 up = rotate({0, 1, 0}, q);
  // Rounding can push up.y just past 1, where acos gives NaN, hence the clamp.
  const float tilt = std::acos(std::clamp(up.y, -1.0f, 1.0f));
  Quaternion n = q;
  // The neck leans half as far as the head: the axis is the horizontal one that tilts vertical
  // onto the head's up, and turning back by half the angle makes a 40 degree nod a 20 degree lean.
  // A level head skips this, since the axis would have no length to normalise.
  if (!(tilt < kLevelTilt)) {
    const Quaternion untilt = axisAngle(normalized(Vector3{up.z, 0, -up.x}), -tilt / 2);
    n = quaternionOf(multiply(matrixOf(q), matrixOf(untilt)));
  }
  const Vector3 neckBase = neck + (rotated ? rotate(offsets_[1], n) : offsets_[1]);
  const Quaternion heading = yawPart(n);
  const Vector3 chest = neckBase + offsets_[2];
  // The share of the remaining turn taken per update is 8 times the step here and 4 times for
  // slowYaw_: 0.1 and 0.05 at 0.0125 s. A step of 0.2 s would give 1.6 here, and the clamp stops
  // it at the heading.
  fastYaw_ = reset_ ? heading : slerp(fastYaw_, heading, std::clamp(8 * deltaTime, 0.0f, 1.0f));
  const Vector3 body = chest + rotate(offsets_[3], fastYaw_);
  slowYaw_ = reset_ ? heading : slerp(slowYaw_, heading, std::clamp(4 * deltaTime, 0.0f, 1.0f));

  AvatarSkinnedMeshRenderPartInterface* target = slots_[kCombinedSlot] != nullptr ? slots_[kCombinedSlot] : slots_[kBodySlot];
  if (target != nullptr) {
    AvatarSkinnedBindPose pose = target->skinnedPose();
    poseJoints(pose, chest, body, n, q);
    target->applyPose(pose);
    if (weightsNew) {
      target->setBlendShapeWeights(blendShapes_.count, blendShapes_.weights);
      if (target != slots_[kCombinedSlot] && slots_[kBeardSlot] != nullptr)
        slots_[kBeardSlot]->setBlendShapeWeights(blendShapes_.count, blendShapes_.weights);
    }
    // Clothing takes over the four spine joints by index and keeps its others. The count check
    // matters for a part made by swap, which starts with oneJointPose instead of the neutral
    // skeleton.
    if (slots_[kCombinedSlot] == nullptr && slots_[kClothingSlot] != nullptr) {
      AvatarSkinnedBindPose clothing = slots_[kClothingSlot]->skinnedPose();
      for (std::int32_t joint : {body_, chest_, neckBase_, neck_})
        if (joint >= 0 && static_cast<std::uint32_t>(joint) < clothing.jointCount)
          clothing.jointTransform[joint] = pose.jointTransform[joint];
      slots_[kClothingSlot]->applyPose(clothing);
    }
    // Has to come first, as attachHeadParts reads the head's world matrix.
    updateWorldMatrices(pose);
    attachHeadParts();
  }
  reset_ = false;
}

// Turns world points and rotations into joints relative to their parents, in the chain body,
// chest, neck base, neck. The two neck joints get a rotation only and keep the positions the pose
// came with.
void AvatarBodyComponent::poseJoints(AvatarSkinnedBindPose& pose, Vector3 chest, Vector3 body,
                                     Quaternion neck, Quaternion head) {
  auto joint = [&](std::int32_t index) -> AvatarTransform* {
    return index >= 0 && index < AVATAR_MAX_JOINTS ? &pose.jointTransform[index] : nullptr;
  };
  const Quaternion slowInverse = inverse(slowYaw_);
  // With a slow yaw of 30 degrees and a fast yaw of 50, the chest joint gets 20, so that its world
  // rotation is the fast yaw again.
  if (AvatarTransform* t = joint(chest_)) {
    *t = makeTransform(rotate(chest - body, slowInverse), multiplyQuaternions(slowInverse, fastYaw_));
  }
  // World times the inverse of the parent's world leaves the local rotation. For a head nodding 40
  // degrees straight ahead, the neck base takes 20 and the neck joint the other 20.
  if (AvatarTransform* t = joint(neckBase_))
    setOrientation(*t, quaternionOf(multiply(matrixOf(neck), inverse(matrixOf(fastYaw_)))));
  if (AvatarTransform* t = joint(neck_))
    setOrientation(*t, quaternionOf(multiply(matrixOf(head), inverse(matrixOf(neck)))));
  AvatarTransform* bodyJoint = joint(body_);
  // The own transform carries the body's place, so the joint must be identity or the body would be
  // moved twice.
  if (AvatarSkinnedMeshRenderPartInterface* combined = slots_[kCombinedSlot]) {
    if (bodyJoint != nullptr) *bodyJoint = kIdentityTransform;
    combined->ownTransform() = makeTransform(body, slowYaw_);
  } else if (bodyJoint != nullptr) {
    *bodyJoint = makeTransform(body, slowYaw_);
  }
}

// Goes by the size of world_, the neutral joint count; joints beyond it, as a combined pose may
// have, get no matrix.
void AvatarBodyComponent::updateWorldMatrices(const AvatarSkinnedBindPose& pose) {
  for (std::uint32_t i = 0; i < world_.size(); ++i) {
    const Matrix4 local = matrixOf(pose.jointTransform[i]);
    const std::int32_t parent = pose.jointParents[i];
    world_[i] = hasParent(parent, i) ? multiply(local, world_[static_cast<std::size_t>(parent)]) : local;
  }
}

void AvatarBodyComponent::attachHeadParts() {
  if (head_ < 0) return;
  const auto h = static_cast<std::size_t>(head_);
  // The inverse neutral matrix times the current one is the head's movement away from the neutral
  // pose, identity while it stands there. Head parts take it as their joint transform.
  headSkinning_ = multiply(inverseNeutralWorld_[h], world_[h]);
  const AvatarTransform attached = matrixToTransform(headSkinning_);
  for (int index : {kEyewearSlot, kHairSlot, kBeardSlot}) {
    if (AvatarSkinnedMeshRenderPartInterface* combined = slots_[kCombinedSlot]) {
      combined->setJointTransform(attached, static_cast<std::uint32_t>(jointBases_[static_cast<std::size_t>(index)]));
    } else if (AvatarSkinnedMeshRenderPartInterface* part = slots_[static_cast<std::size_t>(index)]) {
      part->setJointTransform(attached, 0);
    }
  }
}

bool AvatarBodyComponent::onPartMeshLoaded(std::unique_ptr<AssetLoadedMessage> message) {
  // Read before the message can be moved into a slot. The first slot with this id takes it, and
  // the loop has to stop there because the pointer is empty afterwards.
  const std::uint64_t id = message->AssetLoadedRecord()->assetID;
  for (std::size_t index = 0; index < partMeshIds_.size(); ++index)
    if (partMeshIds_[index] == id) {
      partMessages_[index] = std::move(message);
      break;
    }
  pending_.erase(id);
  return pending_.empty();
}

std::optional<CombineInput> AvatarBodyComponent::prepareCombine() {
  CombineInput input;
  const std::vector<AvatarRenderPart*>& parts = renderParts();
  const std::uint32_t firstType = parts.empty() ? ~0u : parts.front()->type();
  input.mode = firstType == AvatarRenderPartType_SkinnedMeshRender        ? CombineMode::kClassic
               : firstType == AvatarRenderPartType_SkinnedMeshRenderPBS_V2 ? CombineMode::kPBSV2
                                                                           : CombineMode::kPlain;
  for (int index = 0; index < kBodyPartSlots; ++index) {
    const std::unique_ptr<AssetLoadedMessage>& message = partMessages_[static_cast<std::size_t>(index)];
    if (message == nullptr) continue;
    CombinePart part;
    part.slot = index;
    part.mesh = RefPtr<AvatarMeshAsset>(const_cast<AvatarMeshAsset*>(meshOf(*message)));
    // Materials come from the live render records, so a swap made while the meshes were loading
    // counts.
    if (AvatarRenderPart* render = slots_[static_cast<std::size_t>(index)]) {
      if (const AvatarSkinnedMeshRender* classic = render->skinnedMeshRecord()) part.material = classic->materialState;
      if (const AvatarSkinnedMeshRenderPBSV2* pbs = render->skinnedMeshPBSV2Record()) part.pbsMaterial = pbs->materialState;
    }
    input.parts.push_back(std::move(part));
  }
  const std::uint64_t joints = combinedJointCount(input), vertices = combinedVertexCount(input);
  // The messages stay in partMessages_ here, because applyCombinedMesh takes the ids and level of
  // detail from them.
  if (joints <= kMaxCombinedJoints && vertices <= kMaxCombinedVertices) return input;
  LogMessage(kLogWarning, kUnitBodyComponent,
             "Combined Meshes: %llu vertices and %llu joints exceed the limits of %llu and %u; the parts stay separate",
             static_cast<unsigned long long>(vertices), static_cast<unsigned long long>(joints),
             static_cast<unsigned long long>(kMaxCombinedVertices), kMaxCombinedJoints);
  for (std::unique_ptr<AssetLoadedMessage>& message : partMessages_) {
    if (message == nullptr) continue;
    const AvatarAssetLoaded& loaded = *message->AssetLoadedRecord();
    PushAssetLoadedMessage(loaded.assetID, loaded.levelOfDetail, reinterpret_cast<AvatarAsset*>(loaded.asset));
    message.reset();
  }
  return std::nullopt;
}

// Takes ownership of the build, which must not be null. When the front part is of neither skinned
// kind, the parts stay and only the mesh is announced.
void AvatarBodyComponent::applyCombinedMesh(CombinedMeshBuild* build, ::Avatar* avatar) {
  std::uint64_t combinedId = 0;
  std::int32_t levelOfDetail = 5;
  std::vector<std::uint64_t> ids;
  for (std::unique_ptr<AssetLoadedMessage>& message : partMessages_) {
    if (message == nullptr) continue;
    const AvatarAssetLoaded& loaded = *message->AssetLoadedRecord();
    // The combined id is the sum of the part ids, wrapping on overflow: 100, 200 and 300 give 600.
    // The level of detail is the last part's, or 5 without messages.
    combinedId += loaded.assetID;
    ids.push_back(loaded.assetID);
    levelOfDetail = loaded.levelOfDetail;
    message.reset();
  }
  alphaMaskTextureId_ = build->alphaMaskTextureId;
  alphaMaskScaleOffset_ = build->alphaMaskScaleOffset;
  partMaterials_ = build->partMaterials;
  // Kept in a member because pose stores bare pointers into these strings, and the build is
  // deleted below.
  combinedJointNames_ = build->mesh.jointNames;
  AvatarSkinnedBindPose pose = build->mesh.bindPose;
  for (std::uint32_t j = 0; j < AVATAR_MAX_JOINTS; ++j)
    pose.jointNames[j] = j < combinedJointNames_.size() ? combinedJointNames_[j].c_str() : nullptr;

  AvatarRenderPart* first = renderParts().empty() ? nullptr : renderParts().front();
  const std::uint32_t firstType = first != nullptr ? first->type() : ~0u;
  if (firstType == AvatarRenderPartType_SkinnedMeshRender) {
    // Copied, because the emptySlot calls below destroy the part that first points to.
    const AvatarMaterialData material = first->skinnedMeshRecord()->materialState;
    for (int index = 0; index < kBodyPartSlots; ++index) emptySlot(index);
    slots_[kCombinedSlot] = appendRenderPart(std::make_unique<AvatarSkinnedMeshRenderPart>(material, 6, combinedId, pose));
  } else if (firstType == AvatarRenderPartType_SkinnedMeshRenderPBS_V2) {
    const AvatarPBSMaterialData material = first->skinnedMeshPBSV2Record()->materialState;
    for (int index = 0; index < kBodyPartSlots; ++index) emptySlot(index);
    auto* combined =
        appendRenderPart(std::make_unique<AvatarSkinnedMeshPhysicallyBasedRenderPart>(material, 6, combinedId, pose));
    // The body's material went in through the constructor; those of the other four slots follow in
    // slot order, even for a slot without a part.
    for (int index = 1; index < kBodyPartSlots; ++index) combined->appendMaterial(partMaterials_[static_cast<std::size_t>(index)]);
    slots_[kCombinedSlot] = combined;
  }
  build->mesh.sourceMeshIds = std::move(ids);
  auto* asset = new AvatarCombinedMeshAsset(std::move(build->mesh), avatar);
  delete build;
  PushAssetLoadedMessage(combinedId, levelOfDetail, asset);
}

// Clears the slot so that no pointer to the deleted part remains. jointBases_ is left alone, as
// attachHeadParts needs it after the combine has emptied the slots.
void AvatarBodyComponent::emptySlot(int index) {
  AvatarSkinnedMeshRenderPartInterface*& part = slots_[static_cast<std::size_t>(index)];
  if (part == nullptr) return;
  destroyRenderPart(part);
  part = nullptr;
}

void AvatarBodyComponent::setActive(bool on) {
  for (AvatarSkinnedMeshRenderPartInterface* part : slots_)
    if (part != nullptr) part->setActive(on);
}

// Fills an empty slot with a new part; an occupied one changes in place, keeping its pose and
// address. A part of another kind is left as it is, which also makes the static_cast valid. The
// combined slot is out of range.
template <class Part, class Material>
void AvatarBodyComponent::swap(std::int32_t index, std::uint64_t meshId, const Material& material) {
  if (index < 0 || index >= kBodyPartSlots) return;
  AvatarSkinnedMeshRenderPartInterface*& slot = slots_[static_cast<std::size_t>(index)];
  if (slot == nullptr) {
    slot = appendRenderPart(std::make_unique<Part>(material, 6, meshId, oneJointPose()));
    return;
  }
  if (slot->type() != Part::kPartType) return;
  auto& record = static_cast<Part*>(slot)->record();
  record.materialState = material;
  record.meshAssetID = meshId;
}

void AvatarBodyComponent::swapRenderPart(std::int32_t index, std::uint64_t meshId, const AvatarMaterialData& material) {
  swap<AvatarSkinnedMeshRenderPart>(index, meshId, material);
}

void AvatarBodyComponent::swapRenderPartV2(std::int32_t index, std::uint64_t meshId,
                                           const AvatarPBSMaterialData& material) {
  swap<AvatarSkinnedMeshPhysicallyBasedRenderPart>(index, meshId, material);
}

void AvatarBodyComponent::setMaterialV2(std::uint32_t index, const AvatarPBSMaterialData& material) {
  // Unlike swap, this accepts the combined slot as well.
  if (index > kCombinedSlot) return;
  if (AvatarSkinnedMeshRenderPartInterface* part = slots_[index]) part->setMaterialV2(material);
}

void AvatarBodyComponent::removeRenderPart(std::uint32_t index) {
  if (index < kBodyPartSlots) emptySlot(static_cast<int>(index));
}

void AvatarBodyComponent::setMaterials(const AvatarMaterialData& first, const AvatarMaterialData& other) {
  for (int index = 0; index < kBodyPartSlots; ++index)
    if (AvatarSkinnedMeshRenderPartInterface* part = slots_[static_cast<std::size_t>(index)])
      part->setMaterial(index == kBodySlot ? first : other);
}

// Without the null check, a null part would match the first empty slot.
std::uint32_t AvatarBodyComponent::bodyPartType(const AvatarRenderPart* part) const {
  for (int index = 0; index < kBodyPartSlots; ++index)
    if (part != nullptr && slots_[static_cast<std::size_t>(index)] == part) return static_cast<std::uint32_t>(index);
  return AvatarBodyPartType_Count;
}

}  // namespace kyxavatar
