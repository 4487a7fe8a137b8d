/*
 * Checks how the meshes of a body's parts are merged into one combined mesh, and when the body
 * uses it. The CombinedMeshBuild tests call the builder directly on fixture meshes and look at the
 * layout of vertices, indices, joints and blend shapes. The BodyCombine tests go through the
 * runtime: the body holds back the part meshes it waits for, prepares a combine once the last one
 * arrived, and the result replaces the separate parts and reaches the host as a message. Where a
 * limit is exceeded, the parts stay separate and their messages go to the host instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assets/asset_load_handler.h"
#include "assets/avatar_asset.h"
#include "avatar_fixture.h"
#include "combine_fixtures.h"
#include "components/body_component.h"
#include "components/combined_mesh_build.h"
#include "formats/mesh_asset.h"
#include "log_capture.h"

namespace avatar1_test {
namespace {

using kyxavatar::CombineInput;
using kyxavatar::CombineMode;
using kyxavatar::CombinePart;

// Writes the fixture out as file bytes and parses them again, so the builder gets a mesh that went
// through the real file format. The returned RefPtr must outlive a raw pointer taken from it with
// get().
kyxavatar::RefPtr<kyxavatar::AvatarMeshAsset> parse(const avatar1_files::MeshFile& file) {
  return kyxavatar::RefPtr<kyxavatar::AvatarMeshAsset>(
      kyxavatar::ParseMeshAsset(avatar1_files::writeMesh(file).bytes, 5));
}

// The slot tells the builder which part this is: 0 body, 1 clothing, 2 eyewear, 4 beard. The
// material keeps its defaults unless a test sets it.
CombinePart part(int slot, const avatar1_files::MeshFile& file) {
  CombinePart p;
  p.slot = slot;
  p.mesh = parse(file);
  return p;
}

// BuildCombinedMesh returns a raw pointer that the caller owns; wrapping it here frees it at the
// end of the test.
std::unique_ptr<kyxavatar::CombinedMeshBuild> build(const CombineInput& input) {
  return std::unique_ptr<kyxavatar::CombinedMeshBuild>(kyxavatar::BuildCombinedMesh(input));
}

// Vertices are appended part by part: body, clothing, eyewear, beard. Indices differ: the body's
// first submesh, then the other parts, then the rest of the body. The first vertex of a part is
// therefore the sum of the vertex counts before it.
TEST(CombinedMeshBuild, SumsThePartsAndOffsetsTheirIndicesAndJoints) {
  const avatar1_files::CombineFixtures f = avatar1_files::combineFixtures();
  CombineInput input;
  input.mode = CombineMode::kClassic;
  input.parts = {part(0, f.body), part(1, f.clothing), part(2, f.eyewear), part(4, f.beard)};
  // The alpha mask of the whole combined mesh comes from the clothing's material, so id 77 and the
  // scale of 2 must turn up in the build result.
  input.parts[1].material.alphaMaskTextureID = 77;
  input.parts[1].material.alphaMaskScaleOffset = {2, 2, 0.5f, 0.5f};
  const auto b = build(input);
  const kyxavatar::CombinedMeshParts& mesh = b->mesh;

  const std::size_t bodyV = f.body.vertices.size(), clothV = f.clothing.vertices.size();
  const std::size_t eyeV = f.eyewear.vertices.size(), beardV = f.beard.vertices.size();
  ASSERT_EQ(mesh.vertices.size(), bodyV + clothV + eyeV + beardV);
  ASSERT_EQ(mesh.indices.size(), f.body.indices.size() + f.clothing.indices.size() + f.eyewear.indices.size() +
                                     f.beard.indices.size());
  // Two submeshes: the body's second one alone at the end.
  const std::uint32_t firstEnd = f.body.submeshLastIndices[0];
  const std::uint32_t total = static_cast<std::uint32_t>(mesh.indices.size());
  const std::uint32_t remainder = static_cast<std::uint32_t>(f.body.indices.size()) - firstEnd;
  EXPECT_EQ(mesh.submeshLastIndices, (std::vector<std::uint32_t>{total - remainder, total}));
  EXPECT_EQ(mesh.indices[total - 1], f.body.indices.back());
  // Clothing indices follow the body's first submesh, offset by the body's vertices.
  EXPECT_EQ(mesh.indices[firstEnd], f.clothing.indices[0] + bodyV);
  // Clothing keeps its joints; eyewear and beard move past the body's five and each other.
  EXPECT_EQ(mesh.vertices[bodyV + 30].blendIndices[0], f.clothing.vertices[30].blendIndices[0]);
  // The body has five joints, 0 to 4, and the clothing shares them. Eyewear joint 0 becomes 5 and
  // beard joint 0 becomes 6, which makes seven joints in all.
  EXPECT_EQ(mesh.vertices[bodyV + clothV].blendIndices[0], 5);
  EXPECT_EQ(mesh.vertices[bodyV + clothV + eyeV].blendIndices[0], 6);
  EXPECT_EQ(mesh.bindPose.jointCount, 7u);
  EXPECT_EQ(mesh.jointNames[5], "eyewear0");
  // Joints added behind the body's stay roots with parent -1; the body's own chain is kept, as
  // joint 4 under joint 3 shows.
  EXPECT_EQ(mesh.bindPose.jointParents[5], -1);
  EXPECT_EQ(mesh.bindPose.jointParents[4], 3);
  // Classic mode: the body's values, then 1.0 for the rest; the clothing's alpha data.
  EXPECT_EQ(mesh.vertices[0].partValue, 0.0f);
  EXPECT_EQ(mesh.vertices[bodyV].partValue, 1.0f);
  EXPECT_EQ(mesh.vertices[bodyV].alphaValue, 1.0f);
  EXPECT_EQ(mesh.vertices[0].alphaValue, 0.0f);
  EXPECT_EQ(mesh.vertices[0].unused[0], 0.0f);
  EXPECT_EQ(b->alphaMaskTextureId, 77u);
  EXPECT_EQ(b->alphaMaskScaleOffset.x, 2.0f);
  // The beard's shapes land in the body's, at the beard's vertices; the names are the body's.
  ASSERT_EQ(mesh.blendShapeNames.size(), 3u);
  // Blend shape data is stored shape by shape, each with one entry per combined vertex, so an
  // entry sits at shape * vertices + vertex. The factor 2 below selects the third shape.
  const std::size_t vertices = mesh.vertices.size();
  EXPECT_EQ(mesh.blendShapeVertices.size(), 3 * vertices);
  EXPECT_FLOAT_EQ(mesh.blendShapeVertices[2 * vertices + bodyV + clothV + eyeV].y, 0.06f);
  EXPECT_FLOAT_EQ(mesh.blendShapeVertices[2 * vertices].y, 0.03f);
  EXPECT_EQ(mesh.blendShapeVertices[bodyV].y, 0.0f) << "the clothing has no shapes";
}

// The combined mesh reports the body's submesh count, whatever the last indices
// hold: three for a body of three, none without a body.
TEST(CombinedMeshBuild, TheSubmeshCountIsTheBodys) {
  // The body declares three submeshes, but the index list is still split only once, after the
  // body's first. The count reports 3 while the ends are total - (bodyIndices - 3), then total,
  // and total again for index 2.
  const avatar1_files::CombineFixtures f = avatar1_files::combineFixtures();
  avatar1_files::MeshFile threeSubmeshes = f.body;
  const auto bodyIndices = static_cast<std::uint32_t>(f.body.indices.size());
  threeSubmeshes.submeshLastIndices = {3, 6, bodyIndices};
  struct Case {
    std::vector<CombinePart> parts;
    std::uint32_t submeshes;
  };
  Case cases[] = {{{part(0, threeSubmeshes), part(1, f.clothing)}, 3u}, {{part(1, f.clothing), part(2, f.eyewear)}, 0u}};
  for (Case& c : cases) {
    CombineInput input;
    // Moves the parts out of the case, which is why the table and the loop variable are not const.
    input.parts = std::move(c.parts);
    const auto b = build(input);
    // The asset takes the mesh over, so sizes are read from asset.data() from here on and no
    // longer from the build.
    kyxavatar::AvatarCombinedMeshAsset asset(std::move(b->mesh), nullptr);
    EXPECT_EQ(asset.submeshCount(), c.submeshes);
    const std::uint32_t total = asset.data().indexCount;
    if (c.submeshes == 3) {
      // The body's first submesh ends at 3; the rest of it comes last.
      EXPECT_EQ(asset.submeshLastIndex(0), total - (bodyIndices - 3));
      EXPECT_EQ(asset.submeshLastIndex(1), total);
    }
    EXPECT_EQ(asset.submeshLastIndex(2), total);
  }
}

// Body and beard shapes are merged only if their counts agree. With 3 against 2 the body keeps its
// three shapes, the beard contributes zeros and a warning is logged. A body without shapes gives
// no shapes and no warning.
TEST(CombinedMeshBuild, ABeardOfAnotherShapeCountAddsNoShapes) {
  const avatar1_files::CombineFixtures f = avatar1_files::combineFixtures();
  struct Case {
    const avatar1_files::MeshFile* body;
    bool warned;
  };
  avatar1_files::MeshFile plainBody = f.clothing;
  for (const Case& c : {Case{&f.body, true}, Case{&plainBody, false}}) {
    // Created anew for each case, so the warning of the first case is not found in the second,
    // which expects none.
    LogCapture log;
    CombineInput input;
    input.mode = CombineMode::kPBSV2;
    input.parts = {part(0, *c.body), part(1, f.clothing), part(4, f.beardMismatch)};
    const auto b = build(input);
    const bool warned =
        log.contains("avatarbodycomponent::Combined Meshes: Mismatch in blendshape count between body [3] and beard [2]");
    EXPECT_EQ(warned, c.warned);
    const std::size_t shapes = b->mesh.blendShapeNames.size();
    EXPECT_EQ(shapes, c.warned ? 3u : 0u);
    if (shapes > 0) {
      const std::size_t vertices = b->mesh.vertices.size();
      // The beard is the last part, so the last vertex of the first shape is one of its own; 0
      // there means its shapes were not copied.
      EXPECT_EQ(b->mesh.blendShapeVertices[vertices - 1].y, 0.0f);
    }
    // PBS V2: a part value of a quarter per slot.
    EXPECT_EQ(b->mesh.vertices.back().partValue, 1.0f);
  }
}

TEST(CombinedMeshBuild, LimitsCountTheVerticesOfAllPartsAndTheJointsButTheClothing) {
  const avatar1_files::CombineFixtures f = avatar1_files::combineFixtures();
  CombineInput wide;
  wide.parts = {part(0, f.wideBody), part(1, f.wideClothing)};
  EXPECT_EQ(kyxavatar::combinedVertexCount(wide), 70000u);
  CombineInput jointy;
  // The clothing here is the body mesh with its many joints, yet it adds none to the count, since
  // clothing uses the body's joints. Body and eyewear alone make up the 70.
  jointy.parts = {part(0, f.jointyBody), part(1, f.jointyBody), part(2, f.jointyEyewear)};
  EXPECT_EQ(kyxavatar::combinedJointCount(jointy), 70u);
}

using BodyCombine = AvatarRuntime;

// Loads the avatar's part meshes and pops until the combined mesh's message arrives.
const kyxavatar::AvatarCombinedMeshAsset* combined(const std::vector<std::unique_ptr<kyxavatar::AvatarMessage>>& popped) {
  // Skips messages that are not asset loads, loads without an asset, and assets of another type;
  // the type is checked before the cast. Returns null if there is no match, so it also serves as
  // the stop condition for popUntil.
  for (const auto& message : popped)
    if (const AvatarAssetLoaded* loaded = message->AssetLoadedRecord())
      if (loaded->asset != nullptr &&
          reinterpret_cast<kyxavatar::AvatarAsset*>(loaded->asset)->type() == AvatarAssetType_CombinedMesh)
        return static_cast<const kyxavatar::AvatarCombinedMeshAsset*>(
            reinterpret_cast<kyxavatar::AvatarAsset*>(loaded->asset));
  return nullptr;
}

// Requests the full list of referenced assets, textures included, so messages for other assets can
// arrive before the combined mesh does.
void loadParts(const kyxavatar::Avatar& avatar) {
  for (std::uint32_t i = 0; i < avatar.referencedAssetCount(); ++i)
    kyxavatar::BeginLoadingAsset(avatar.referencedAsset(i), 5);
}

// Runs the whole path for both versions: load, hold back, combine, replace. The body and clothing
// meshes must not show up among the popped messages, because the body keeps them for the combine.
TEST_F(BodyCombine, TheCombinedMeshReplacesThePartsOnceEveryMeshArrived) {
  for (std::int32_t version : {0, 1}) {
    kyxavatar::Avatar& avatar = create(Spec(version).combined().expressiveFace(), 1);
    const kyxavatar::SpecificationAssetIds& ids = avatar.specification().ids();
    loadParts(avatar);
    auto popped = popUntil([](const auto& messages) { return combined(messages) != nullptr; });
    const kyxavatar::AvatarCombinedMeshAsset* asset = combined(popped);
    ASSERT_NE(asset, nullptr) << version;
    for (const auto& message : popped) {
      const std::uint64_t id = message->AssetLoadedRecord()->assetID;
      EXPECT_TRUE(id != ids[kyxavatar::kBodyMesh] && id != ids[kyxavatar::kClothingMesh]) << "the avatar took them";
    }
    // The combined mesh has no file of its own, so its id is derived from its parts. The 64-bit
    // sum may wrap around, which unsigned arithmetic defines.
    const std::uint64_t sum = ids[kyxavatar::kBodyMesh] + ids[kyxavatar::kClothingMesh] + ids[kyxavatar::kEyewearMesh];
    EXPECT_EQ(asset->sourceMeshIds().size(), 3u);
    EXPECT_EQ(asset->submeshCount(), 2u) << "the expressive body has two submeshes";
    EXPECT_EQ(asset->avatar(), avatar.handle());
    // Five body joints and one eyewear joint; the clothing adds none.
    EXPECT_EQ(asset->data().bindPose.jointCount, 6u);
    EXPECT_STREQ(asset->data().bindPose.jointNames[0], "body_JNT");
    const kyxavatar::AvatarBodyComponent& body = *avatar.body();
    // The combined part lives in a slot of its own. Slot 0 is empty afterwards, so code that looks
    // up the body through slot 0 gets null once the combine is applied.
    ASSERT_EQ(body.renderParts().size(), 1u);
    ASSERT_NE(body.slot(kyxavatar::kCombinedSlot), nullptr);
    EXPECT_EQ(body.slot(0), nullptr);
    const auto* part = body.slot(kyxavatar::kCombinedSlot);
    EXPECT_EQ(part->type(), version == 0 ? 0u : 3u);
    const std::uint64_t meshId = version == 0
                                     ? const_cast<kyxavatar::AvatarSkinnedMeshRenderPartInterface*>(part)->skinnedMeshRecord()->meshAssetID
                                     : const_cast<kyxavatar::AvatarSkinnedMeshRenderPartInterface*>(part)->skinnedMeshPBSV2Record()->meshAssetID;
    EXPECT_EQ(meshId, sum) << "the wrapping sum of the part ids";
    EXPECT_EQ(body.bodyPartType(part), 5u);
    if (version == 1) {
      // The combined part carries five materials although only three meshes went into it.
      EXPECT_EQ(static_cast<const kyxavatar::AvatarSkinnedMeshPhysicallyBasedRenderPart*>(part)->materials().size(), 5u);
    }
    // The combined part follows the head and switches with the body.
    avatar.updateBody(kyxavatar::makeTransform({0.5f, 1.7f, 0}, {}));
    avatar.finalizePose(0.01f);
    EXPECT_NE(part->dirtyJoints(), 0u);
    // With no active capability the published mask drops to 0, so the combined part is switched
    // off just as the separate body parts would be.
    avatar.setActiveCapabilities(0);
    EXPECT_EQ(const_cast<kyxavatar::AvatarSkinnedMeshRenderPartInterface*>(part)->publishedMask(), 0u);
    kyxavatar::DestroyAvatar(&avatar);
  }
}

// One loaded mesh satisfies one waiting avatar per offer. Three offers of the same mesh therefore
// return true, true and false: the first avatar, the second, then nobody.
TEST_F(BodyCombine, AMeshTwoAvatarsWaitForGoesToTheFirstThenTheSecond) {
  kyxavatar::Avatar& a = create(Spec(0).combined(), 1);
  kyxavatar::Avatar& b = create(Spec(0).combined(), 1);
  // The order follows the avatars' handles, not the order of creation, so the test must find out
  // which of the two is asked first.
  kyxavatar::Avatar& first = a.handle() < b.handle() ? a : b;
  kyxavatar::Avatar& second = &first == &a ? b : a;
  const std::uint64_t id = a.specification().ids()[kyxavatar::kBodyMesh];
  ASSERT_TRUE(first.body()->isPendingMesh(id) && second.body()->isPendingMesh(id));
  const avatar1_files::CombineFixtures f = avatar1_files::combineFixtures();
  const auto mesh = parse(f.body);
  EXPECT_TRUE(kyxavatar::OfferAssetToAvatars(id, mesh.get()));
  EXPECT_FALSE(first.body()->isPendingMesh(id)) << "the first in set order took it";
  EXPECT_TRUE(second.body()->isPendingMesh(id));
  EXPECT_TRUE(kyxavatar::OfferAssetToAvatars(id, mesh.get()));
  EXPECT_FALSE(second.body()->isPendingMesh(id));
  EXPECT_FALSE(kyxavatar::OfferAssetToAvatars(id, mesh.get())) << "a third load goes to the host";
  kyxavatar::DestroyAvatar(&a);
  kyxavatar::DestroyAvatar(&b);
}

// Changes the avatar between the moment its last part mesh arrives and the moment the combined
// mesh is applied, once by destroying it and once by editing its parts.
TEST_F(BodyCombine, DestroyingOrSwappingWhileTheCombineIsQueuedIsClean) {
  for (bool destroy : {true, false}) {
    kyxavatar::Avatar& avatar = create(Spec(0).combined(), 1);
    const std::uint64_t body = avatar.specification().ids()[kyxavatar::kBodyMesh];
    loadParts(avatar);
    // Pop until the parts are taken: the combine is then queued or running.
    popUntil([&](const auto&) { return !avatar.body()->isPendingMesh(body) && avatar.body()->slot(1) != nullptr &&
                                       !avatar.body()->isPendingMesh(avatar.specification().ids()[kyxavatar::kClothingMesh]) &&
                                       !avatar.body()->isPendingMesh(avatar.specification().ids()[kyxavatar::kEyewearMesh]); });
    AvatarMaterialData material{};
    material.baseColor = {1, 0, 0, 1};
    if (destroy) {
      kyxavatar::DestroyAvatar(&avatar);
      // A new avatar may take the old one's address; the combine must not reach it.
      kyxavatar::Avatar& next = create(Spec(0), 1);
      // The condition is never true, so this waits the full 500 ms and gives a queued combine time
      // to finish. No combined mesh may arrive, and the new avatar must keep its three parts.
      auto popped = popUntil([](const auto&) { return false; }, std::chrono::milliseconds(500));
      EXPECT_EQ(combined(popped), nullptr);
      EXPECT_EQ(next.body()->renderParts().size(), 3u);
    } else {
      // Replaces the clothing and removes the eyewear while the combine is pending. The combined
      // mesh must still arrive and leave a single render part.
      avatar.body()->swapRenderPart(1, 5, material);
      avatar.body()->removeRenderPart(2);
      auto popped = popUntil([](const auto& messages) { return combined(messages) != nullptr; });
      ASSERT_NE(combined(popped), nullptr);
      EXPECT_EQ(avatar.body()->renderParts().size(), 1u);
    }
  }
}

// A parent index is usable only if it is smaller than the joint's own. Joint 4 has parent 3, so
// giving joint 3 the parent 4 makes a loop, and 60 lies outside the skeleton. Both joints must be
// treated as roots for the head and chest to come out finite.
TEST_F(BodyCombine, ParentsThatAreNoEarlierJointCountAsRootsOfTheBody) {
  avatar1_files::CombineFixtures f = avatar1_files::combineFixtures();
  f.body.skeleton.joints[2].parent = 60;  // past every joint
  f.body.skeleton.joints[3].parent = 4;   // a later joint
  const kyxavatar::AvatarSpecification& spec = specification(Spec(0).combined());
  kyxavatar::AssetIdSet referenced, waiting;
  // The component is built without an avatar, so the test itself must feed the meshes, prepare the
  // combine and apply it, in that order.
  kyxavatar::AvatarBodyComponent body(spec, referenced, waiting);
  const kyxavatar::SpecificationAssetIds& ids = spec.ids();
  const std::uint64_t partIds[3] = {ids[kyxavatar::kBodyMesh], ids[kyxavatar::kClothingMesh], ids[kyxavatar::kEyewearMesh]};
  const avatar1_files::MeshFile* files[3] = {&f.body, &f.clothing, &f.eyewear};
  for (int i = 0; i < 3; ++i)
    body.onPartMeshLoaded(std::make_unique<kyxavatar::AssetLoadedMessage>(partIds[i], 5, parse(*files[i]).get()));
  std::optional<CombineInput> input = body.prepareCombine();
  ASSERT_TRUE(input.has_value());
  // Builds and applies in place instead of through the queue. The build is handed over to the
  // body, which publishes the combined mesh as a message.
  body.applyCombinedMesh(kyxavatar::BuildCombinedMesh(*input), nullptr);
  auto popped = popUntil([](const auto& messages) { return combined(messages) != nullptr; });
  ASSERT_NE(combined(popped), nullptr);
  // The pose has to be set before update, which computes the joints that headMatrix and
  // chestPosition read.
  body.setHeadPose(kyxavatar::quantizeTransform(kyxavatar::makeTransform({0, 1.7f, 0}, {})));
  body.update(true, 0.01f, false, false);
  const kyxavatar::Matrix4 head = body.headMatrix();
  for (float v : head) EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(body.chestPosition().y));
}

TEST_F(BodyCombine, PartsBeyondTheLimitsStaySeparateAndReachTheHost) {
  const avatar1_files::CombineFixtures f = avatar1_files::combineFixtures();
  struct Case {
    const avatar1_files::MeshFile* body;
    const avatar1_files::MeshFile* clothing;
    const avatar1_files::MeshFile* eyewear;
  };
  // The first case goes over the vertex limit with 70000 vertices in body and clothing alone. The
  // second goes over the joint limit with the 70 joints of body and eyewear.
  for (const Case& c : {Case{&f.wideBody, &f.wideClothing, &f.eyewear}, Case{&f.jointyBody, &f.clothing, &f.jointyEyewear}}) {
    LogCapture log;
    const kyxavatar::AvatarSpecification& spec = specification(Spec(0).combined());
    kyxavatar::AssetIdSet referenced, waiting;
    kyxavatar::AvatarBodyComponent body(spec, referenced, waiting);
    const kyxavatar::SpecificationAssetIds& ids = spec.ids();
    const std::uint64_t partIds[3] = {ids[kyxavatar::kBodyMesh], ids[kyxavatar::kClothingMesh], ids[kyxavatar::kEyewearMesh]};
    const avatar1_files::MeshFile* files[3] = {c.body, c.clothing, c.eyewear};
    bool last = false;
    for (int i = 0; i < 3; ++i) {
      auto mesh = parse(*files[i]);
      // Only the result of the third call is kept: it must be true, since no part mesh is missing
      // any more.
      last = body.onPartMeshLoaded(std::make_unique<kyxavatar::AssetLoadedMessage>(partIds[i], 5, mesh.get()));
    }
    ASSERT_TRUE(last);
    // An empty result means no combine. The held messages then have to reach the queue in the
    // order the meshes arrived, still with their assets, so that the host can use the separate
    // parts.
    EXPECT_FALSE(body.prepareCombine().has_value());
    auto popped = popUntil([](const auto& messages) { return messages.size() >= 3; });
    ASSERT_EQ(popped.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(popped[static_cast<std::size_t>(i)]->AssetLoadedRecord()->assetID, partIds[i]);
      EXPECT_NE(popped[static_cast<std::size_t>(i)]->AssetLoadedRecord()->asset, nullptr);
    }
    bool warned = false;
    // Compares only the start of the line, so the warning for either limit is accepted.
    for (const std::string& line : log.all()) warned = warned || line.starts_with("avatarbodycomponent::Combined Meshes: ");
    EXPECT_TRUE(warned);
    EXPECT_EQ(body.renderParts().size(), 3u) << "the parts stay";
  }
}

}  // namespace
}  // namespace avatar1_test
