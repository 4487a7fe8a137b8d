/* Drives the asset interface of libkyxavatar2: starts the runtime, loads the default
   avatar from the default archive beside the library into an entity, reads its
   primitives, vertex buffers, morph targets, compact mesh and compact skinning data and
   images as the resource notice names them, marks the resource ready to render, runs frames (and, without workers, the
   load's tasks) until the load request succeeds, prints what it read and shuts down. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactMesh.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactSkinning.h"
#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"
#include "kyxAvatar2/kyxAvatar2_AssetVertexBuffer.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

/* These are the function types of the exports that run_avatar2_assets looks up by name; after a
   lookup the code calls the export through the same name with a trailing underscore. A type here
   must match the library's signature, since the compiler cannot check a function found at run
   time. */
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetLoadRequestInfo_fn)(kyxAvatar2RequestId, kyxAvatar2LoadRequestInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetPrimitiveCount_fn)(kyxAvatar2ResourceId, int32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetPrimitiveByIndex_fn)(kyxAvatar2ResourceId, uint32_t,
                                                                   kyxAvatar2PrimitiveInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetImageCount_fn)(kyxAvatar2ResourceId, int32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetImageByIndex_fn)(kyxAvatar2ResourceId, uint32_t, kyxAvatar2ImageInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetImageDataByIndex_fn)(kyxAvatar2ResourceId, uint32_t, void*, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetPrimitiveName_fn)(kyxAvatar2PrimitiveId, char*, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Asset_ResourceReadyToRender_fn)(kyxAvatar2ResourceId);
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetVertexCount_fn)(kyxAvatar2VertexBufferId, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetPositions_fn)(kyxAvatar2VertexBufferId, kyxAvatar2Vector3f*,
                                                                   uint32_t, uint32_t);
/* Despite its prefix this takes a morph target buffer id, not a vertex buffer id; the name query
   below takes the same id plus an index. */
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetMorphTargetCount_fn)(kyxAvatar2MorphTargetBufferId, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetMorphTargetName_fn)(kyxAvatar2MorphTargetBufferId, uint32_t, char*,
                                                                  uint32_t);

typedef kyxAvatar2Result (*kyxCompactMeshData_GetMetaData_fn)(kyxAvatar2VertexBufferId, kyxAvatar2CompactMeshAttributes,
                                                              kyxAvatar2CompactMeshAttributeMetaData*, uint64_t,
                                                              uint64_t*);
typedef kyxAvatar2Result (*kyxCompactMeshData_CopyBuffer_fn)(kyxAvatar2PrimitiveId, kyxAvatar2VertexBufferId,
                                                             kyxAvatar2CompactMeshAttributes, kyxAvatar2DataBuffer);
typedef kyxAvatar2Result (*kyxCompactSkinningData_Initialize_fn)(kyxAvatar2CompactSkinningDataId);
typedef kyxAvatar2Result (*kyxCompactSkinningData_GetMetaData_fn)(kyxAvatar2CompactSkinningDataId,
                                                                  kyxAvatar2CompactSkinningMetaData*);
typedef kyxAvatar2Result (*kyxCompactSkinningData_GetPositionsMetaData_fn)(kyxAvatar2CompactSkinningDataId,
                                                                           kyxAvatar2CompactSkinningBufferMetaData*);
typedef kyxAvatar2Result (*kyxCompactSkinningData_CopyPositions_fn)(kyxAvatar2CompactSkinningDataId, void*, uint32_t,
                                                                    uint32_t, kyxAvatar2Vector3f*,
                                                                    kyxAvatar2Vector3f*);
/* The joint-weight layout query has the same signature as the position one, so its type is an
   alias. */
typedef kyxCompactSkinningData_GetPositionsMetaData_fn kyxCompactSkinningData_GetJointWeightsMetaData_fn;
typedef kyxAvatar2Result (*kyxCompactSkinningData_CopyJointWeights_fn)(kyxAvatar2CompactSkinningDataId, void*,
                                                                       uint32_t, uint32_t);

