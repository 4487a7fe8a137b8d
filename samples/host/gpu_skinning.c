/* Drives libkyxgpuskinning: packs a few blocks into an atlas and encodes a small
   mesh with two morph targets. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kyx_gpu_skinning.h"
#include "host.h"

/* Two independent jobs run between the library's start and its shut-down: placing rectangles on
   atlas pages, and encoding the same morph targets once as a texture and once as a buffer. Each
   encoding takes two calls, the first giving a size and a vertex table, the second filling memory
   of that size with the help of both. Every result goes through check, which makes failures chain
   with || so that a job ends at its first failing step. The encoded data is thrown away; sizes and
   placements are what gets printed. */
typedef kyxGpuSkinningResult (*kyxGpuSkinning_Initialize_fn)(void);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_Shutdown_fn)(void);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_AtlasPackerCreate_fn)(uint32_t, uint32_t, uint32_t, uint32_t*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_AtlasPackerAddBlock_fn)(uint32_t, uint32_t, uint32_t, uint32_t*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_AtlasPackerResultsForBlock_fn)(uint32_t, uint32_t,
                                                                             kyxGpuSkinningAtlasBlockResult*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_AtlasPackerDestroy_fn)(uint32_t);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert_fn)(
    uint32_t, uint32_t, uint32_t, uint32_t, const float* const*, const float* const*, uint32_t*,
    kyxGpuSkinningMorphTargetTextureInfo*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_MorphTargetEncodeTextureData_fn)(
    const kyxGpuSkinningMorphTargetTextureInfo*, const uint32_t*, uint32_t, const float* const*, const float* const*,
    void*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_MorphTargetGetBufferMetaData_fn)(
    uint32_t, uint32_t, uint32_t, const float* const*, const float* const*, const float*, uint16_t*,
    kyxGpuSkinningMorphTargetBufferMetaData*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_MorphTargetEncodeBufferData_fn)(
    const kyxGpuSkinningMorphTargetBufferMetaData*, const uint16_t*, const float* const*, const float* const*, void*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_NeutralPoseTextureDesc_fn)(uint32_t, uint32_t, uint8_t,
                                                                         kyxGpuSkinningTextureDesc*);
typedef kyxGpuSkinningResult (*kyxGpuSkinning_JointTextureDesc_fn)(uint32_t, uint32_t, kyxGpuSkinningTextureDesc*);

enum { kVertices = 8, kTargets = 2 };

/* Returns 1 on failure and 0 on success, the reverse of a truth value for "it worked", so that a
   || chain stops at the first call that fails. */
static int check(const char* what, kyxGpuSkinningResult result) {
  if (result != 0) printf("  %s failed: 0x%x\n", what, (unsigned)result);
  return result != 0;
}

