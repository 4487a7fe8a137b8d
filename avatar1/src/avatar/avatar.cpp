/*
 * Builds an avatar's components from its specification and capability bits, then feeds them once a
 * frame. The update methods and packet playback only store quantised inputs and mark them in
 * updateBits; finalizePose is what passes them on, records them and clears the marks. Part meshes
 * take a separate path: onAssetLoaded gives them to the body, a worker task combines them, and the
 * result comes back through applyCombinedMesh. The typed component pointers are plain views into
 * components_, which owns the objects.
 */
#include "avatar/avatar.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "assets/avatar_asset.h"
#include "avatar/combine_mesh_task.h"
#include "components/base_component.h"
#include "components/body_component.h"
#include "components/controller_component.h"
#include "components/hand_component.h"
#include "components/voice_component.h"
#include "core/log_message.h"
#include "materials/material_texture_ids.h"
#include "messages/avatar_message.h"
#include "messages/avatar_specification.h"
#include "packets/pose_packet.h"
#include "tasks/task_thread.h"

namespace kyxavatar {
namespace {

// Tokens count up from 1 and are not reused, so an old token cannot match a later avatar that
// happens to get the same address. The counter has no lock and relies on avatars being made on one
// thread.
std::uint64_t nextToken() {
  static std::uint64_t counter = 0;
  return ++counter;
}

void collectMaterialTextures(const AvatarSpecification& specification, AssetIdSet& referenced) {
  if (specification.flags().lookAndFeelVersion == 0) {
    const auto& materials = specification.v1().materials();
    for (int slot : {AvatarMaterialV1Parameters::kBody, AvatarMaterialV1Parameters::kHand,
                     AvatarMaterialV1Parameters::kClothing})
      CollectMaterialTextureIds(materialData(materials[static_cast<std::size_t>(slot)]), referenced);
  } else {
    specification.v2().CollectReferencedTextures(referenced);
  }
  // Id 0 is dropped here, before the components add their own ids to the same set.
  referenced.erase(0);
}

}  // namespace

// The returned pointer stays valid when components_ grows, because the vector moves the
// unique_ptrs and not the components.
template <class Component, class... Args>
Component* Avatar::add(Args&&... args) {
  auto component = std::make_unique<Component>(std::forward<Args>(args)...);
  Component* raw = component.get();
  components_.push_back(std::move(component));
  return raw;
}

Avatar::Avatar(const AvatarSpecification& specification, std::uint32_t capabilities)
    : specification_(const_cast<AvatarSpecification*>(&specification)),
      capabilities_(capabilities),
      token_(nextToken()),
      face_(std::make_unique<ExpressiveFace>()) {
  AssetIdSet referenced, waiting;
  collectMaterialTextures(specification, referenced);
  const AvatarSpecification::Flags& flags = specification.flags();
  if (capabilities & AvatarCapability_Body) {
    // The body has to come first, since the voice component takes a reference to it. An avatar
    // with the voice bit but no body bit therefore gets no voice component.
    body_ = add<AvatarBodyComponent>(specification, referenced, waiting);
    if (flags.lookAndFeelVersion == 0 && (capabilities & AvatarCapability_Voice))
      voice_ = add<AvatarVoiceComponent>(specification, *body_, 0u, 0u, referenced);
  }
  if (capabilities & AvatarCapability_Hands) {
    if (flags.controllers) {
      leftController_ = add<AvatarControllerComponent>(specification, kSideLeft, referenced);
      rightController_ = add<AvatarControllerComponent>(specification, kSideRight, referenced);
    }
    leftHand_ = add<AvatarHandComponent>(specification, kSideLeft, referenced);
    rightHand_ = add<AvatarHandComponent>(specification, kSideRight, referenced);
  }
  if (capabilities & AvatarCapability_Base) base_ = add<AvatarBaseComponent>(specification, referenced);
  referenced_.assign(referenced.begin(), referenced.end());
  // onAssetLoaded runs a binary search over waiting_, so this list must be in ascending order,
  // which it takes from the set's iteration order.
  waiting_.assign(waiting.begin(), waiting.end());
  LogMessage(kLogInfo, kUnitAvatarObject, "Avatar Waiting on Body Mesh Assets");
  for (std::uint64_t id : waiting_)
    LogMessage(kLogInfo, kUnitAvatarObject, "----------%llu", static_cast<unsigned long long>(id));
}

// Components go before the face, and the specification, a member, outlives both. A recording that
// was begun but not ended is still owned here and is freed; after endRecording the pointer is null
// and the delete does nothing.
Avatar::~Avatar() {
  components_.clear();
  face_.reset();
  delete recorder_;
}

void Avatar::updateBody(const AvatarTransform& head) {
  inputs_.updateBits |= kUpdateHeadPose;
  inputs_.head = quantizeTransform(head);
}

// In the arm model case the caller's own left and right positions are overwritten, which is why
// they are not const. An inactive hand skips the update but still receives its arm's last computed
// position.
void Avatar::updateHands(HandInput& left, HandInput& right, std::uint32_t controllerType) {
  const bool threeDof = controllerType == AvatarControllerType_Brisal || controllerType == AvatarControllerType_Ostrel;
  if (threeDof && specification().flags().use3DofArmModel && body_ != nullptr) {
    const AvatarTransform reference = matrixToTransform(body_->torsoReferenceMatrix());
    if (right.active) rightArm_.update(reference, right);
    if (left.active) leftArm_.update(reference, left);
    // Joint 5 is the hand, the end of the chain.
    const std::array<float, 4> l = leftArm_.jointPosition(5), r = rightArm_.jointPosition(5);
    for (int k = 0; k < 3; ++k) left.transform.position[k] = l[static_cast<std::size_t>(k)];
    for (int k = 0; k < 3; ++k) right.transform.position[k] = r[static_cast<std::size_t>(k)];
  }
  if (rightController_ != nullptr) rightController_->setControllerType(controllerType);
  if (leftController_ != nullptr) leftController_->setControllerType(controllerType);
  if (leftHand_ != nullptr) leftHand_->setControllerType(controllerType);
  if (rightHand_ != nullptr) rightHand_->setControllerType(controllerType);
  inputs_.updateBits |= kUpdateHands;
  inputs_.left = quantizeHand(left);
  inputs_.right = quantizeHand(right);
}

// Keeps a running average of the absolute sample values that carries over between calls. Each
// sample has a weight of 0.0005: from 0, a steady input of 1.0 brings the level to 0.0005 after
// one sample and to about 0.63 after 2000. With a count of 0 the level stays as it was but is
// still marked as new.
void Avatar::updateVoiceVisualization(std::uint32_t count, const float* samples) {
  inputs_.updateBits |= kUpdateVoice;
  for (std::uint32_t i = 0; i < count; ++i)
    voiceLevel_ = static_cast<float>(std::fabs(static_cast<double>(samples[i]))) * 0.0005f + voiceLevel_ * 0.9995f;
  inputs_.voice = quantizeVoice(voiceLevel_);
}

// The order matters: the face adds its weights first so that the recorder sees them, and the
// recorder runs before the components are updated. Components are updated on every call, but their
// setters run only for inputs marked since the last one, so they must keep the earlier values
// themselves.
void Avatar::finalizePose(float deltaTime) {
  const std::uint32_t bits = inputs_.updateBits;
  // Expression weights that are already pending, such as ones a packet may bring, win over the
  // face, which is then not advanced at all.
  if ((capabilities_ & AvatarCapability_Expressive) && !(bits & kUpdateExpressive) && face_->isActive()) {
    const BlendShapeParams& weights = face_->update(deltaTime, inputs_.head);
    inputs_.expressive = quantizeWeights(weights.count, weights.weights);
    inputs_.updateBits |= kUpdateExpressive;
  }
  // Read again because the face may just have added its bit; the earlier copy lacks it.
  const std::uint32_t pending = inputs_.updateBits;
  if (recorder_ != nullptr) AddPacketFrame(*recorder_, deltaTime, pending, inputs_);
  if (capabilities_ & AvatarCapability_Body && body_ != nullptr) {
    const bool poseNew = pending & kUpdateHeadPose, weightsNew = pending & kUpdateExpressive;
    if (poseNew) body_->setHeadPose(inputs_.head);
    if (weightsNew) body_->setBlendShapeWeights(inputs_.expressive);
    body_->update(poseNew, deltaTime, capabilities_ & AvatarCapability_RotatedNeckOffsets, weightsNew);
    if (voice_ != nullptr) {
      if (pending & kUpdateVoice) voice_->setAmplitude(inputs_.voice);
      voice_->update();
    }
  }
  if (capabilities_ & AvatarCapability_Hands) {
    const bool inputsNew = pending & kUpdateHands;
    const bool controllers = specification().flags().controllers;
    if (inputsNew) {
      if (controllers && leftController_ != nullptr) leftController_->setInput(inputs_.left);
      if (controllers && rightController_ != nullptr) rightController_->setInput(inputs_.right);
      if (leftHand_ != nullptr) leftHand_->setInput(inputs_.left);
      if (rightHand_ != nullptr) rightHand_->setInput(inputs_.right);
    }
    if (controllers && leftController_ != nullptr) leftController_->update(inputsNew, deltaTime);
    if (controllers && rightController_ != nullptr) rightController_->update(inputsNew, deltaTime);
    if (leftHand_ != nullptr) leftHand_->update(inputsNew, deltaTime);
    if (rightHand_ != nullptr) rightHand_->update(inputsNew, deltaTime);
  }
  // Runs after the body's update because the base component is handed the body.
  if (capabilities_ & AvatarCapability_Base && base_ != nullptr)
    base_->update(pending & kUpdateHeadPose, body_, deltaTime);
  // Without this, the next call would treat the same inputs as new and record them again as such.
  inputs_.updateBits = 0;
}

// Playback writes into the same inputs the host's updates fill, so it takes effect at the next
// finalizePose.
void Avatar::updatePoseFromPacket(const PosePacket& packet, float time) { PlayPacket(packet, time, inputs_); }

// A second call during a recording changes nothing, so frames already gathered are kept.
void Avatar::beginRecording() {
  if (recorder_ == nullptr) recorder_ = BeginPacket(capabilities_, inputs_);
}

// Ownership of the packet passes to the caller; the result is null when no recording was running.
PosePacket* Avatar::endRecording() {
  PosePacket* packet = recorder_;
  recorder_ = nullptr;
  if (packet != nullptr) FinishPacket(*packet);
  return packet;
}

// True means the asset was left alone. The asset must not be null, and the null test on body_ has
// to stay ahead of isPendingMesh.
bool Avatar::onAssetLoaded(std::uint64_t id, AvatarAsset* asset) {
  if (!specification().flags().combineMeshes || asset->type() != AvatarAssetType_Mesh || body_ == nullptr ||
      !body_->isPendingMesh(id) || !std::binary_search(waiting_.begin(), waiting_.end(), id))
    return true;
  LogMessage(kLogInfo, kUnitAvatarObject, "Avatar::OnAssetLoaded %llu -> Avatar %p", static_cast<unsigned long long>(id),
             static_cast<void*>(this));
  if (body_->onPartMeshLoaded(std::make_unique<AssetLoadedMessage>(id, 5, asset))) {
    // The worker gets its own input and uses this avatar's address just for a log line. The
    // handler holds the token instead, because the avatar may be destroyed before the task
    // completes.
    if (std::optional<CombineInput> input = body_->prepareCombine())
      EnqueueTask(std::make_unique<CombineMeshTask>(this, std::move(*input),
                                                    std::make_unique<CombineMeshHandler>(token_)));
  }
  return false;
}

// Takes ownership of the build: it is deleted here when there is no body to receive it, and handed
// to the body otherwise.
void Avatar::applyCombinedMesh(CombinedMeshBuild* build) {
  if (body_ == nullptr) {
    delete build;
    return;
  }
  body_->applyCombinedMesh(build, handle());
}

// Switches existing components on or off. Bits for components that were not built have no effect,
// and capabilities_ is untouched, so finalizePose goes on updating inactive ones.
void Avatar::setActiveCapabilities(std::uint32_t bits) {
  if (body_ != nullptr) body_->setActive(bits & AvatarCapability_Body);
  for (AvatarHandComponent* hand : {leftHand_, rightHand_})
    if (hand != nullptr) hand->setActive(bits & AvatarCapability_Hands);
  if (specification().flags().controllers)
    for (AvatarControllerComponent* controller : {leftController_, rightController_})
      if (controller != nullptr) controller->setActive(bits & AvatarCapability_Hands);
  if (base_ != nullptr) base_->setActive(bits & AvatarCapability_Base);
  if (voice_ != nullptr) voice_->setActive(bits & AvatarCapability_Voice);
}

AvatarTransform Avatar::headRelative() const {
  return body_ != nullptr ? matrixToTransform(body_->headMatrix()) : kIdentityTransform;
}

std::uint32_t Avatar::referencedAssetCount() const {
  return static_cast<std::uint32_t>(referenced_.size() + waiting_.size());
}

// Indexes run through referenced_ and then waiting_: with 3 referenced and 2 waiting ids, index 4
// is waiting_[1]. The index must be below referencedAssetCount().
std::uint64_t Avatar::referencedAsset(std::uint32_t index) const {
  if (index < referenced_.size()) return referenced_[index];
  return waiting_[index - referenced_.size()];
}

// Matches by the record's address, so a copy of a record finds nothing.
AvatarComponent* Avatar::componentAt(const AvatarComponentRecord* record) const {
  for (const std::unique_ptr<AvatarComponent>& component : components_)
    if (&component->record() == record) return component.get();
  return nullptr;
}

}  // namespace kyxavatar