/* The compact-data exports the host reads each primitive with. */
typedef struct compact_exports {
  /* run_avatar2_assets fills this table by position, so the field order must match its
     initializer. The positions and weights metadata fields share one type, so swapping those two
     would still compile and would quietly mix up the layouts. */
  kyxCompactMeshData_GetMetaData_fn meshMetaData;
  kyxCompactMeshData_CopyBuffer_fn meshCopy;
  kyxCompactSkinningData_Initialize_fn skinningInitialize;
  kyxCompactSkinningData_GetMetaData_fn skinningMetaData;
  kyxCompactSkinningData_GetPositionsMetaData_fn positionsMetaData;
  kyxCompactSkinningData_CopyPositions_fn positionsCopy;
  kyxCompactSkinningData_GetJointWeightsMetaData_fn weightsMetaData;
  kyxCompactSkinningData_CopyJointWeights_fn weightsCopy;
} compact_exports;

/* Copies the primitive's colour and texture-coordinate words and, when it has compact
   skinning data, its compact joint weights and (when the model is quantized) positions,
   and prints their layouts; 1 on a failure. */
static int print_compact_data(const compact_exports* compact, const kyxAvatar2PrimitiveInfo* primitive) {
  /* Two attribute bits are asked for, and layout below has two entries to match; another attribute
     here needs a larger array and a larger capacity in the call. */
  const kyxAvatar2CompactMeshAttributes attributes =
      kyxAvatar2CompactMeshAttributes_Colors | kyxAvatar2CompactMeshAttributes_TexCoord0;
  kyxAvatar2CompactMeshAttributeMetaData layout[2];
  /* The metadata call fills in the byte count, which then sizes both the allocation and the buffer
     description handed to the copy. */
  uint64_t bytes = 0;
  if (compact->meshMetaData(primitive->vertexBufferId, attributes, layout, 2, &bytes) != kyxAvatar2Result_Success)
    return 1;
  kyxAvatar2DataBuffer words = {malloc(bytes), bytes, 0};
  const kyxAvatar2Result copied = compact->meshCopy(primitive->id, primitive->vertexBufferId, attributes, words);
  /* The words are freed before the result is tested, so success and failure both release them. The
     contents are not looked at: the copy shows that the export works, and the printed figures come
     from the layout. */
  free(words.data);
  if (copied != kyxAvatar2Result_Success) return 1;
  printf("avatar2 assets:     compact mesh: %u bytes per vertex, %llu bytes\n", layout[0].stride,
         (unsigned long long)bytes);
  /* A primitive without compact skinning data is a normal case, so this returns 0 and the caller
     does not count it as a failure. */
  if (primitive->compactSkinningDataId == kyxAvatar2CompactSkinningDataId_Invalid) return 0;

  const kyxAvatar2CompactSkinningDataId id = primitive->compactSkinningDataId;
  kyxAvatar2CompactSkinningMetaData whole;
  kyxAvatar2CompactSkinningBufferMetaData weights, positions;
  /* The calls run left to right and stop at the first failure, so the skinning data is initialized
     before its layouts are queried. Nothing is allocated at this point, so the early return has
     nothing to free. */
  if (compact->skinningInitialize(id) != kyxAvatar2Result_Success ||
      compact->skinningMetaData(id, &whole) != kyxAvatar2Result_Success ||
      compact->weightsMetaData(id, &weights) != kyxAvatar2Result_Success ||
      compact->positionsMetaData(id, &positions) != kyxAvatar2Result_Success)
    return 1;
  /* The layout read above gives both the allocation size and the element size passed to the copy;
     as with the mesh words, the buffer is freed before the result is checked. */
  void* buffer = malloc(weights.size);
  const kyxAvatar2Result read = compact->weightsCopy(id, buffer, weights.size, weights.elementSize);
  free(buffer);
  if (read != kyxAvatar2Result_Success) return 1;
  printf("avatar2 assets:     compact skinning: %u morphed, %u active, %u static vertices; joint weights format "
         "%d, %u bytes each\n",
         whole.morphedVertexCount, whole.activeVertexCount, whole.staticVertexCount, weights.format,
         weights.elementSize);
  if (positions.count == 0) return 0; /* positions are kept only for quantized models */
  /* The copy returns these two beside the encoded positions; they are read only after its result
     has been checked. */
  kyxAvatar2Vector3f offset, scale;
  buffer = malloc(positions.size);
  const kyxAvatar2Result decoded =
      compact->positionsCopy(id, buffer, positions.size, positions.elementSize, &offset, &scale);
  free(buffer);
  if (decoded != kyxAvatar2Result_Success) return 1;
  printf("avatar2 assets:     compact positions: format %d, centre (%.3f, %.3f, %.3f)\n", positions.format, offset.x,
         offset.y, offset.z);
  return 0;
}