static int pack_blocks(void* library_handle) {
  HOST_LOOKUP(kyxGpuSkinning_AtlasPackerCreate);
  HOST_LOOKUP(kyxGpuSkinning_AtlasPackerAddBlock);
  HOST_LOOKUP(kyxGpuSkinning_AtlasPackerResultsForBlock);
  HOST_LOOKUP(kyxGpuSkinning_AtlasPackerDestroy);
  if (!kyxGpuSkinning_AtlasPackerCreate_ || !kyxGpuSkinning_AtlasPackerAddBlock_ ||
      !kyxGpuSkinning_AtlasPackerResultsForBlock_ || !kyxGpuSkinning_AtlasPackerDestroy_) {
    return 1;
  }
  /* The last block spans the full width of a 100 x 100 page and leaves 100 - 61 = 39 rows, one too
     few for the 30 x 40 block standing upright. Unless that block is turned, the set needs a
     second page, although the areas add up to only 9850 of 10000. */
  static const uint32_t sizes[][2] = {{60, 20}, {30, 40}, {20, 30}, {50, 15}, {100, 61}};
  uint32_t packer = 0;
  /* Without a packer there is nothing to destroy, so this is the one failure that returns early
     once the lookups are done. */
  if (check("create packer", kyxGpuSkinning_AtlasPackerCreate_(100, 100, kyxGpuSkinningAtlasPackerPolicy_Runtime,
                                                                &packer))) {
    return 1;
  }
  int failed = 0;
  /* The loop ends at the first failure but does not return, so the packer is still destroyed
     below. */
  for (size_t i = 0; i < sizeof sizes / sizeof sizes[0] && !failed; ++i) {
    uint32_t block = 0;
    kyxGpuSkinningAtlasBlockResult place;
    /* The || keeps the second call from running with a block number that the first one did not
       supply. */
    failed = check("add block", kyxGpuSkinning_AtlasPackerAddBlock_(packer, sizes[i][0], sizes[i][1], &block)) ||
             check("read block", kyxGpuSkinning_AtlasPackerResultsForBlock_(packer, block, &place));
    if (!failed) {
      /* The size asked for and the size placed are both printed, so a block that was turned or
         resized would show. */
      printf("  block %u (%u x %u): page %u at (%u, %u), %u x %u\n", (unsigned)block, (unsigned)sizes[i][0],
             (unsigned)sizes[i][1], (unsigned)place.page, (unsigned)place.x, (unsigned)place.y,
             (unsigned)place.width, (unsigned)place.height);
    }
  }
  /* The destroy call stands to the left of ||, so it runs even when a block failed; with the
     operands swapped a failure would skip it and leak the packer. */
  return check("destroy packer", kyxGpuSkinning_AtlasPackerDestroy_(packer)) || failed;
}

