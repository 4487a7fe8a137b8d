/*
 * Checks how an avatar is assembled from a specification and a capability mask, and how it reacts
 * to input, packets, gaze targets and lights. The tests build avatars with create() and read
 * components, render parts and records back. Update calls set bits for the coming frame;
 * finalizePose runs the components and clears those bits. Gaze targets and lights go through free
 * functions into tables that live outside the avatars, pass changes on to existing avatars and are
 * replayed to new ones. The expected sizes count on these tables being empty when a test begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "avatar/batch_replay.h"
#include "avatar_fixture.h"
#include "components/base_component.h"
#include "components/body_component.h"
#include "components/controller_component.h"
#include "components/hand_component.h"
#include "components/voice_component.h"
#include "face/gaze_provider.h"
#include "face/pupil_dilation_provider.h"
#include "log_capture.h"
#include "math/transform_math.h"
#include "packets/pose_packet.h"

namespace avatar1_test {
namespace {

using kyxavatar::Avatar;

// Keeps the order of avatar.components(), so comparing the result with a list checks the creation
// order as well as which components exist.
std::vector<std::string> componentNames(const Avatar& avatar) {
  std::vector<std::string> names;
  for (const auto& component : avatar.components()) names.push_back(component->record().name);
  return names;
}

// A render part reduced to the two values the tests compare. A mask of 0 is ambiguous: the part is
// either not skinned or skinned with a stored mask of 0.
struct PartShape {
  std::uint32_t type;
  std::uint32_t mask;
};

std::vector<PartShape> partsOf(const kyxavatar::AvatarComponent& component) {
  std::vector<PartShape> parts;
  for (const kyxavatar::AvatarRenderPart* part : component.renderParts()) {
    // Null for a part that is not skinned; the line below turns that into mask 0 instead of
    // reading through the pointer.
    const kyxavatar::AvatarSkinnedMeshRenderPartInterface* skinned = kyxavatar::asSkinned(part);
    parts.push_back({part->type(), skinned != nullptr ? skinned->storedMask() : 0u});
  }
  return parts;
}

// Lets EXPECT_EQ compare whole vectors of parts, so a wrong count, order, type or mask fails the
// same check.
bool operator==(const PartShape& a, const PartShape& b) { return a.type == b.type && a.mask == b.mask; }

using AvatarObject = AvatarRuntime;

// In the mask, 1 makes the body, 2 the hands, 4 the base and 8 the voice. Controllers come with
// bit 2 if the specification has them. Voice needs the body bit and version 0: 8 alone gives
// nothing, while 1 | 8 gives body and voice in version 0 but only the body in version 1.
TEST_F(AvatarObject, CapabilitiesMakeTheirComponentsInOrder) {
  struct Case {
    std::int32_t version;
    bool controllers;
    std::uint32_t capabilities;
    std::vector<std::string> names;
  };
  // The expected order is not the order of the bits: voice (8) comes directly after body (1), and
  // base (4) comes last, behind the hands.
  const std::vector<Case> cases = {
      {0, true, 0, {}},
      {0, true, 8, {}},
      {1, true, 1 | 8, {"body"}},
      {0, true, 1 | 8, {"body", "voice"}},
      {0, false, 2, {"hand_left", "hand_right"}},
      {0, true, 2, {"controller_left", "controller_right", "hand_left", "hand_right"}},
      {0, true, 4, {"base"}},
      {0, true, kAllCapabilities,
       {"body", "voice", "controller_left", "controller_right", "hand_left", "hand_right", "base"}},
      {1, true, kAllCapabilities, {"body", "controller_left", "controller_right", "hand_left", "hand_right", "base"}},
  };
  for (const Case& c : cases) {
    Avatar& avatar = create(Spec(c.version).withControllers(c.controllers), c.capabilities);
    EXPECT_EQ(componentNames(avatar), c.names) << c.version << " " << c.capabilities;
    avatar.finalizePose(1.0f / 90);  // every update of an avatar without components is a no-op
  }
}

TEST_F(AvatarObject, RenderPartsHaveTheTypesAndMasksOfTheirLook) {
  using P = PartShape;
  // The fallback has an eyewear mesh but no hair or beard: three body parts.
  Avatar& v0 = create(Spec(0), kAllCapabilities);
  // Lists are compared by position, so the order in which a component hands out its parts is part
  // of what is fixed here.
  EXPECT_EQ(partsOf(*v0.body()), (std::vector<P>{{0, 6}, {0, 6}, {0, 6}}));
  EXPECT_EQ(partsOf(*v0.voice()), (std::vector<P>{{2, 0}}));
  EXPECT_EQ(partsOf(*v0.controller(true)), (std::vector<P>{{1, 0}, {1, 0}, {1, 0}}));
  EXPECT_EQ(partsOf(*v0.hand(true)), (std::vector<P>{{0, 7}}));
  EXPECT_EQ(partsOf(*v0.base()), (std::vector<P>{{0, 2}, {0, 1}}));
  // Eyewear joints start at 5, behind the body's joints 0 to 4. Hair and beard have no mesh in
  // this look, and their slots report 63.
  EXPECT_EQ(v0.body()->jointBase(kyxavatar::kEyewearSlot), 5);
  EXPECT_EQ(v0.body()->jointBase(kyxavatar::kHairSlot), 63);
  EXPECT_EQ(v0.body()->jointBase(kyxavatar::kBeardSlot), 63);
  // Version 0 puts the fade textures into the alpha masks.
  const auto* body = v0.body()->slot(0)->skinnedMeshRecord();
  EXPECT_EQ(body->materialState.alphaMaskTextureID,
            v0.specification().v1().fades()[kyxavatar::AvatarMaterialV1Parameters::kBodyFade]);

  // With version 1 and the expressive face the body and hand parts change from type 0 to type 3
  // but keep their masks. The controller has four parts instead of three, the second of them of
  // type 3.
  Avatar& v1 = create(Spec(1).expressiveFace(), kAllCapabilities);
  EXPECT_EQ(partsOf(*v1.body()), (std::vector<P>{{3, 6}, {3, 6}, {3, 6}}));
  EXPECT_EQ(partsOf(*v1.controller(false)), (std::vector<P>{{1, 0}, {3, 0}, {1, 0}, {1, 0}}));
  EXPECT_EQ(partsOf(*v1.hand(false)), (std::vector<P>{{3, 7}}));
  // The record accessor has to match the part type: type 0 is read through skinnedMeshRecord
  // above, type 3 through the PBSV2 one.
  const auto* expressiveBody = v1.body()->slot(0)->skinnedMeshPBSV2Record();
  const auto& v2 = v1.specification().v2().materials();
  EXPECT_EQ(expressiveBody->materialState.albedoTextureID, v2[kyxavatar::kFallbackExpressiveBody]->data().albedoTextureID);
}

// The id list is two ascending runs, one after the other: first the referenced assets, then the
// part meshes the body waits for. The list as a whole need not be sorted, so each run is checked
// by itself.
TEST_F(AvatarObject, ReferencedIdsListTexturesAndMeshesThenThePartMeshes) {
  Avatar& avatar = create(Spec(0), kAllCapabilities);
  const kyxavatar::SpecificationAssetIds& ids = avatar.specification().ids();
  std::vector<std::uint64_t> all;
  for (std::uint32_t i = 0; i < avatar.referencedAssetCount(); ++i) all.push_back(avatar.referencedAsset(i));
  const std::uint32_t waiting = 3;  // body, clothing, eyewear
  // Stops the test here if the list is too short; otherwise end() - waiting would point before the
  // first element.
  ASSERT_GT(all.size(), waiting);
  const std::vector<std::uint64_t> tail(all.end() - waiting, all.end());
  std::vector<std::uint64_t> parts = {ids[kyxavatar::kBodyMesh], ids[kyxavatar::kClothingMesh],
                                      ids[kyxavatar::kEyewearMesh]};
  // The tail is ordered by id, not by body, clothing, eyewear, so the expected ids must be sorted
  // before the comparison.
  std::sort(parts.begin(), parts.end());
  EXPECT_EQ(tail, parts);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end() - waiting));
  // The search ends where the tail begins. Hand, base and controller assets therefore have to be
  // in the first run; an id found only among the part meshes would fail.
  for (auto id : {ids[kyxavatar::kLeftHandMesh], ids[kyxavatar::kBaseConeMesh], ids[kyxavatar::kBrisalControllerTexture]})
    EXPECT_NE(std::find(all.begin(), all.end() - waiting, id), all.end() - waiting);
}

// Each silent sample multiplies the level by 0.9995, so ten of them leave about 0.995 of it. The
// level changes in the update call itself, before finalizePose; only the update bit 8 waits for
// the frame and is cleared by it.
TEST_F(AvatarObject, VoiceDecaysByItsFactorPerSilentSample) {
  Avatar& avatar = create(Spec(0), 1 | 8);
  const float loud[4] = {1, -1, 1, -1};
  avatar.updateVoiceVisualization(4, loud);
  const float level = avatar.voiceLevel();
  const float silent[10] = {};
  avatar.updateVoiceVisualization(10, silent);
  EXPECT_NEAR(avatar.voiceLevel(), level * std::pow(0.9995f, 10.0f), 1e-9f);
  EXPECT_EQ(avatar.inputs().updateBits, 8u);
  avatar.finalizePose(0.01f);
  EXPECT_EQ(avatar.inputs().updateBits, 0u);
}

TEST_F(AvatarObject, VoiceAlphaFollowsTheAmplitudeWhileOn) {
  Avatar& avatar = create(Spec(0), 1 | 8);
  // The expected alpha uses the same quantize and dequantize round trip as the component, so
  // rounding cancels out. The amplitude is scaled by 8: 0.05 gives an alpha of about 0.4.
  avatar.voice()->setAmplitude(kyxavatar::quantizeVoice(0.05f));
  avatar.voice()->update();
  EXPECT_NEAR(avatar.voice()->projector().materialState.baseColor.w,
              kyxavatar::dequantizeVoice(kyxavatar::quantizeVoice(0.05f)) * 8, 1e-6f);
  // Mask 1 leaves out the voice bit. The next update writes alpha 0 although the amplitude was not
  // touched.
  avatar.setActiveCapabilities(1);
  avatar.voice()->update();
  EXPECT_EQ(avatar.voice()->projector().materialState.baseColor.w, 0.0f);
}

// One body and one hands update give the bits 3. The first finalizePose clears them, so the second
// frame runs without input and must leave the dirty joints as they were.
TEST_F(AvatarObject, FinalizeWithoutInputRunsEveryComponentOnStaleFlags) {
  Avatar& avatar = create(Spec(0), kAllCapabilities);
  avatar.updateBody(kyxavatar::makeTransform({0, 1.7f, 0}, {}));
  HandInput left{}, right{};
  left.transform = right.transform = kyxavatar::kIdentityTransform;
  left.active = right.active = true;
  avatar.updateHands(left, right, 0);
  EXPECT_EQ(avatar.inputs().updateBits, 3u);
  avatar.finalizePose(0.01f);
  const std::uint64_t dirty = avatar.body()->slot(0)->dirtyJoints();
  EXPECT_NE(dirty, 0u);
  avatar.finalizePose(0.01f);
  EXPECT_EQ(avatar.inputs().updateBits, 0u);
  EXPECT_EQ(avatar.body()->slot(0)->dirtyJoints(), dirty) << "the body keeps its pose on a frame without input";
}

// Creating the face is not enough to run it: until setWorldTransform is called, finalizePose
// writes no weights, even after half a second. After that call a frame writes 29.
TEST_F(AvatarObject, TheFaceRunsOnlyOnceTheHostDroveIt) {
  Avatar& avatar = create(Spec(0).expressiveFace(), 1 | 32);
  const AvatarTransform head = kyxavatar::makeTransform({0, 1.7f, 0}, {});
  avatar.updateBody(head);
  avatar.finalizePose(0.5f);
  EXPECT_EQ(avatar.body()->slot(0)->blendShapeWeights().count, 0u) << "inactive: the record stays";
  avatar.face().setWorldTransform(kyxavatar::kIdentityTransform);
  avatar.updateBody(head);
  avatar.finalizePose(0.01f);
  EXPECT_EQ(avatar.body()->slot(0)->blendShapeWeights().count, 29u);
  // Weights a packet wrote for the frame are not overwritten by the face.
  Avatar& player = create(Spec(0).expressiveFace(), 1 | 32);
  // The player's face is switched on as well, so it could write weights of its own. Only then does
  // the comparison below show that the packet's weights win.
  player.face().setWorldTransform(kyxavatar::kIdentityTransform);
  avatar.beginRecording();
  avatar.updateBody(head);
  avatar.finalizePose(0.01f);
  kyxavatar::PosePacket* packet = avatar.endRecording();
  player.updatePoseFromPacket(*packet, 1);
  // Copied before finalizePose consumes the frame's input; the body's record is then compared with
  // this copy after dequantizing it to the range 0 to 1.
  const kyxavatar::QuantizedWeights played = player.inputs().expressive;
  player.finalizePose(0.01f);
  EXPECT_EQ(player.body()->slot(0)->blendShapeWeights().weights[3],
            kyxavatar::dequantize(played.weights[3], 0, 1, kyxavatar::kWeightBits));
  // endRecording hands the packet over to the caller, who has to delete it.
  delete packet;
}

// Two batches of 128 fill the table to exactly 256. One more unknown id is then ignored and
// logged, while updates of known ids still go through.
TEST_F(AvatarObject, GazeTargetTableTakesAtMost256DistinctIds) {
  LogCapture log;
  GazeTargetBatch batch{};
  batch.count = 128;
  for (std::uint32_t i = 0; i < 128; ++i) batch.targets[i] = {i, {0, 1, -2}, 0};
  kyxavatar::UpdateGazeTargets(batch);
  for (std::uint32_t i = 0; i < 128; ++i) batch.targets[i] = {i + 128, {0, 1, -2}, 1};
  kyxavatar::UpdateGazeTargets(batch);
  EXPECT_EQ(kyxavatar::GazeTargetTableSize(), 256u);

  GazeTargetBatch one{};
  one.count = 1;
  one.targets[0] = {999, {0, 0, 0}, 0};
  kyxavatar::UpdateGazeTargets(one);
  EXPECT_EQ(kyxavatar::GazeTargetTableSize(), 256u);
  EXPECT_TRUE(log.contains("kyx_avatarinstance::The call to 'kyxAvatar_UpdateGazeTargets' was ignored because it "
                           "would have caused the number of submitted gaze targets to exceed the maximum of 256"));

  // Moving known targets is always accepted; a new type is not taken.
  Avatar& avatar = create(Spec(0), 32);
  // Id 5 was submitted with type 0 in the first batch. The update moves it to x = 3, but its type
  // stays 0, not 3.
  one.targets[0] = {5, {3, 2, 1}, 3};
  kyxavatar::UpdateGazeTargets(one);
  const auto& state = avatar.face().gaze().targets().at(5);
  EXPECT_EQ(state.type, 0);
  EXPECT_EQ(state.position.x, 3.0f);
  EXPECT_EQ(avatar.face().gaze().targets().size(), 257u) << "the replayed table and the none target";

  // A count beyond the array is cut to it.
  GazeTargetBatch over = batch;
  over.count = 500;
  kyxavatar::UpdateGazeTargets(over);
  EXPECT_EQ(kyxavatar::GazeTargetTableSize(), 256u);
}

// The tables are filled before the avatar exists, with more entries than one batch holds. The new
// avatar must get 200 targets plus its none target, and 16 + 4 = 20 lights.
TEST_F(AvatarObject, NewAvatarsReceiveTheTablesInBatches) {
  for (std::uint32_t start = 0; start < 200; start += 100) {
    GazeTargetBatch batch{};
    batch.count = 100;
    for (std::uint32_t i = 0; i < 100; ++i) batch.targets[i] = {start + i, {0, 0, -1}, 2};
    kyxavatar::UpdateGazeTargets(batch);
  }
  AvatarLightBatch lights{};
  lights.count = 16;
  for (std::uint32_t i = 0; i < 16; ++i) lights.lights[i].id = i;
  kyxavatar::UpdateLights(lights);
  lights.count = 4;
  lights.ambientIntensity = 0.75f;
  for (std::uint32_t i = 0; i < 4; ++i) lights.lights[i].id = 16 + i, lights.lights[i].intensity = 2;
  kyxavatar::UpdateLights(lights);

  Avatar& avatar = create(Spec(0), 32);
  EXPECT_EQ(avatar.face().gaze().targets().size(), 201u);
  EXPECT_EQ(avatar.face().pupilDilation().lights().size(), 20u);
  EXPECT_EQ(avatar.face().pupilDilation().ambientIntensity(), 0.75f) << "the last ambient value submitted";
  EXPECT_EQ(avatar.face().pupilDilation().lights().at(19).intensity, 2.0f);

  // A light submitted again is replaced whole; removals reach the avatars.
  lights.count = 1;
  // Id 3 is already in the table, so this replaces an entry and the light count stays 20. Removing
  // ids 3 and 4 then leaves 18 lights, and 201 - 2 = 199 targets.
  lights.lights[0] = AvatarLight{3, 1, 5, {0, -1, 0}, {0, 0, 0}, 1, 30};
  kyxavatar::UpdateLights(lights);
  EXPECT_EQ(avatar.face().pupilDilation().lights().at(3).type, 1u);
  const std::uint32_t removed[2] = {3, 4};
  kyxavatar::RemoveLights(2, removed);
  kyxavatar::RemoveGazeTargets(2, removed);
  EXPECT_EQ(avatar.face().pupilDilation().lights().size(), 18u);
  EXPECT_EQ(avatar.face().gaze().targets().size(), 199u);
  kyxavatar::RemoveAllGazeTargets();
  EXPECT_EQ(avatar.face().gaze().targets().size(), 1u) << "the none target stays";
}

TEST(ReplayInBatches, SplitsTablesIntoFullBatchesAndOnePartialOne) {
  // Runs a replay with a sink that notes each batch's count, giving the batch sizes in the order
  // they were sent.
  const auto sizesOf = [](auto replay) {
    std::vector<std::uint32_t> sizes;
    replay([&](const auto& batch) { sizes.push_back(batch.count); });
    return sizes;
  };
  std::map<std::uint32_t, GazeTarget> targets;
  for (std::uint32_t id = 0; id < 200; ++id) targets[id] = GazeTarget{id, {0, 0, -1}, 0};
  std::vector<std::uint32_t> firstIds;
  // 200 targets at 128 per batch give 128 and 72. The map iterates by ascending key, so the second
  // batch begins with id 128.
  const auto gazeSizes = sizesOf([&](auto sink) {
    kyxavatar::ReplayInBatches<GazeTargetBatch, GazeTarget, AVATAR_GAZE_TARGET_BATCH>(
        targets, [](GazeTargetBatch& b) { return b.targets; },
        [&](const GazeTargetBatch& b) { firstIds.push_back(b.targets[0].id), sink(b); });
  });
  EXPECT_EQ(gazeSizes, (std::vector<std::uint32_t>{128, 72}));
  EXPECT_EQ(firstIds, (std::vector<std::uint32_t>{0, 128})) << "ascending ids";

  std::map<std::uint32_t, AvatarLight> lights;
  for (std::uint32_t id = 0; id < 20; ++id) lights[id] = AvatarLight{id, 0, 1, {0, -1, 0}, {0, 0, 0}, 1, 30};
  const auto lightSizes = sizesOf([&](auto sink) {
    kyxavatar::ReplayInBatches<AvatarLightBatch, AvatarLight, AVATAR_LIGHT_BATCH>(
        lights, [](AvatarLightBatch& b) { return b.lights; }, sink);
  });
  EXPECT_EQ(lightSizes, (std::vector<std::uint32_t>{16, 4}));

  // An empty table must send no batch at all, not one with a count of 0.
  std::map<std::uint32_t, AvatarLight> none;
  EXPECT_TRUE(sizesOf([&](auto sink) {
                kyxavatar::ReplayInBatches<AvatarLightBatch, AvatarLight, AVATAR_LIGHT_BATCH>(
                    none, [](AvatarLightBatch& b) { return b.lights; }, sink);
              }).empty());
}

TEST_F(AvatarObject, AnEmptyGazeBatchChangesNothing) {
  Avatar& avatar = create(Spec(0), 32);
  GazeTargetBatch empty{};
  empty.targets[0] = {7, {0, 0, -1}, 0};  // past the count: not read
  kyxavatar::UpdateGazeTargets(empty);
  EXPECT_EQ(kyxavatar::GazeTargetTableSize(), 0u);
  EXPECT_EQ(avatar.face().gaze().targets().size(), 1u) << "only the none target";
}

// The rounds submit ids 0 to 15, 16 to 31 and 32 to 47. The first two fill the table to 32; the
// third is ignored as a whole.
TEST_F(AvatarObject, LightTableTakesAtMost32) {
  LogCapture log;
  AvatarLightBatch lights{};
  lights.count = 16;
  for (std::uint32_t round = 0; round < 3; ++round) {
    for (std::uint32_t i = 0; i < 16; ++i) lights.lights[i].id = round * 16 + i;
    kyxavatar::UpdateLights(lights);
  }
  EXPECT_EQ(kyxavatar::LightTableSize(), 32u);
  EXPECT_TRUE(log.contains("kyx_avatarinstance::The call to 'kyxAvatar_UpdateLights' was ignored because it would "
                           "have caused the number of submitted lights to exceed the maximum of 32"));
}

// The three frames are one from the start of recording and one for each finalizePose. The second
// beginRecording neither restarts the recording nor adds a frame. Without a running recording,
// endRecording returns null, also right after a successful one.
TEST_F(AvatarObject, RecordingStartsOnceAndEndsWithAPacket) {
  Avatar& avatar = create(Spec(0), 1);
  EXPECT_EQ(avatar.endRecording(), nullptr);
  avatar.beginRecording();
  avatar.finalizePose(0.1f);
  avatar.beginRecording();
  avatar.finalizePose(0.1f);
  kyxavatar::PosePacket* packet = avatar.endRecording();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->frames.size(), 3u);
  EXPECT_EQ(avatar.endRecording(), nullptr);
  delete packet;
}

}  // namespace
}  // namespace avatar1_test
