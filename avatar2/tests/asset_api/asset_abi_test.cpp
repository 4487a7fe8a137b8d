/*
 * Exercises the asset exports as a C host would call them, first without a loaded asset and then
 * on the default avatar. The early tests pin the result codes, log texts and output values of
 * refused calls, and how sub-mesh kinds follow from names. The last test loads an avatar by
 * running tasks and frames itself, and collects resource ids through a callback. It then reads
 * geometry, morph targets, material and images from the first resource, and finally reports the
 * resources as ready so that the request can finish.
 */
#include <gtest/gtest.h>

#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_AssetMaterial.h"
#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"
#include "kyxAvatar2/kyxAvatar2_AssetVertexBuffer.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

namespace {

// The asset exports as a host reaches them, before any asset has loaded.
class AssetAbi : public Avatar2Abi {};

TEST_F(AssetAbi, RefusalsBeforeAndAfterStart) {
  auto outstanding = AVATAR2_EXPORT(kyxAvatar2Asset_GetNumberOutstandingAssets);
  auto release = AVATAR2_EXPORT(kyxAvatar2Asset_ReleaseResource);
  auto getName = AVATAR2_EXPORT(kyxAvatar2Asset_GetName);
  auto requestInfo = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
  // The exports can be looked up and called before start(), and they answer with a result code.
  // The count and the error share one return value here.
  EXPECT_EQ(outstanding(), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(release(5), kyxAvatar2Result_NotInitialized);
  start();
  // Start-up loads the manifests; a few frames finish them.
  auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
  for (int frame = 0; frame < 20 && outstanding() != 0; ++frame) {
    // Runs tasks until the result is something other than success, then lets a frame pass. The
    // limit of 20 frames keeps a stuck load from hanging the test.
    while (runTask() == kyxAvatar2Result_Success) {
    }
    update(0.0f);
  }
  EXPECT_EQ(outstanding(), 0);
  // Id 0 is refused as a bad parameter before it is looked up, while 5 is a valid id that matches
  // nothing.
  EXPECT_EQ(release(0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Attempting to release resource with empty id"));
  EXPECT_EQ(release(5), kyxAvatar2Result_NotFound);
  // Filled with 'x' to show that the refused call still writes a terminator. One byte has room for
  // nothing else, which is why the log speaks of an empty span.
  char name[1] = {'x'};
  EXPECT_EQ(getName(5, name, 1), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(name[0], '\0');
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Asset_GetName. Required !bufferSpan.empty()"));
  kyxAvatar2LoadRequestInfo info{};
  EXPECT_EQ(requestInfo(42, &info), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Load Request 42 not found"));
  // The struct was zeroed, so the largest 32-bit signed value shows that the call fills it in even
  // when the request is not found.
  EXPECT_EQ(info.failureReason, 2147483647);
}

TEST_F(AssetAbi, SubMeshKindsOfNames) {
  auto deduce = AVATAR2_EXPORT(kyxAvatar2Asset_DeduceMaterialSubMeshFromName);
  auto deduceView = AVATAR2_EXPORT(kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView);
  start();
  uint32_t flags = 0;
  // The name contains two kinds, and the result is headwear alone, not a combination of flags.
  ASSERT_EQ(deduce(&flags, "Hair_Headwear"), kyxAvatar2Result_Success);
  EXPECT_EQ(flags, uint32_t{kyxAvatar2SubMesh_Headwear});
  EXPECT_EQ(deduce(&flags, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required matName.data != nullptr"));
  // The view version takes the name first and the flags second, the reverse of the other call. Its
  // length decides: 8 covers all of "EyeBrows", while length 0 is refused even though the pointer
  // is valid.
  ASSERT_EQ(deduceView(kyxAvatar2StringView{"EyeBrows", 8}, &flags), kyxAvatar2Result_Success);
  EXPECT_EQ(flags, uint32_t{kyxAvatar2SubMesh_Brow});
  EXPECT_EQ(deduceView(kyxAvatar2StringView{"x", 0}, &flags), kyxAvatar2Result_BadParameter);
}

// The default avatar, loaded from the default archive beside the library as a host
// loads it (the host runs the load's tasks itself), read through the asset interface.
class DefaultAvatarAbi : public Avatar2Abi {
 protected:
  // Static to match the callback type; context carries the fixture's vector. Only notices with
  // status 1 add an id.
  static void onResource(const kyxAvatar2ResourceNotice* notice, void* context) {
    if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
  }
  // Runs tasks and frames until the request leaves the loading states or the frames run out.
  int32_t runFrames(kyxAvatar2RequestId request, int frames) {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    auto requestInfo = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
    kyxAvatar2LoadRequestInfo info{};
    for (int frame = 0; frame < frames; ++frame) {
      while (runTask() == kyxAvatar2Result_Success) {
      }
      update(1.0f / 60.0f);
      requestInfo(request, &info);
      // An id waiting in resources also ends the loop. A caller that wants to run on until the
      // request finishes must empty the vector first, or each call stops after a single frame.
      if (info.state >= 7 || !resources.empty()) break;
    }
    return info.state;
  }
  std::vector<kyxAvatar2ResourceId> resources;
};

TEST_F(DefaultAvatarAbi, LoadsFromTheArchiveAndReadsBack) {
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.resourceCallback = &DefaultAvatarAbi::onResource;
  info.resourceContext = &resources;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  kyxAvatar2EntityCreateInfo entityInfo{};
  // Rendering is the only feature requested, so the load is examined without animation.
  entityInfo.features = kyxAvatar2EntityFeature_Rendering_Prims;
  kyxAvatar2EntityId entity = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&entityInfo, &entity), kyxAvatar2Result_Success);
  const kyxAvatar2EntityLoadSettings settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
  kyxAvatar2RequestId request = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri)(entity, "zip://models/default_model.glb", &settings, &request),
            kyxAvatar2Result_Success);
  // The returned state is not needed here: this call normally stops at the first resource, before
  // the request is finished.
  runFrames(request, 200);
  // Has to stop the test, since front() on an empty vector is undefined.
  ASSERT_FALSE(resources.empty());
  const kyxAvatar2ResourceId resource = resources.front();

  int32_t primitives = 0, images = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveCount)(resource, &primitives), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageCount)(resource, &images), kyxAvatar2Result_Success);
  EXPECT_EQ(primitives, 2);
  EXPECT_EQ(images, 2);
  kyxAvatar2PrimitiveInfo body{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveByIndex)(resource, 0, &body), kyxAvatar2Result_Success);
  uint32_t vertices = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetVertexCount)(body.vertexBufferId, &vertices),
            kyxAvatar2Result_Success);
  // Also guards the reads of the first element further down, which need at least one vertex.
  ASSERT_GT(vertices, 0u);

  // Every attribute: present ones copy, absent ones say so.
  std::vector<kyxAvatar2Vector4f> buffer(vertices);
  // Four floats per vertex make 16 bytes, the largest element read here, so one buffer serves each
  // attribute in turn and every call overwrites the last.
  const auto bytes = static_cast<uint32_t>(buffer.size() * sizeof buffer[0]);
  auto* floats = reinterpret_cast<kyxAvatar2Vector3f*>(buffer.data());
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetPositions)(body.vertexBufferId, floats, bytes, 0),
            kyxAvatar2Result_Success);
  // With a final argument of 0 the positions are packed at 12 bytes each, so 100 vertices would
  // need 1200 bytes. One byte less is refused.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetPositions)(body.vertexBufferId, floats, vertices * 12 - 1, 0),
            kyxAvatar2Result_BufferTooSmall);
  // Spaces the three-float normals 16 bytes apart, which takes up the buffer exactly.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetNormals)(body.vertexBufferId, floats, bytes, 16),
            kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetTexCoord0)(
                body.vertexBufferId, reinterpret_cast<kyxAvatar2Vector2f*>(buffer.data()), bytes, 0),
            kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetJointIndices)(
                body.vertexBufferId, reinterpret_cast<kyxAvatar2Vector4us*>(buffer.data()), bytes, 0),
            kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetJointWeights)(body.vertexBufferId, buffer.data(), bytes, 0),
            kyxAvatar2Result_Success);
  // Reads the first weight of the first vertex. It must come before the next call that writes to
  // the shared buffer, which is the one for the morph positions.
  EXPECT_EQ(buffer[0].x, 1.0f);
  // A missing attribute is reported as such even with a null pointer and size 0, so a host can ask
  // for it without providing a buffer.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetTangents)(body.vertexBufferId, nullptr, 0, 0),
            kyxAvatar2Result_DataNotAvailable);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetColors)(body.vertexBufferId, nullptr, 0, 0),
            kyxAvatar2Result_DataNotAvailable);
  // Indices are 16 bits wide, hence two bytes each in the size passed.
  std::vector<uint16_t> indices(body.indexCount);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Primitive_GetIndexData)(body.id, indices.data(), body.indexCount * 2),
            kyxAvatar2Result_Success);
  std::vector<uint32_t> materialTypes(vertices);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetMaterialTypes)(body.id, body.vertexBufferId, materialTypes.data(),
                                                                    vertices * 4, 0),
            kyxAvatar2Result_Success);
  EXPECT_EQ(materialTypes.front(), 3u);  // body and head

  // Morph targets, material, skin and sub-meshes.
  uint32_t morphs = 0, jaw = 99;
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetMorphTargetCount)(body.morphTargetBufferId, &morphs),
            kyxAvatar2Result_Success);
  EXPECT_EQ(morphs, 3u);
  // Turns the name into an index, which the next call needs to pick the morph target. The starting
  // value of 99 lies outside the three targets, so it could not pass for a result.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2MorphTarget_GetByName)(body.morphTargetBufferId, "face_jawDrop", &jaw),
            kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2MorphTarget_GetVertexPositions)(body.morphTargetBufferId, jaw, buffer.data(),
                                                                     bytes, 16),
            kyxAvatar2Result_Success);
  kyxAvatar2MaterialTexture texture{};
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Primitive_GetMaterialTextureByIndex)(body.id, 0, &texture),
            kyxAvatar2Result_Success);
  EXPECT_NE(texture.image, 0u);
  std::vector<kyxAvatar2JointInfo> joints(body.jointCount);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Primitive_GetJointInfo)(body.id, joints.data(), body.jointCount * 68),
            kyxAvatar2Result_Success);
  uint32_t subMeshes = 0;
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Primitive_GetSubMeshCount)(body.id, &subMeshes), kyxAvatar2Result_Success);
  EXPECT_EQ(subMeshes, 2u);

  // Images, then the load completes once the resource is ready to render.
  kyxAvatar2ImageInfo image{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageByIndex)(resource, 0, &image), kyxAvatar2Result_Success);
  std::vector<uint8_t> pixels(image.dataSize);
  // The image needs its full dataSize: one byte less is refused, and the exact size is accepted.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageDataByIndex)(resource, 0, pixels.data(), image.dataSize - 1),
            kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageDataByIndex)(resource, 0, pixels.data(), image.dataSize),
            kyxAvatar2Result_Success);
  // The request does not complete until the host reports its resources as ready, so this has to
  // come before waiting for the final state.
  for (kyxAvatar2ResourceId id : resources)
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id), kyxAvatar2Result_Success);
  // Leftover ids would make runFrames() stop after one frame per call, and ten rounds might then
  // be too few.
  resources.clear();
  int32_t state = 0;
  // Allows up to 10 × 20 = 200 frames and stops as soon as the state reaches 7. Calling in rounds
  // carries on if another resource notice cuts one short.
  for (int round = 0; round < 10 && state < 7; ++round) state = runFrames(request, 20);
  EXPECT_EQ(state, 7);  // Success
}

}  // namespace