static int encode_mesh(void* library_handle) {
  HOST_LOOKUP(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert);
  HOST_LOOKUP(kyxGpuSkinning_MorphTargetEncodeTextureData);
  HOST_LOOKUP(kyxGpuSkinning_MorphTargetGetBufferMetaData);
  HOST_LOOKUP(kyxGpuSkinning_MorphTargetEncodeBufferData);
  HOST_LOOKUP(kyxGpuSkinning_NeutralPoseTextureDesc);
  HOST_LOOKUP(kyxGpuSkinning_JointTextureDesc);
  if (!kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert_ || !kyxGpuSkinning_MorphTargetEncodeTextureData_ ||
      !kyxGpuSkinning_MorphTargetGetBufferMetaData_ || !kyxGpuSkinning_MorphTargetEncodeBufferData_ ||
      !kyxGpuSkinning_NeutralPoseTextureDesc_ || !kyxGpuSkinning_JointTextureDesc_) {
    return 1;
  }
  /* Target 0 raises vertices 1 and 2; target 1 pushes vertex 5 out along its normal. */
  static float positions[kTargets][kVertices * 3];
  /* Static arrays start as zeros, so only the deltas that differ from zero are written below. */
  static float normals[kTargets][kVertices * 3];
  /* Deltas are packed as x, y, z per vertex, so the index is vertex * 3 + axis: 1 * 3 + 1 = 4 is
     the y of vertex 1, and 5 * 3 + 2 = 17 is the z of vertex 5. */
  positions[0][1 * 3 + 1] = 0.02f;
  positions[0][2 * 3 + 1] = 0.01f;
  positions[1][5 * 3 + 2] = 0.03f;
  normals[1][5 * 3 + 0] = 0.1f;
  /* The library takes one pointer per target and not one flat block, so each row is passed by its
     own address. */
  const float* position_deltas[kTargets] = {positions[0], positions[1]};
  const float* normal_deltas[kTargets] = {normals[0], normals[1]};
  float weights[kVertices * 4];
  /* Four weights per vertex, 1 0 0 0, which add up to one: the first influence takes everything. */
  for (int i = 0; i < kVertices * 4; ++i) weights[i] = i % 4 == 0 ? 1.0f : 0.0f;

  uint32_t affected[kVertices];
  kyxGpuSkinningMorphTargetTextureInfo texture_info;
  /* This call fills both the vertex map and the texture description, which the encoding call then
     reads; the same format has to be given to both. */
  if (check("morph-target map", kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert_(
                                    256, kVertices, kTargets, kyxGpuSkinningFormat_Packed1010102, position_deltas,
                                    normal_deltas, affected, &texture_info))) {
    return 1;
  }
  void* texture = malloc(texture_info.textureDataSizeInBytes);
  /* The allocation is tested first, so the encoder never gets a null target. */
  int failed = !texture || check("morph-target texture", kyxGpuSkinning_MorphTargetEncodeTextureData_(
                                                             &texture_info, affected, kyxGpuSkinningFormat_Packed1010102,
                                                             position_deltas, normal_deltas, texture));
  /* Freed before the result is tested, so success and failure share one release; free accepts
     null. */
  free(texture);
  if (failed) return 1;
  /* The deltas above touch vertices 1, 2 and 5, so 3 of 8 is the count to expect. */
  printf("  morph-target texture: %u affected of %u vertices, %u x %u texels, %u bytes\n",
         (unsigned)texture_info.affectedVertexCount, (unsigned)kVertices, (unsigned)texture_info.textureWidth,
         (unsigned)texture_info.textureHeight, (unsigned)texture_info.textureDataSizeInBytes);

  /* This table has 16-bit entries where the texture's map has 32-bit ones, so it cannot number
     more than 65536 vertices. */
  uint16_t order[kVertices];
  kyxGpuSkinningMorphTargetBufferMetaData buffer_info;
  /* Unlike the texture path, this one also takes the skinning weights. */
  if (check("morph-target buffer metadata",
            kyxGpuSkinning_MorphTargetGetBufferMetaData_(kVertices, kTargets, kyxGpuSkinningFormat_Float16x4,
                                                         position_deltas, normal_deltas, weights, order,
                                                         &buffer_info))) {
    return 1;
  }
  void* buffer = malloc(buffer_info.bufferDataSizeInBytes);
  failed = !buffer || check("morph-target buffer", kyxGpuSkinning_MorphTargetEncodeBufferData_(
                                                       &buffer_info, order, position_deltas, normal_deltas, buffer));
  free(buffer);
  if (failed) return 1;
  printf("  morph-target buffer: %u bytes, vertex order starts %u, %u, %u\n",
         (unsigned)buffer_info.bufferDataSizeInBytes, (unsigned)order[0], (unsigned)order[1], (unsigned)order[2]);

  kyxGpuSkinningTextureDesc neutral, joints;
  /* These calls only describe textures from counts, so there is nothing to allocate or release. */
  if (check("neutral pose texture", kyxGpuSkinning_NeutralPoseTextureDesc_(256, kVertices, 1, &neutral)) ||
      check("joint texture", kyxGpuSkinning_JointTextureDesc_(256, kVertices, &joints))) {
    return 1;
  }
  printf("  neutral pose texture: %u x %u, %u bytes; joint texture: %u x %u, %u bytes\n", (unsigned)neutral.width,
         (unsigned)neutral.height, (unsigned)neutral.sizeInBytes, (unsigned)joints.width, (unsigned)joints.height,
         (unsigned)joints.sizeInBytes);
  return 0;
}

int gpu_skinning_run(void* library_handle) {
  HOST_LOOKUP(kyxGpuSkinning_Initialize);
  HOST_LOOKUP(kyxGpuSkinning_Shutdown);
  if (!kyxGpuSkinning_Initialize_ || !kyxGpuSkinning_Shutdown_) return 1;
  if (check("initialise", kyxGpuSkinning_Initialize_())) return 1;
  /* Both jobs need the library started. The mesh is skipped when packing fails. */
  const int failed = pack_blocks(library_handle) || encode_mesh(library_handle);
  /* As with the packer, the shut-down comes first in the expression so that a failed job cannot
     skip it. */
  return check("shut down", kyxGpuSkinning_Shutdown_()) || failed;
}
