/*
 * Drives avatars through the exported C functions, from a specification request to components,
 * render parts, poses and recorded packets. A test builds a request, waits for the message that
 * answers it and creates avatars from the specification in that message. Pose input goes in
 * through update calls and is read back from the component records after Finalize. The tests
 * destroy their avatars before they free the message the specification came from.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "avatar1_library.h"

namespace avatar1_test {
namespace {

// Avatars through the C interface, from specifications the runtime answers.
class AvatarApi : public Avatar1Library {
 protected:
  template <class F>
  F get(const char* name) {
    return exported<F>(name);
  }
// Takes both the type and the looked-up text from one name, so the two cannot drift apart. It
// resolves the function anew at each use and works only inside the fixture and its tests, where
// get is a member.
#define KYX_EXPORT(name) get<decltype(&name)>(#name)

  void SetUp() override {
    Avatar1Library::SetUp();
    initialize("app");
    // Wait for the built-in poses: the first avatar reads them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    while (AvatarMessage* m = pop()) freeMessage(m);
  }

  // The specification message of the request; the caller frees it.
  AvatarMessage* specification(AvatarSpecificationRequest* request) {
    // Uses up the request: it is destroyed right after being handed over, so callers must not
    // touch it again.
    KYX_EXPORT(kyxAvatar_RequestAvatarSpecificationFromSpecRequest)(request);
    KYX_EXPORT(kyxAvatarSpecificationRequest_Destroy)(request);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (AvatarMessage* m = pop()) {
        // Takes the first specification message without matching it to the request, so only one
        // request may be outstanding. Messages of other types are freed on the way.
        if (getType(m) == AvatarMessageType_AvatarSpecification) return m;
        freeMessage(m);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reached after 20 seconds without an answer; callers assert on null before they use the
    // message.
    return nullptr;
  }
  AvatarSpecificationRequest* request(std::int32_t version, bool controllers = true, const char* json = nullptr) {
    // The argument is 42 with a JSON text and 0 without one. With a null json the JSON setter is
    // not called either, which gives the default specification.
    AvatarSpecificationRequest* r = KYX_EXPORT(kyxAvatarSpecificationRequest_Create)(json != nullptr ? 42 : 0);
    KYX_EXPORT(kyxAvatarSpecificationRequest_SetLookAndFeelVersion)(r, version);
    KYX_EXPORT(kyxAvatarSpecificationRequest_SetControllersFlag)(r, controllers);
    if (json != nullptr) KYX_EXPORT(kyxAvatarSpecificationRequest_SetSpecificationJson)(r, json);
    return r;
  }
  // Reads a pointer out of the message, so keep the message until the avatars made from it are
  // gone.
  const AvatarSpecification* specOf(AvatarMessage* m) { return getSpecification(m)->avatarSpec; }
};

TEST_F(AvatarApi, AvatarsFromTheDefaultAndFromJsonSpecificationsShowTheirComponents) {
  auto create = KYX_EXPORT(kyxAvatar_Create);
  auto destroy = KYX_EXPORT(kyxAvatar_Destroy);
  auto count = KYX_EXPORT(kyxAvatarComponent_Count);
  auto component = KYX_EXPORT(kyxAvatarComponent_Get);
  auto type = KYX_EXPORT(kyxAvatarRenderPart_GetType);
  struct Case {
    std::int32_t version;
    const char* json;
    std::vector<std::string> names;
  };
  const char* v0 = R"({"data":{"user":{"avatar":{"body":{}}}}})";
  const char* v1 = R"({"data":{"user":{"avatar_v2":{"body":{}}}}})";
  // The order matters: component i is compared with name i.
  const std::vector<std::string> all0 = {"body", "voice", "controller_left", "controller_right", "hand_left",
                                         "hand_right", "base"};
  std::vector<std::string> all1 = all0;
  // Removes "voice" at index 1, leaving six names for version 1.
  all1.erase(all1.begin() + 1);
  // Version 0 must show the same seven components with and without JSON; version 1 reads its
  // avatar from the "avatar_v2" key.
  for (const Case& c : {Case{0, nullptr, all0}, Case{0, v0, all0}, Case{1, v1, all1}}) {
    AvatarMessage* message = specification(request(c.version, true, c.json));
    ASSERT_NE(message, nullptr);
    Avatar* avatar = create(specOf(message), 1 | 2 | 4 | 8 | 32);
    // An assertion, not an expectation, because the loop indexes c.names by the avatar's own
    // count.
    ASSERT_EQ(count(avatar), c.names.size());
    for (std::uint32_t i = 0; i < count(avatar); ++i) {
      const AvatarComponentRecord* record = component(avatar, i);
      // The expected side is a std::string, so this compares the text and not the pointers.
      EXPECT_EQ(record->name, c.names[i]);
      for (std::uint32_t p = 0; p < record->renderPartCount; ++p) {
        const AvatarRenderPartType t = type(record->renderParts[p]);
        if (c.names[i] == "body") {
          // Only the body's parts are checked: each must be of type 0 for version 0 and of type 3
          // for version 1.
          EXPECT_EQ(t, c.version == 0 ? 0 : 3);
        }
      }
    }
    destroy(avatar);
    freeMessage(message);
  }
  // Destroying null must do nothing.
  destroy(nullptr);
}

TEST_F(AvatarApi, GettersOfAnotherTypeAnswerNothing) {
  AvatarMessage* message = specification(request(0, false));
  ASSERT_NE(message, nullptr);
  Avatar* avatar = KYX_EXPORT(kyxAvatar_Create)(specOf(message), 1 | 2);
  Avatar* other = KYX_EXPORT(kyxAvatar_Create)(specOf(message), 1 | 2);
  EXPECT_EQ(KYX_EXPORT(kyxAvatarPose_GetLeftControllerComponent)(avatar), nullptr) << "made without controllers";
  const AvatarHandComponentRecord* hand = KYX_EXPORT(kyxAvatarPose_GetLeftHandComponent)(avatar);
  ASSERT_NE(hand, nullptr);
  // The left hand's first part is a plain skinned mesh. It serves below as the wrong argument for
  // the PBS getters and as the right one for the skinned mesh getters.
  AvatarRenderPart* part = hand->componentRecord->renderParts[0];
  EXPECT_EQ(KYX_EXPORT(kyxAvatarRenderPart_GetType)(part), AvatarRenderPartType_SkinnedMeshRender);
  EXPECT_EQ(KYX_EXPORT(kyxAvatarRenderPart_GetSkinnedMeshRenderPBS)(part), nullptr);
  // Count stands for "no body part" here, since a hand's part belongs to none.
  EXPECT_EQ(KYX_EXPORT(kyxAvatarRenderPart_GetBodyPartType)(avatar, part), AvatarBodyPartType_Count);
  // Starts at 9 so that the 0 below shows that the getter writes the count even when it answers
  // null.
  std::uint32_t materials = 9;
  EXPECT_EQ(KYX_EXPORT(kyxAvatar_GetBodyPBSMaterialStates)(part, &materials), nullptr);
  EXPECT_EQ(materials, 0u);
  EXPECT_EQ(KYX_EXPORT(kyxAvatarSkinnedMeshRenderPBS_GetAlbedoTextureAssetID)(part), 0u);
  // A transform returned by value cannot be null, so a mismatch shows as all zeros. The fourth
  // orientation component tells the two apart: 0 is no rotation at all, while the matching getter
  // below gives the 1 of an identity quaternion.
  EXPECT_EQ(KYX_EXPORT(kyxAvatarSkinnedMeshRenderPBSV2_GetTransform)(part).orientation[3], 0.0f) << "zeroed";
  EXPECT_EQ(KYX_EXPORT(kyxAvatarSkinnedMeshRender_GetTransform)(part).orientation[3], 1.0f);

  // The material flag: set at construction and by SetMaterials, cleared by the getter.
  auto changed = KYX_EXPORT(kyxAvatarSkinnedMeshRender_MaterialStateChanged);
  EXPECT_TRUE(changed(part));
  // Called for its side effect alone: reading the state clears the flag.
  KYX_EXPORT(kyxAvatarSkinnedMeshRender_GetMaterialState)(part);
  EXPECT_FALSE(changed(part));
  AvatarMaterialData material{};
  // The avatar-wide setter must reach the hand's part and raise its flag again.
  KYX_EXPORT(kyxAvatar_SetMaterials)(avatar, &material, &material, &material);
  EXPECT_TRUE(changed(part));

  // A component of another avatar is ignored; the body's own swap is not.
  const AvatarBodyComponentRecord* body = KYX_EXPORT(kyxAvatarPose_GetBodyComponent)(avatar);
  const AvatarBodyComponentRecord* otherBody = KYX_EXPORT(kyxAvatarPose_GetBodyComponent)(other);
  auto swap = KYX_EXPORT(kyxAvatarComponent_SwapRenderPart);
  // The baseline for the swaps below. The record is read again through the same pointer after each
  // call, so it has to be updated in place.
  const std::uint32_t parts = body->componentRecord->renderPartCount;
  // Uses the same slot and asset id as the swap that succeeds below, so the only difference is
  // whose component it is.
  swap(avatar, otherBody->componentRecord, 4, 77, &material);
  EXPECT_EQ(body->componentRecord->renderPartCount, parts);
  swap(avatar, body->componentRecord, 5, 77, &material);
  EXPECT_EQ(body->componentRecord->renderPartCount, parts) << "slot 5 is not swapped";
  swap(avatar, body->componentRecord, 4, 77, &material);
  EXPECT_EQ(body->componentRecord->renderPartCount, parts + 1) << "an empty beard slot takes a new part";
  // Undoes the swap: the count goes from parts + 1 back to parts.
  KYX_EXPORT(kyxAvatarComponent_RemoveRenderPart)(avatar, body->componentRecord, 4);
  EXPECT_EQ(body->componentRecord->renderPartCount, parts);

  // A frame of input reaches the records.
  AvatarTransform head{{0, 1.7f, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  KYX_EXPORT(kyxAvatarPose_UpdateBody)(avatar, head);
  HandInput left{}, right{};
  // Both hands get the head's transform; only the left trigger is pressed, and the rest of the
  // input stays zero from the braces.
  left.transform = right.transform = head;
  left.active = right.active = true;
  left.indexTrigger = 1;
  KYX_EXPORT(kyxAvatarPose_UpdateHands)(avatar, left, right);
  // Closes the frame with a step of 1/90 second. Body and hand input are given before it and the
  // records are checked after it.
  KYX_EXPORT(kyxAvatarPose_Finalize)(avatar, 1.0f / 90);
  EXPECT_NEAR(body->headTransform.position[1], 1.7f, 1e-4f);
  // The hand record was fetched before this frame, so the new input must appear in the same
  // record.
  EXPECT_EQ(hand->input.indexTrigger, 1.0f);
  EXPECT_NE(KYX_EXPORT(kyxAvatarSkinnedMeshRender_GetDirtyJoints)(part), 0u);

  KYX_EXPORT(kyxAvatar_Destroy)(avatar);
  KYX_EXPORT(kyxAvatar_Destroy)(other);
  freeMessage(message);
}

TEST_F(AvatarApi, PacketsRecordWriteReadAndPlayIntoAnotherAvatar) {
  AvatarMessage* message = specification(request(0));
  ASSERT_NE(message, nullptr);
  Avatar* source = KYX_EXPORT(kyxAvatar_Create)(specOf(message), 1 | 2 | 32);
  Avatar* copy = KYX_EXPORT(kyxAvatar_Create)(specOf(message), 1 | 2 | 32);
  // Recording begins before the first update, so that all 30 frames fall inside it.
  KYX_EXPORT(kyxAvatarPacket_BeginRecording)(source);
  for (int frame = 0; frame < 30; ++frame) {
    // The head moves 0.01 along x each frame, from 0 to 0.29, so a position read back later tells
    // which update it came from.
    AvatarTransform head{{0.01f * static_cast<float>(frame), 1.7f, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    KYX_EXPORT(kyxAvatarPose_UpdateBody)(source, head);
    KYX_EXPORT(kyxAvatarPose_Finalize)(source, 1.0f / 30);
  }
  AvatarPacket* packet = KYX_EXPORT(kyxAvatarPacket_EndRecording)(source);
  ASSERT_NE(packet, nullptr);
  // 30 frames of 1/30 second add up to one second.
  EXPECT_NEAR(KYX_EXPORT(kyxAvatarPacket_GetDurationSeconds)(packet), 1.0f, 1e-4f);
  const std::uint32_t size = KYX_EXPORT(kyxAvatarPacket_GetSize)(packet);
  std::vector<std::uint8_t> bytes(size);
  // A buffer one byte short must be refused with false; the exact size is accepted below.
  EXPECT_FALSE(KYX_EXPORT(kyxAvatarPacket_Write)(packet, size - 1, bytes.data()));
  EXPECT_TRUE(KYX_EXPORT(kyxAvatarPacket_Write)(packet, size, bytes.data()));
  AvatarPacket* back = KYX_EXPORT(kyxAvatarPacket_Read)(size, bytes.data());
  ASSERT_NE(back, nullptr);
  // Update n, counted from zero, is finalized at (n + 1) / 30 seconds. At 0.5 seconds, which is
  // 15/30, that is update 14, whose head stood at x = 0.14. The tolerance of 0.002 is smaller than
  // the step of 0.01, so a neighbouring frame at 0.13 or 0.15 would fail.
  KYX_EXPORT(kyxAvatar_UpdatePoseFromPacket)(copy, back, 0.5f);
  KYX_EXPORT(kyxAvatarPose_Finalize)(copy, 1.0f / 30);
  EXPECT_NEAR(KYX_EXPORT(kyxAvatarPose_GetBodyComponent)(copy)->headTransform.position[0], 0.14f, 0.002f)
      << "frame 15 of the recording holds the head of its fourteenth update";
  // The recorded packet and the one read back are separate objects and are each freed once;
  // freeing null is allowed.
  KYX_EXPORT(kyxAvatarPacket_Free)(packet);
  KYX_EXPORT(kyxAvatarPacket_Free)(back);
  KYX_EXPORT(kyxAvatarPacket_Free)(nullptr);
  KYX_EXPORT(kyxAvatar_Destroy)(source);
  KYX_EXPORT(kyxAvatar_Destroy)(copy);
  freeMessage(message);
}

}  // namespace
}  // namespace avatar1_test
