#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "avatar/arm_model.h"
#include "components/avatar_component.h"
#include "core/ref_count.h"
#include "face/expressive_face.h"
#include "kyxAvatar.h"
#include "packets/pose_frame.h"

namespace kyxavatar {

class AvatarAsset;
class AvatarBaseComponent;
class AvatarBodyComponent;
class AvatarControllerComponent;
class AvatarHandComponent;
class AvatarSpecification;
class AvatarVoiceComponent;
struct CombinedMeshBuild;
struct PosePacket;

// What the host makes from a specification and drives every frame: its components, the
// inputs they read in quantised form, the face, two arm models, a packet recorder.
// Host thread only, but for the combine that runs on the worker over copies.
class Avatar {
 public:
  Avatar(const AvatarSpecification& specification, std::uint32_t capabilities);
  Avatar(const Avatar&) = delete;
  Avatar& operator=(const Avatar&) = delete;
  ~Avatar();

  void updateBody(const AvatarTransform& head);
  void updateHands(HandInput& left, HandInput& right, std::uint32_t controllerType);
  void updateVoiceVisualization(std::uint32_t count, const float* samples);
  void finalizePose(float deltaTime);
  void updatePoseFromPacket(const PosePacket& packet, float time);
  void beginRecording();
  PosePacket* endRecording();
  // False when the avatar takes the asset (a part mesh it combines).
  bool onAssetLoaded(std::uint64_t id, AvatarAsset* asset);
  void applyCombinedMesh(CombinedMeshBuild* build);
  void setActiveCapabilities(std::uint32_t bits);
  AvatarTransform headRelative() const;
  std::uint32_t referencedAssetCount() const;
  std::uint64_t referencedAsset(std::uint32_t index) const;

  // The first component whose record is at the address, or null.
  AvatarComponent* componentAt(const AvatarComponentRecord* record) const;

  const AvatarSpecification& specification() const { return *specification_.get(); }
  AvatarSpecification& mutableSpecification() { return *specification_.get(); }
  std::uint32_t capabilities() const { return capabilities_; }
  std::uint64_t token() const { return token_; }
  const PoseInputs& inputs() const { return inputs_; }
  float voiceLevel() const { return voiceLevel_; }
  ExpressiveFace& face() { return *face_; }
  const std::vector<std::unique_ptr<AvatarComponent>>& components() const { return components_; }
  AvatarBodyComponent* body() const { return body_; }
  AvatarVoiceComponent* voice() const { return voice_; }
  AvatarControllerComponent* controller(bool left) const { return left ? leftController_ : rightController_; }
  AvatarHandComponent* hand(bool left) const { return left ? leftHand_ : rightHand_; }
  AvatarBaseComponent* base() const { return base_; }
  const ArmModel& armModel(bool left) const { return left ? leftArm_ : rightArm_; }
  ::Avatar* handle() { return reinterpret_cast<::Avatar*>(this); }

 private:
  template <class Component, class... Args>
  Component* add(Args&&... args);

  RefPtr<AvatarSpecification> specification_;
  std::uint32_t capabilities_;
  std::uint64_t token_;
  float voiceLevel_ = 0;
  PosePacket* recorder_ = nullptr;
  PoseInputs inputs_{};
  AvatarBodyComponent* body_ = nullptr;
  AvatarVoiceComponent* voice_ = nullptr;
  AvatarControllerComponent* leftController_ = nullptr;
  AvatarControllerComponent* rightController_ = nullptr;
  AvatarHandComponent* leftHand_ = nullptr;
  AvatarHandComponent* rightHand_ = nullptr;
  AvatarBaseComponent* base_ = nullptr;
  std::vector<std::unique_ptr<AvatarComponent>> components_;
  std::vector<std::uint64_t> referenced_;
  std::vector<std::uint64_t> waiting_;
  ArmModel leftArm_{0};
  ArmModel rightArm_{1};
  std::unique_ptr<ExpressiveFace> face_;
};

}  // namespace kyxavatar