/* At the loop's step of 1/60 second, 600 frames amount to 10 seconds of runtime time before the
   host stops waiting. */
enum { kMaxFrames = 600, kMaxResources = 8 };

/* The resources the runtime announces as loaded (the process's own default model
   among them); each is read once and marked ready to render. */
typedef struct announced {
  /* Entries 0 to count - 1 of ids are filled, in the order the notices came. The callback appends
     here while the frame loop in run_avatar2_assets walks the same list with its own index. */
  int count;
  kyxAvatar2ResourceId ids[kMaxResources];
} announced;

/* The runtime hands back the context pointer given at start-up, which is the announced list on the
   stack of run_avatar2_assets. */
static void on_resource(const kyxAvatar2ResourceNotice* notice, void* context) {
  announced* resources = (announced*)context;
  /* The bound is tested before the store: with count at 7 the id goes into ids[7] and count
     becomes 8, and a further loaded resource is then ignored. Notices with another status leave
     the list alone. */
  if (notice->status == kyxAvatar2ResourceStatus_Loaded && resources->count < kMaxResources) resources->ids[resources->count++] = notice->resourceId;
}

/* Returns 0 when the load request reached success and no checked read failed, otherwise 1.
   Failures before the runtime has started return at once; later ones set a flag, so that control
   still reaches the clean-up at the end. */
