/*
 * Exercises the library's asset exports: refusals before and after start-up, then the default
 * avatar read back through its resource, primitive, buffer and image ids, and finally the compact
 * mesh and skinning data. DefaultAvatarAbi runs tasks and frames until a resource is announced;
 * CompactDataAbi builds on it, so its tests begin with the body primitive and its vertex count at
 * hand. Compact skinning data has to be initialised before it can be described or copied. The
 * plain vertex and morph target buffers serve as the reference that the compact copies are decoded
 * and compared against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactMesh.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactSkinning.h"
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
  // Both calls come before start(), so even an id that could not exist is answered with
  // NotInitialized; the same release(5) gives NotFound further down.
  EXPECT_EQ(outstanding(), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(release(5), kyxAvatar2Result_NotInitialized);
  start();
  // Start-up loads the manifests; a few frames finish them.
  auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
  // Each frame first drains the tasks that are ready, then updates, since an update can queue more
  // work. The loop ends as soon as nothing is outstanding and gives up after 20 frames.
  for (int frame = 0; frame < 20 && outstanding() != 0; ++frame) {
    while (runTask() == kyxAvatar2Result_Success) {
    }
    update(0.0f);
  }
  EXPECT_EQ(outstanding(), 0);
  // Id 0 is refused as empty, before any lookup; 5 is a well-formed id that names no resource.
  EXPECT_EQ(release(0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Attempting to release resource with empty id"));
  EXPECT_EQ(release(5), kyxAvatar2Result_NotFound);
  // A single byte has room for the terminator alone. The call refuses it with the message for an
  // empty span, yet still ends the string, which the initial 'x' makes visible.
  char name[1] = {'x'};
  EXPECT_EQ(getName(5, name, 1), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(name[0], '\0');
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Asset_GetName. Required !bufferSpan.empty()"));
  // The record starts zeroed, so the failure reason checked below was written by the refused call
  // itself.
  kyxAvatar2LoadRequestInfo info{};
  EXPECT_EQ(requestInfo(42, &info), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Load Request 42 not found"));
  EXPECT_EQ(info.failureReason, 2147483647);
}

TEST_F(AssetAbi, SubMeshKindsOfNames) {
  auto deduce = AVATAR2_EXPORT(kyxAvatar2Asset_DeduceMaterialSubMeshFromName);
  auto deduceView = AVATAR2_EXPORT(kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView);
  start();
  uint32_t flags = 0;
  // The name contains both "Hair" and "Headwear"; the result is the headwear flag alone, not a
  // union of the two.
  ASSERT_EQ(deduce(&flags, "Hair_Headwear"), kyxAvatar2Result_Success);
  EXPECT_EQ(flags, uint32_t{kyxAvatar2SubMesh_Headwear});
  EXPECT_EQ(deduce(&flags, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required matName.data != nullptr"));
  // The view form takes the name first and the output second, the reverse of the call above. Its
  // length counts, not a terminator: 8 covers all of "EyeBrows", while a length of 0 is refused
  // below although the pointer is valid.
  ASSERT_EQ(deduceView(kyxAvatar2StringView{"EyeBrows", 8}, &flags), kyxAvatar2Result_Success);
  EXPECT_EQ(flags, uint32_t{kyxAvatar2SubMesh_Brow});
  EXPECT_EQ(deduceView(kyxAvatar2StringView{"x", 0}, &flags), kyxAvatar2Result_BadParameter);
}

// The default avatar, loaded from the default archive beside the library as a host
// loads it (the host runs the load's tasks itself), read through the asset interface.
class DefaultAvatarAbi : public Avatar2Abi {
 protected:
  // Runs tasks and frames until the request leaves the loading states or the frames run out.
  int32_t runFrames(kyxAvatar2RequestId request, int frames) {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    auto requestInfo = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
    kyxAvatar2LoadRequestInfo info{};
    for (int frame = 0; frame < frames; ++frame) {
      // Success and Pending both keep the loop going, so the frame advances once runTask gives
      // some other result.
      for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
           ran = runTask()) {
      }
      update(1.0f / 60.0f);
      requestInfo(request, &info);
      // Any entry in resources also ends the loop. A caller that waits for the load to complete
      // has to clear the list first, or each call returns after a single frame.
      if (info.state >= 7 || !resources.empty()) break;
    }
    return info.state;
  }
  // Starts with the resource notices, loads the default avatar into a new entity and
  // runs frames until its resource arrives.
  void loadDefaultAvatar() {
    // A fatal assertion inside a helper returns from that helper alone; the wrapper makes this
    // function stop as well, so no frames are run for a load that did not start.
    ASSERT_NO_FATAL_FAILURE(startLoading("zip://models/default_model.glb"));
    runFrames(loadRequest, 200);
    ASSERT_FALSE(resources.empty());
  }
};

TEST_F(DefaultAvatarAbi, LoadsFromTheArchiveAndReadsBack) {
  ASSERT_NO_FATAL_FAILURE(loadDefaultAvatar());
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
  ASSERT_GT(vertices, 0u);

  // Every attribute: present ones copy, absent ones say so.
  std::vector<kyxAvatar2Vector4f> buffer(vertices);
  // One buffer of four floats per vertex is reused for every attribute. It is sized for the widest
  // of them, so the narrower ones fit whether they are packed (stride 0) or spread at 16 bytes.
  const auto bytes = static_cast<uint32_t>(buffer.size() * sizeof buffer[0]);
  auto* floats = reinterpret_cast<kyxAvatar2Vector3f*>(buffer.data());
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetPositions)(body.vertexBufferId, floats, bytes, 0),
            kyxAvatar2Result_Success);
  // Packed positions take 12 bytes each, so this is one byte short of the whole.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetPositions)(body.vertexBufferId, floats, vertices * 12 - 1, 0),
            kyxAvatar2Result_BufferTooSmall);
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
  // Vertex 0 follows a single joint with full weight. The check has to come before the next copy
  // overwrites the buffer.
  EXPECT_EQ(buffer[0].x, 1.0f);
  // Fatal on failure, because the next line would otherwise read the joint weights left in the
  // buffer.
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetTangents)(body.vertexBufferId, buffer.data(), bytes, 16),
            kyxAvatar2Result_Success);
  EXPECT_NEAR(std::abs(buffer[0].w), 1.0f, 1e-6f) << "the handedness";
  // The avatar has no colours, and that is the answer even with no destination and a size of 0.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetColors)(body.vertexBufferId, nullptr, 0, 0),
            kyxAvatar2Result_DataNotAvailable);
  // The size passed below is two bytes per index, so the indices are read as 16-bit values.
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
  EXPECT_EQ(morphs, 15u);
  // jaw starts at 99, beyond the 15 targets, so a lookup that succeeded without writing an index
  // could not pass for a real one in the next call.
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
  // The size is counted as 68 bytes per joint, which ties this call to the record's layout: the
  // struct must be at least that large for the vector to hold the copy.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Primitive_GetJointInfo)(body.id, joints.data(), body.jointCount * 68),
            kyxAvatar2Result_Success);
  uint32_t subMeshes = 0;
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Primitive_GetSubMeshCount)(body.id, &subMeshes), kyxAvatar2Result_Success);
  EXPECT_EQ(subMeshes, 2u);

  // Images, then the load completes once the resource is ready to render.
  kyxAvatar2ImageInfo image{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageByIndex)(resource, 0, &image), kyxAvatar2Result_Success);
  std::vector<uint8_t> pixels(image.dataSize);
  // One byte short is refused outright; the same call with the full size succeeds.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageDataByIndex)(resource, 0, pixels.data(), image.dataSize - 1),
            kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetImageDataByIndex)(resource, 0, pixels.data(), image.dataSize),
            kyxAvatar2Result_Success);
  // Every announced resource is marked ready, not just the one read above; the load waits for this
  // before it reports success.
  for (kyxAvatar2ResourceId id : resources)
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id), kyxAvatar2Result_Success);
  // Emptied so that runFrames stops at the final state again and not at the first frame. The loop
  // below then allows up to 10 rounds of 20 frames.
  resources.clear();
  int32_t state = 0;
  for (int round = 0; round < 10 && state < 7; ++round) state = runFrames(loadRequest, 20);
  EXPECT_EQ(state, 7);  // Success
}

TEST_F(DefaultAvatarAbi, AHostThreadHandsTheModelBackDuringTheFrames) {
  ASSERT_NO_FATAL_FAILURE(loadDefaultAvatar());
  // The thread reads this constant copy, so this thread can clear and refill resources during the
  // frames without the two sharing a list.
  const std::vector<kyxAvatar2ResourceId> loaded = resources;
  resources.clear();
  auto ready = AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender);
  // Relaxed: the flag orders nothing, so the frames meet the hand-back unsynchronised.
  std::atomic<bool> handedBack = false;
  // The lambda refers to locals of this test, so the thread has to be joined before they go out of
  // scope. The export is looked up beforehand, which leaves the thread nothing to do but the
  // hand-back.
  std::thread host([&] {
    for (kyxAvatar2ResourceId id : loaded) EXPECT_EQ(ready(id), kyxAvatar2Result_Success);
    handedBack.store(true, std::memory_order_relaxed);
  });
  int32_t state = 0;
  while (!handedBack.load(std::memory_order_relaxed)) state = runFrames(loadRequest, 1);
  // The hand-back may finish before a single frame has run, leaving state at 0, or in the middle
  // of one. Either way the load still needs frames after it to reach its end.
  for (int round = 0; round < 10 && state < 7; ++round) state = runFrames(loadRequest, 20);
  host.join();
  EXPECT_EQ(state, 7);  // Success
}

// The start-up's built-in default model, read in the resource callback that announces it.
class StartUpDefaultModelAbi : public Avatar2Abi {
 protected:
  // Carries what the callback needs through its context pointer: the exports to call, and the
  // results to bring back. A static callback has no fixture to look them up from.
  struct Noticed {
    decltype(&kyxAvatar2Asset_GetPrimitiveCount) count = nullptr;
    decltype(&kyxAvatar2Asset_GetPrimitiveByIndex) primitive = nullptr;
    decltype(&kyxAvatar2Asset_GetLodFlags) lodFlags = nullptr;
    std::vector<uint32_t> flags;  // of each primitive of each announced resource
    int resources = 0;
  };
  static void readLods(const kyxAvatar2ResourceNotice* notice, void* context) {
    // Notices with another status are ignored, so resources counts just the announcements that are
    // read here.
    if (notice->status != 1) return;
    auto& noticed = *static_cast<Noticed*>(context);
    // Counted before the reads. If one of them fails, its assertion leaves this callback early and
    // the flags stay incomplete, but the test's frame loop still ends.
    ++noticed.resources;
    int32_t count = 0;
    ASSERT_EQ(noticed.count(notice->resourceId, &count), kyxAvatar2Result_Success);
    for (int32_t i = 0; i < count; ++i) {
      kyxAvatar2PrimitiveInfo info{};
      ASSERT_EQ(noticed.primitive(notice->resourceId, static_cast<uint32_t>(i), &info), kyxAvatar2Result_Success);
      uint32_t flags = 0;
      ASSERT_EQ(noticed.lodFlags(info.id, &flags), kyxAvatar2Result_Success);
      noticed.flags.push_back(flags);
    }
  }
};

TEST_F(StartUpDefaultModelAbi, ItsAnnouncedMeshesShowAtEveryLevelOfDetail) {
  Noticed noticed;
  // The pointers are filled in before initialize installs the callback, because readLods calls
  // them without a null check.
  noticed.count = AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveCount);
  noticed.primitive = AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveByIndex);
  noticed.lodFlags = AVATAR2_EXPORT(kyxAvatar2Asset_GetLodFlags);
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.resourceCallback = &StartUpDefaultModelAbi::readLods;
  info.resourceContext = &noticed;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  // Stops at the first announced resource, or after 200 frames, in which case the count below
  // fails the test.
  for (int frame = 0; frame < 200 && noticed.resources == 0; ++frame) runFrame();
  ASSERT_EQ(noticed.resources, 1);
  ASSERT_FALSE(noticed.flags.empty());
  // 0x1F has the five low bits set. Each primitive is checked on its own, so one that shows at
  // fewer levels cannot hide behind the others.
  for (uint32_t flags : noticed.flags) EXPECT_EQ(flags, 0x1Fu);
}

// The compact skinning buffers' descriptions and copies.
using Describe = decltype(&kyxCompactSkinningData_GetJointWeightsMetaData);
using PlainCopy = decltype(&kyxCompactSkinningData_CopyJointWeights);
using DecodedCopy = decltype(&kyxCompactSkinningData_CopyPositions);

// The body primitive of the default avatar, read after the avatar has loaded.
class CompactDataAbi : public DefaultAvatarAbi {
 protected:
  // GoogleTest skips the test body after a fatal failure in SetUp, so the tests below can use body
  // and vertices without checking them again.
  void SetUp() override {
    DefaultAvatarAbi::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadDefaultAvatar());
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_GetPrimitiveByIndex)(resources.front(), 0, &body),
              kyxAvatar2Result_Success);
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetVertexCount)(body.vertexBufferId, &vertices),
              kyxAvatar2Result_Success);
  }
  kyxAvatar2PrimitiveInfo body{};
  uint32_t vertices = 0;
};

TEST_F(CompactDataAbi, MeshWordsFollowTheirLayout) {
  auto getMetaData = AVATAR2_EXPORT(kyxCompactMeshData_GetMetaData);
  auto copyBuffer = AVATAR2_EXPORT(kyxCompactMeshData_CopyBuffer);
  const kyxAvatar2CompactMeshAttributes all = kyxAvatar2CompactMeshAttributes_Colors |
                                              kyxAvatar2CompactMeshAttributes_TexCoord0 |
                                              kyxAvatar2CompactMeshAttributes_ColorsORMT;
  kyxAvatar2CompactMeshAttributeMetaData records[3]{};
  uint64_t bytes = 0;
  // An id far above those handed out; 0x7FFFFFF0 is the 2147483632 that the logged message quotes.
  EXPECT_EQ(getMetaData(0x7FFFFFF0u, all, records, 3, &bytes), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Could not find vertex buffer for id [2147483632]"));
  // The record count has to equal the number of attribute bits exactly: three bits with room for
  // two records is refused.
  EXPECT_EQ(getMetaData(body.vertexBufferId, all, records, 2, &bytes), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required PopCount<uint32_t>(attributes) == metaDataSize"));
  // One bit and one record, so the count check passes; the value 8 is refused for its own sake.
  EXPECT_EQ(getMetaData(body.vertexBufferId, 8, records, 1, &bytes), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(getMetaData(body.vertexBufferId, all, records, 3, &bytes), kyxAvatar2Result_Success);
  // No colours: the colour word stays (as zeros); no second colour set: a record of zeros.
  EXPECT_EQ(records[0].format, 9u);
  EXPECT_EQ(records[0].size, 4u);
  EXPECT_EQ(records[1].format, 11u);
  EXPECT_EQ(records[1].componentCount, 2u);
  EXPECT_EQ(records[2].size, 0u);
  // The records describe one interleaved layout and so share its stride: 4 bytes of colour and 4
  // of texture coordinates, with nothing for the missing second colour set. A mesh of 100 vertices
  // thus takes 800 bytes.
  for (const auto& record : records) EXPECT_EQ(record.stride, 8u);
  ASSERT_EQ(bytes, uint64_t{8} * vertices);

  // Two words per vertex and one spare at the end. The fill pattern shows both that a refused copy
  // leaves the first word alone and that a full copy stops before the spare.
  std::vector<uint32_t> words(2 * vertices + 1, 0xCDCDCDCDu);
  auto buffer = [&](uint64_t capacity) {
    return kyxAvatar2DataBuffer{reinterpret_cast<char*>(words.data()), capacity, 0};
  };
  EXPECT_EQ(copyBuffer(body.id, 0x7FFFFFF0u, all, buffer(bytes)), kyxAvatar2Result_NotFound);
  EXPECT_EQ(copyBuffer(0x7FFFFFF0u, body.vertexBufferId, all, buffer(bytes)), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Could not find primitive for id [2147483632]."));
  EXPECT_EQ(copyBuffer(body.id, body.vertexBufferId, all, buffer(0)), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required dataBuffer.size != 0"));
  EXPECT_EQ(copyBuffer(body.id, body.vertexBufferId, all, buffer(bytes - 1)), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(words.front(), 0xCDCDCDCDu) << "a refused copy writes nothing";
  ASSERT_EQ(copyBuffer(body.id, body.vertexBufferId, all, buffer(bytes)), kyxAvatar2Result_Success);
  EXPECT_EQ(words.back(), 0xCDCDCDCDu) << "exactly stride x vertex count bytes";

  std::vector<kyxAvatar2Vector2f> uvs(vertices);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetTexCoord0)(body.vertexBufferId, uvs.data(), vertices * 8, 0),
            kyxAvatar2Result_Success);
  // Matches the stored rounding: the value is clamped to 0..1, scaled by 65535 and rounded to the
  // nearest integer, with halves away from zero. 0.5 becomes 32767.5 and so 32768; 1.2 becomes
  // 65535.
  const auto unorm16 = [](float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535));
  };
  // Vertex v owns words 2v (colour, zero here) and 2v + 1, with u in the low half and v in the
  // high half: u = 1, v = 0 gives 0x0000FFFF. The words are in the vertex buffer's own order, so
  // no reorder table is needed.
  for (uint32_t v = 0; v < vertices; ++v) {
    ASSERT_EQ(words[2 * v], 0u) << v;
    ASSERT_EQ(words[2 * v + 1], unorm16(uvs[v].x) | unorm16(uvs[v].y) << 16) << v;
  }
}

TEST_F(CompactDataAbi, SkinningDataIsReadAfterInitialize) {
  auto initializeData = AVATAR2_EXPORT(kyxCompactSkinningData_Initialize);
  auto describeWeights = AVATAR2_EXPORT(kyxCompactSkinningData_GetJointWeightsMetaData);
  auto copyWeights = AVATAR2_EXPORT(kyxCompactSkinningData_CopyJointWeights);
  const uint32_t id = body.compactSkinningDataId;
  ASSERT_NE(id, 0u);
  kyxAvatar2CompactSkinningBufferMetaData meta{};
  // The id is known but not yet initialised, which is a different answer from the NotFound that an
  // unknown id gets below.
  EXPECT_EQ(describeWeights(id, &meta), kyxAvatar2Result_NotInitialized);
  EXPECT_TRUE(logged("Compact skinning data with id " + std::to_string(id) + " is not initialized"));
  EXPECT_EQ(initializeData(0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required id != kyxAvatar2CompactSkinningDataId_Invalid"));
  EXPECT_EQ(initializeData(0x7FFFFFF0u), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Cannot find compact skinning data for id 2147483632"));
  EXPECT_EQ(describeWeights(0x7FFFFFF0u, &meta), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Cannot find joint weights meta data for compact skinning data with id 2147483632"));
  ASSERT_EQ(initializeData(id), kyxAvatar2Result_Success);
  // Initialising a second time succeeds too, so callers need not track whether it has been done.
  ASSERT_EQ(initializeData(id), kyxAvatar2Result_Success);

  // The default avatar's facial targets are sparse: the vertices they move come first.
  kyxAvatar2CompactSkinningMetaData whole{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_GetMetaData)(id, &whole), kyxAvatar2Result_Success);
  EXPECT_GT(whole.morphedVertexCount, 0u);
  // An upper lid corner moves with its closed eye, its lid opening and its lid closing.
  EXPECT_EQ(whole.maxMorphsPerVertex, 3u);
  // Each vertex is either active or static, so the two counts add up to the whole mesh.
  EXPECT_EQ(whole.activeVertexCount + whole.staticVertexCount, vertices);
  if (whole.noClientConversion == 1) {
    EXPECT_EQ(whole.clientMatrix[0], 1.0f);
  }

  ASSERT_EQ(describeWeights(id, &meta), kyxAvatar2Result_Success);
  EXPECT_EQ(meta.format, kyxAvatar2ElementFormat_Float32);
  ASSERT_EQ(meta.count, vertices);
  ASSERT_EQ(meta.elementSize, 16u);
  // Four spare floats follow the data. They and the -1 fill, which is no valid weight, reveal a
  // copy that runs past its end or writes despite a refusal.
  std::vector<float> weights(4 * vertices + 4, -1.0f);
  EXPECT_EQ(copyWeights(id, weights.data(), meta.size - 1, 16), kyxAvatar2Result_BufferTooSmall);
  // Unlike the vertex buffer calls, a stride of 0 does not mean packed here: it is answered as
  // missing data, as is a size of 0. The packed stride of 16 has to be spelled out.
  EXPECT_EQ(copyWeights(id, weights.data(), meta.size, 0), kyxAvatar2Result_DataNotAvailable);
  EXPECT_EQ(copyWeights(id, weights.data(), 0, 16), kyxAvatar2Result_DataNotAvailable);
  EXPECT_EQ(copyWeights(id, nullptr, meta.size, 16), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(weights.front(), -1.0f) << "a refused copy writes nothing";
  ASSERT_EQ(copyWeights(id, weights.data(), meta.size, 16), kyxAvatar2Result_Success);
  EXPECT_EQ(weights[4 * vertices], -1.0f);
  // The active vertices come first in the compact order, so this range covers exactly those; the
  // weights of the static ones are not checked.
  for (uint32_t v = 0; v < whole.activeVertexCount; ++v) {
    const float sum = weights[4 * v] + weights[4 * v + 1] + weights[4 * v + 2] + weights[4 * v + 3];
    ASSERT_NEAR(sum, 1.0f, 1e-5f) << v;
  }

  // Positions are stored as 16-bit integers in the document's box; a refused copy
  // leaves the offset and scale alone.
  auto describePositions = AVATAR2_EXPORT(kyxCompactSkinningData_GetPositionsMetaData);
  auto copyPositions = AVATAR2_EXPORT(kyxCompactSkinningData_CopyPositions);
  ASSERT_EQ(describePositions(id, &meta), kyxAvatar2Result_Success);
  EXPECT_EQ(meta.format, kyxAvatar2ElementFormat_SNorm16);
  ASSERT_EQ(meta.count, vertices);
  ASSERT_EQ(meta.elementSize, 6u);
  std::vector<int16_t> stored(3 * vertices);
  // The sevens are markers: they must survive the refused copies and be replaced by the successful
  // one.
  kyxAvatar2Vector3f offset{7, 7, 7}, scale{7, 7, 7};
  EXPECT_EQ(copyPositions(id, stored.data(), meta.size, 6, nullptr, &scale), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required normalizationOffset != nullptr"));
  EXPECT_EQ(copyPositions(id, stored.data(), meta.size - 1, 6, &offset, &scale), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(offset.x, 7.0f);
  EXPECT_EQ(scale.x, 7.0f);
  ASSERT_EQ(copyPositions(id, stored.data(), meta.size, 6, &offset, &scale), kyxAvatar2Result_Success);

  // Decoded in the compact order, they are the vertex buffer's positions within one step.
  std::vector<uint16_t> reorder(vertices);
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_CopyVertexReorder)(id, reorder.data(), vertices * 2, 2),
            kyxAvatar2Result_Success);
  std::vector<kyxAvatar2Vector3f> positions(vertices);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetPositions)(body.vertexBufferId, positions.data(), vertices * 12, 0),
            kyxAvatar2Result_Success);
  // The comparison below holds just when the library applies no conversion to the host's space;
  // otherwise the two sets of positions would differ by clientMatrix.
  ASSERT_EQ(whole.noClientConversion, 1u);
  // A stored value s decodes to s / 32767 * scale + offset, so -32767 and 32767 land on offset -
  // scale and offset + scale. One step is the distance between neighbouring stored values.
  const float step[3] = {scale.x / 32767, scale.y / 32767, scale.z / 32767};
  const float centre[3] = {offset.x, offset.y, offset.z};
  for (uint32_t k = 0; k < vertices; ++k) {
    // The reorder table is indexed by compact position and gives the vertex's index in the
    // original buffer: if reorder[0] is 12, the first compact position is that of vertex 12.
    const kyxAvatar2Vector3f& expected = positions[reorder[k]];
    const float original[3] = {expected.x, expected.y, expected.z};
    for (int c = 0; c < 3; ++c) {
      const float decoded = static_cast<float>(stored[3 * k + c]) * step[c] + centre[c];
      // Each axis has its own tolerance of one step, since the box can be much larger along one
      // axis than along another.
      ASSERT_NEAR(decoded, original[c], step[c]) << k << " " << c;
    }
  }
}

TEST_F(CompactDataAbi, NormalsAndTangentsAreUnitVectors) {
  const uint32_t id = body.compactSkinningDataId;
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_Initialize)(id), kyxAvatar2Result_Success);
  const struct {
    Describe describe;
    DecodedCopy copy;
    uint32_t components;
  } buffers[] = {{AVATAR2_EXPORT(kyxCompactSkinningData_GetNormalsMetaData),
                  AVATAR2_EXPORT(kyxCompactSkinningData_CopyNormals), 3},
                 {AVATAR2_EXPORT(kyxCompactSkinningData_GetTangentsMetaData),
                  AVATAR2_EXPORT(kyxCompactSkinningData_CopyTangents), 4}};
  for (const auto& buffer : buffers) {
    kyxAvatar2CompactSkinningBufferMetaData meta{};
    ASSERT_EQ(buffer.describe(id, &meta), kyxAvatar2Result_Success);
    EXPECT_EQ(meta.format, kyxAvatar2ElementFormat_SNorm16);
    ASSERT_EQ(meta.count, vertices);
    // Two bytes per component: 6 for a normal, 8 for a tangent with its handedness.
    ASSERT_EQ(meta.elementSize, 2 * buffer.components);
    std::vector<int16_t> stored(buffer.components * vertices);
    kyxAvatar2Vector3f offset{7, 7, 7}, scale{7, 7, 7};
    ASSERT_EQ(buffer.copy(id, stored.data(), meta.size, meta.elementSize, &offset, &scale), kyxAvatar2Result_Success);
    // An offset of 0 and a scale of 1 mean that dividing by 32767 already yields the vector, which
    // is what the length check below relies on. The sevens set above show that the copy wrote
    // both.
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(scale.x, 1.0f);
    for (uint32_t v = 0; v < vertices; ++v) {
      float length = 0.0f;
      // The length is taken over x, y and z alone, also for tangents, whose fourth component is a
      // sign at full scale and would spoil the sum.
      for (uint32_t c = 0; c < 3; ++c) length += std::pow(stored[buffer.components * v + c] / 32767.0f, 2.0f);
      ASSERT_NEAR(std::sqrt(length), 1.0f, 1e-4f) << buffer.components << " " << v;
      if (buffer.components == 4) {
        ASSERT_EQ(std::abs(stored[4 * v + 3]), 32767) << "the handedness";
      }
    }
  }
}

TEST_F(CompactDataAbi, MorphDeltasHoldEveryMovedVertex) {
  const uint32_t id = body.compactSkinningDataId;
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_Initialize)(id), kyxAvatar2Result_Success);
  kyxAvatar2CompactSkinningMetaData whole{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_GetMetaData)(id, &whole), kyxAvatar2Result_Success);

  // The targets' decoded deltas, read through the morph target buffer: each vertex a
  // target moves is one entry of the compact deltas, each vertex any target moves counts
  // once among the morphed ones, and the jaw moves by its full 3 cm.
  uint32_t targets = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2VertexBuffer_GetMorphTargetCount)(body.morphTargetBufferId, &targets),
            kyxAvatar2Result_Success);
  std::vector<kyxAvatar2Vector3f> deltas(vertices);
  std::vector<bool> morphed(vertices, false);
  uint32_t moved = 0;
  float lowest = 0.0f;
  for (uint32_t t = 0; t < targets; ++t) {
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2MorphTarget_GetVertexPositions)(body.morphTargetBufferId, t, deltas.data(),
                                                                       vertices * 12, 12),
              kyxAvatar2Result_Success);
    for (uint32_t v = 0; v < vertices; ++v) {
      const kyxAvatar2Vector3f& delta = deltas[v];
      // A target reports a delta for every vertex, zero where it does not move one. Those are
      // skipped, because the compact data holds no entry for them.
      if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) continue;
      // Counts pairs of target and vertex, while the next line marks the vertex once: a vertex
      // moved by three targets adds 3 to moved and 1 to the morphed vertices.
      ++moved;
      morphed[v] = true;
      lowest = std::min(lowest, delta.y);
    }
  }
  EXPECT_EQ(static_cast<uint32_t>(std::count(morphed.begin(), morphed.end(), true)), whole.morphedVertexCount);
  // The tolerance is one 16-bit step at a scale of 3 cm, about a millionth of a metre.
  EXPECT_NEAR(lowest, -0.03f, 0.03f / 32767);

  kyxAvatar2CompactSkinningBufferMetaData meta{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_GetMorphPositionDeltasMetaData)(id, &meta),
            kyxAvatar2Result_Success);
  EXPECT_EQ(meta.format, kyxAvatar2ElementFormat_SNorm16);
  ASSERT_EQ(meta.count, moved + 1) << "one entry per moved vertex and target, and the terminator";
  // Filled with a non-zero pattern, so that the zero expected of the terminator at the end has to
  // come from the copy.
  std::vector<int16_t> stored(3 * meta.count, 0x5A5A);
  kyxAvatar2Vector3f offset{}, scale{};
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_CopyMorphPositionDeltas)(id, stored.data(), meta.size, 6, &offset,
                                                                           &scale),
            kyxAvatar2Result_Success);
  // With no offset, a stored zero decodes to exactly no movement, so the raw integers can be
  // tested for zero below.
  EXPECT_EQ(offset.y, 0.0f);
  float lowestEntry = 0.0f;
  for (uint32_t entry = 0; entry < meta.count; ++entry) {
    const float y = static_cast<float>(stored[3 * entry + 1]) / 32767 * scale.y + offset.y;
    if (entry + 1 < meta.count) {
      // Looks at y alone, which is enough because every moved vertex of this avatar has a vertical
      // part in its delta.
      ASSERT_NE(stored[3 * entry + 1], 0) << "every entry but the terminator moves: " << entry;
    }
    lowestEntry = std::min(lowestEntry, y);
  }
  // The lowest delta is compared and not the entries one by one, so the check does not depend on
  // the order of the compact entries.
  EXPECT_NEAR(lowestEntry, lowest, scale.y / 32767);
  EXPECT_EQ(stored[3 * (meta.count - 1) + 1], 0) << "the terminator is a zero delta";

  // No target moves normals or tangents.
  for (auto describe : {AVATAR2_EXPORT(kyxCompactSkinningData_GetMorphNormalDeltasMetaData),
                        AVATAR2_EXPORT(kyxCompactSkinningData_GetMorphTangentDeltasMetaData)}) {
    ASSERT_EQ(describe(id, &meta), kyxAvatar2Result_Success);
    EXPECT_EQ(meta.count, 0u);
  }
}

// Each buffer's description and copy, looked up by name as a host binds them.

TEST_F(CompactDataAbi, EveryBufferCopiesExactlyWhatItDescribes) {
  const uint32_t id = body.compactSkinningDataId;
  ASSERT_EQ(AVATAR2_EXPORT(kyxCompactSkinningData_Initialize)(id), kyxAvatar2Result_Success);
  const struct {
    const char* name;
    bool decodes;
  } buffers[] = {{"Positions", true},
                 {"Normals", true},
                 {"Tangents", true},
                 {"JointWeights", false},
                 {"JointIndices", false},
                 {"VertexReorder", false},
                 {"VertexInverseReorder", false},
                 {"MorphPositionDeltas", true},
                 {"MorphNormalDeltas", true},
                 {"MorphTangentDeltas", true},
                 {"MorphIndices", false},
                 {"MorphNextEntries", false},
                 {"NumMorphsBuffer", false}};
  // Collects the two order tables in the sequence of the list above: the reorder first, its
  // inverse second. The last check depends on that sequence.
  std::vector<std::vector<uint16_t>> orders;
  for (const auto& buffer : buffers) {
    const std::string name = buffer.name;
    // "Positions", for example, gives kyxCompactSkinningData_GetPositionsMetaData here and
    // kyxCompactSkinningData_CopyPositions below.
    const std::string describeName = "kyxCompactSkinningData_Get" + name + "MetaData";
    auto describe = exported<Describe>(describeName.c_str());
    ASSERT_NE(describe, nullptr);
    kyxAvatar2CompactSkinningBufferMetaData meta{};
    ASSERT_EQ(describe(id, &meta), kyxAvatar2Result_Success) << name;
    EXPECT_EQ(meta.size, meta.count * meta.elementSize) << name;
    // 16 extra bytes behind the described size catch a copy that writes too much.
    std::vector<uint8_t> out(meta.size + 16, 0xCD);
    kyxAvatar2Vector3f offset{}, scale{};
    const std::string copyName = "kyxCompactSkinningData_Copy" + name;
    const auto copy = [&](uint32_t size, uint32_t stride) {
      // The flag has to match the export's real signature: decoding copies take an offset and a
      // scale as well, and calling a function through the wrong pointer type is undefined.
      if (buffer.decodes) return exported<DecodedCopy>(copyName.c_str())(id, out.data(), size, stride, &offset, &scale);
      return exported<PlainCopy>(copyName.c_str())(id, out.data(), size, stride);
    };
    if (meta.count == 0) {
      // An empty buffer can still be described, but copying it is refused even with a valid size
      // and stride. The normal and tangent deltas of this avatar take this path.
      EXPECT_EQ(copy(16, 4), kyxAvatar2Result_DataNotAvailable) << name;
      continue;
    }
    // For one-byte elements the stride would become 0, which is a different case from a stride
    // that is merely too small.
    if (meta.elementSize > 1) {
      EXPECT_EQ(copy(meta.size, meta.elementSize - 1), kyxAvatar2Result_BadParameter)
          << name << ": stride below the element";
    }
    // Size and stride are taken straight from the description, which is the contract under test:
    // what it states has to be enough for the whole copy.
    ASSERT_EQ(copy(meta.size, meta.elementSize), kyxAvatar2Result_Success) << name;
    for (std::size_t k = meta.size; k < out.size(); ++k) ASSERT_EQ(out[k], 0xCD) << name;
    if (name == "VertexReorder" || name == "VertexInverseReorder") {
      std::vector<uint16_t> order(meta.count);
      // The output is a plain byte vector, so the entries are copied into a 16-bit vector and not
      // read through a cast pointer.
      std::memcpy(order.data(), out.data(), meta.size);
      orders.push_back(std::move(order));
    }
  }
  ASSERT_EQ(orders.size(), 2u);
  ASSERT_EQ(orders[0].size(), vertices);
  // Going through the inverse and then the reorder has to return to the start: if the inverse
  // sends vertex 5 to slot 2, the reorder's entry 2 must be 5. Holding for every vertex, this also
  // rules out duplicates in either table.
  for (uint32_t v = 0; v < vertices; ++v) ASSERT_EQ(orders[0][orders[1][v]], v) << v;
}

}  // namespace