int run_avatar2_assets(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_DefaultLoadSettings);
  HOST_LOOKUP(kyxAvatar2Entity_LoadUri);
  HOST_LOOKUP(kyxAvatar2Asset_GetLoadRequestInfo);
  HOST_LOOKUP(kyxAvatar2Asset_GetPrimitiveCount);
  HOST_LOOKUP(kyxAvatar2Asset_GetPrimitiveByIndex);
  HOST_LOOKUP(kyxAvatar2Asset_GetImageCount);
  HOST_LOOKUP(kyxAvatar2Asset_GetImageByIndex);
  HOST_LOOKUP(kyxAvatar2Asset_GetImageDataByIndex);
  HOST_LOOKUP(kyxAvatar2Asset_GetPrimitiveName);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetVertexCount);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetPositions);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetMorphTargetCount);
  HOST_LOOKUP(kyxAvatar2Asset_GetMorphTargetName);
  HOST_LOOKUP(kyxCompactMeshData_GetMetaData);
  HOST_LOOKUP(kyxCompactMeshData_CopyBuffer);
  HOST_LOOKUP(kyxCompactSkinningData_Initialize);
  HOST_LOOKUP(kyxCompactSkinningData_GetMetaData);
  HOST_LOOKUP(kyxCompactSkinningData_GetPositionsMetaData);
  HOST_LOOKUP(kyxCompactSkinningData_CopyPositions);
  HOST_LOOKUP(kyxCompactSkinningData_GetJointWeightsMetaData);
  HOST_LOOKUP(kyxCompactSkinningData_CopyJointWeights);
  const compact_exports compact = {
      kyxCompactMeshData_GetMetaData_,          kyxCompactMeshData_CopyBuffer_,
      kyxCompactSkinningData_Initialize_,       kyxCompactSkinningData_GetMetaData_,
      kyxCompactSkinningData_GetPositionsMetaData_, kyxCompactSkinningData_CopyPositions_,
      kyxCompactSkinningData_GetJointWeightsMetaData_, kyxCompactSkinningData_CopyJointWeights_};

  /* The runtime holds a pointer to this list from start-up on, so it must be zeroed before
     kyxAvatar2_Initialize and stay alive until the shutdown call at the end of this function. */
  announced resources;
  memset(&resources, 0, sizeof resources);
  /* The shared start-up record supplies the other settings; only the callback and its context are
     replaced here. */
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.resourceCallback = on_resource;
  info.resourceContext = &resources;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("avatar2 assets: start-up failed\n");
    return 1;
  }

  /* From here on the runtime is up, so an error must set this flag rather than return, or the
     entity and the runtime would be left behind. */
  int failed = 0;
  kyxAvatar2EntityCreateInfo create;
  /* Clearing the record gives the fields that are not set below a defined value of zero. */
  memset(&create, 0, sizeof create);
  /* The default animation packages give the entity the skeleton the avatar's nodes follow. */
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  /* Zero stands for no entity here: the clean-up destroys the entity only when this has changed. */
  kyxAvatar2EntityId entity = 0;
  kyxAvatar2RequestId request = 0;
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings_();
  /* The load is attempted only if the creation succeeded, so it is not called with the placeholder
     id 0. Either failure keeps the frame loop from running. */
  if (kyxAvatar2Entity_Create_(&create, &entity) != kyxAvatar2Result_Success ||
      kyxAvatar2Entity_LoadUri_(entity, "zip://models/default_model.glb", &settings, &request) !=
          kyxAvatar2Result_Success) {
    printf("avatar2 assets: could not start loading the default avatar\n");
    failed = 1;
  }

  /* Cleared so that the state compared and printed after the loop is defined even if a query
     leaves the record unfilled. */
  kyxAvatar2LoadRequestInfo state;
  memset(&state, 0, sizeof state);
  /* Index of the next announced resource to read. It does not pass resources.count, and it moves
     by at most one per frame: if two resources are announced in the same frame, the second is read
     a frame later. */
  int read = 0;
  /* The loop ends when the request reaches a final state, when a read has failed, or after
     kMaxFrames. A failure inside the body is noticed at the next test, after the current resource
     has been marked ready. */
  for (int frame = 0; !failed && frame < kMaxFrames; ++frame) {
    /* Without normal workers the host runs the fetch and parse tasks itself, until none
       is left for this frame (a task that waits answers Pending and runs next frame). */
    for (kyxAvatar2Result ran = kyxAvatar2_RunTask_();
         ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending; ran = kyxAvatar2_RunTask_()) {
    }
    /* The update follows the task loop, and the request is queried after it, so the state tested
       below reflects this frame's work. */
    kyxAvatar2_Update_(1.0f / 60.0f);
    kyxAvatar2Asset_GetLoadRequestInfo_(request, &state);
    /* The test relies on the order of the enum: values below Success mean that the load is still
       under way. */
    if (state.state >= kyxAvatar2LoadRequestState_Success) break; /* succeeded, failed or cancelled */
    /* With no unread resource the rest of the body is skipped and the loop goes on to drive the
       load. */
    if (read == resources.count) continue;
    /* The index advances before the reading starts, so a resource whose reading fails is not tried
       again. */
    const kyxAvatar2ResourceId resource = resources.ids[read++];
    /* Both counts start at zero, so a count that is not filled in makes its loop below run no
       times. */
    int32_t primitives = 0, images = 0;
    kyxAvatar2Asset_GetPrimitiveCount_(resource, &primitives);
    kyxAvatar2Asset_GetImageCount_(resource, &images);
    printf("avatar2 assets: default avatar: %d primitives, %d images\n", primitives, images);
    for (int32_t p = 0; p < primitives; ++p) {
      kyxAvatar2PrimitiveInfo primitive;
      char name[64];
      uint32_t vertices = 0, morphs = 0;
      /* The primitive record comes first because the name and vertex count are looked up with ids
         taken from it. A failure leaves the primitive loop, but the images are still read and the
         resource is still marked ready. */
      if (kyxAvatar2Asset_GetPrimitiveByIndex_(resource, (uint32_t)p, &primitive) != kyxAvatar2Result_Success ||
          kyxAvatar2Asset_GetPrimitiveName_(primitive.id, name, sizeof name) != kyxAvatar2Result_Success ||
          kyxAvatar2VertexBuffer_GetVertexCount_(primitive.vertexBufferId, &vertices) != kyxAvatar2Result_Success) {
        failed = 1;
        break;
      }
      /* One vector per vertex; the same product, as a 32-bit byte count, tells the export how much
         room it has. */
      kyxAvatar2Vector3f* positions = malloc(vertices * sizeof *positions);
      if (kyxAvatar2VertexBuffer_GetPositions_(primitive.vertexBufferId, positions,
                                               (uint32_t)(vertices * sizeof *positions), 0) != kyxAvatar2Result_Success)
        failed = 1;
      free(positions);
      /* An id of 0 means the primitive has no morph targets; morphs then stays 0, and the name
         loop below does not run. */
      if (primitive.morphTargetBufferId != 0)
        kyxAvatar2VertexBuffer_GetMorphTargetCount_(primitive.morphTargetBufferId, &morphs);
      /* The line is left open so that the morph target names can follow on it; the newline is
         printed after them. Two targets a and b would end it with "2 morph targets: a, b". */
      printf("avatar2 assets:   %s: %u vertices, %u indices, %u joints, %u morph targets", name, vertices,
             primitive.indexCount, primitive.jointCount, morphs);
      /* A name that cannot be read is left out of the list and does not count as a failure. */
      for (uint32_t m = 0; m < morphs; ++m) {
        char morph[64];
        if (kyxAvatar2Asset_GetMorphTargetName_(primitive.morphTargetBufferId, m, morph, sizeof morph) ==
            kyxAvatar2Result_Success)
          printf("%s %s", m == 0 ? ":" : ",", morph);
      }
      printf("\n");
      /* A failure here is recorded but does not stop the loop, so the remaining primitives are
         still printed. */
      if (print_compact_data(&compact, &primitive) != 0) {
        printf("avatar2 assets:     could not read the compact data\n");
        failed = 1;
      }
    }
    /* Unlike the primitive loop, this one goes on to the next image after a failed lookup. */
    for (int32_t i = 0; i < images; ++i) {
      kyxAvatar2ImageInfo image;
      if (kyxAvatar2Asset_GetImageByIndex_(resource, (uint32_t)i, &image) != kyxAvatar2Result_Success) {
        failed = 1;
        continue;
      }
      /* The size from the image record serves both as the allocation and as the limit passed to
         the copy; the pixels are dropped once the copy has been tried. */
      void* pixels = malloc(image.dataSize);
      if (kyxAvatar2Asset_GetImageDataByIndex_(resource, (uint32_t)i, pixels, image.dataSize) !=
          kyxAvatar2Result_Success)
        failed = 1;
      free(pixels);
      printf("avatar2 assets:   image %d: %u x %u, %u bytes\n", i, image.width, image.height, image.dataSize);
    }
    /* This comes after the copies from the resource, and it runs even when one of them failed. */
    if (kyxAvatar2Asset_ResourceReadyToRender_(resource) != kyxAvatar2Result_Success) failed = 1;
  }
  /* Reached without an earlier failure either because the frame limit ran out or because the
     request failed or was cancelled; the printed state tells which. An earlier failure skips this
     message but still gives a result of 1. */
  if (!failed && state.state != kyxAvatar2LoadRequestState_Success) {
    printf("avatar2 assets: the load did not succeed (state %d, reason %d)\n", state.state, state.failureReason);
    failed = 1;
  }
  if (!failed) printf("avatar2 assets: the default avatar loaded\n");
  /* The entity is destroyed while the runtime is still up, hence before the shutdown. */
  if (entity != 0) kyxAvatar2Entity_Destroy_(entity);
  kyxAvatar2_Shutdown_();
  return failed;
}
