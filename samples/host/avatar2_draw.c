/*
 * Draws an entity's skinned meshes in software with OSMesa, a front and a side view next to each
 * other, and saves each drawn frame as a PNG. avatar2_draw_frame drives it: it looks the exports
 * up, has skinned_meshes read, morph and skin the primitives on the CPU, draws both views into one
 * pixel buffer and writes that out. The GL context, the pixels, the camera and the list of
 * pictures are static and carry over from call to call. The camera is framed on the first frame
 * with meshes and then kept, so movement shows between pictures. avatar2_draw_end releases the
 * context after the last frame.
 */
#include "avatar2_draw.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <math.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_AssetMaterial.h"
#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"
#include "kyxAvatar2/kyxAvatar2_AssetVertexBuffer.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"

/* A function found by name in a library brings no type of its own, so these signatures have to
   agree with the library's. */
typedef kyxAvatar2Result (*kyxAvatar2Render_QueryRenderState_fn)(kyxAvatar2EntityId, kyxAvatar2RenderState*);
typedef kyxAvatar2Result (*kyxAvatar2Render_GetPrimitiveRenderStateByIndex_fn)(kyxAvatar2EntityId, uint32_t,
                                                                               kyxAvatar2PrimitiveRenderState*);
typedef kyxAvatar2Result (*kyxAvatar2Render_GetSkinTransforms_fn)(kyxAvatar2EntityId, uint32_t, float*, uint32_t,
                                                                  bool);
typedef kyxAvatar2Result (*kyxAvatar2Render_GetMorphTargetWeights_fn)(kyxAvatar2EntityId, uint32_t, float*, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetPrimitiveCount_fn)(kyxAvatar2ResourceId, int32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetPrimitiveByIndex_fn)(kyxAvatar2ResourceId, uint32_t,
                                                                   kyxAvatar2PrimitiveInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Primitive_GetMaterialTextureByIndex_fn)(kyxAvatar2PrimitiveId, uint32_t,
                                                                            kyxAvatar2MaterialTexture*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetImageCount_fn)(kyxAvatar2ResourceId, int32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetImageByIndex_fn)(kyxAvatar2ResourceId, uint32_t, kyxAvatar2ImageInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetImageDataByIndex_fn)(kyxAvatar2ResourceId, uint32_t, void*, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetVertexCount_fn)(kyxAvatar2VertexBufferId, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetPositions_fn)(kyxAvatar2VertexBufferId, kyxAvatar2Vector3f*,
                                                                   uint32_t, uint32_t);
typedef kyxAvatar2VertexBuffer_GetPositions_fn kyxAvatar2VertexBuffer_GetNormals_fn;
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetJointIndices_fn)(kyxAvatar2VertexBufferId, kyxAvatar2Vector4us*,
                                                                      uint32_t, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetJointWeights_fn)(kyxAvatar2VertexBufferId, kyxAvatar2Vector4f*,
                                                                      uint32_t, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Primitive_GetIndexData_fn)(kyxAvatar2PrimitiveId, uint16_t*, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2VertexBuffer_GetMorphTargetCount_fn)(kyxAvatar2MorphTargetBufferId, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2MorphTarget_GetVertexPositions_fn)(kyxAvatar2MorphTargetBufferId, uint32_t,
                                                                       void*, uint32_t, uint32_t);

/* The picture holds two views side by side. The two limits size static buffers: kMaxJoints the
   skinning matrices, kMaxPrimitives the mesh slots. */
enum { kWidth = 2 * kAvatar2DrawViewWidth, kMaxJoints = 512, kMaxPrimitives = 64 };

/* The skinned, morphed mesh of one primitive for one frame. */
typedef struct mesh {
  /* The counts size the arrays below. The mesh owns those arrays, and free_mesh gives them back. */
  uint32_t vertexCount, indexCount, morphCount;
  kyxAvatar2Vector3f* positions;
  kyxAvatar2Vector3f* normals;
  kyxAvatar2Vector4us* joints;
  kyxAvatar2Vector4f* weights;
  kyxAvatar2Vector3f* morphDeltas; /* morphCount blocks of vertexCount */
  uint16_t* indices;
  float* skinned;         /* 3 per vertex */
  float* skinnedNormals;  /* 3 per vertex */
  float colour[3];        /* the base colour: its texture's mean times its factor */
} mesh;

/* A view: the screen's right and up axes and the axis toward the viewer, in the
   client's axes (x forward, y right, z up, as the avatar module starts the runtime).
   The avatar faces the glTF front, the runtime's +Z, which is the client's back, and
   its left is the runtime's +X, the client's right. */
typedef struct view {
  /* In eye space these become x, y and z, so a point further along toward is nearer the viewer.
     The client's axes are left-handed, so right cross up gives minus toward: for the front view
     (0,1,0) x (0,0,1) = (1,0,0), while toward is (-1,0,0). */
  float right[3], up[3], toward[3];
} view;
static const view kViews[2] = {
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}}, /* front: its face, its left on the right */
    {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}, /* side: from its right, facing right */
};

/* An orthographic camera shared by both views: the point at the picture's centre and
   half the height it shows, in metres. */
typedef struct camera {
  /* 0 until frame_camera has run; avatar2_draw_frame then leaves the camera as it is. */
  int set;
  float centre[3];
  float halfHeight;
} camera;

/* Null while there is no context; make_context and avatar2_draw_end rely on that. */
static OSMesaContext context;
/* The memory OSMesa draws into, four bytes a pixel. write_png reads it directly, without
   glReadPixels. */
static unsigned char pixels[kAvatar2DrawHeight * kWidth * 4];
static camera shared_camera;
static avatar2_picture pictures[kAvatar2DrawMaxPictures];
/* The number of finished pictures, and so also the index of the next free slot. */
static int picture_count;

const avatar2_picture* avatar2_draw_pictures(int* count) {
  *count = picture_count;
  /* The array itself, not a copy: entries from 0 to count - 1 are filled, and later frames are
     added after them. */
  return pictures;
}

static float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

/* Works on a mesh that was never filled or only partly read, since free accepts null. Clearing it
   afterwards makes the slot ready for the next frame and a second call harmless. */
static void free_mesh(mesh* m) {
  free(m->positions);
  free(m->normals);
  free(m->joints);
  free(m->weights);
  free(m->morphDeltas);
  free(m->indices);
  free(m->skinned);
  free(m->skinnedNormals);
  memset(m, 0, sizeof *m);
}

/* The asset exports a mesh is read with. */
typedef struct asset_api {
  kyxAvatar2VertexBuffer_GetVertexCount_fn vertexCount;
  kyxAvatar2VertexBuffer_GetPositions_fn positions;
  kyxAvatar2VertexBuffer_GetNormals_fn normals;
  kyxAvatar2VertexBuffer_GetJointIndices_fn joints;
  kyxAvatar2VertexBuffer_GetJointWeights_fn weights;
  kyxAvatar2Primitive_GetIndexData_fn indices;
  kyxAvatar2VertexBuffer_GetMorphTargetCount_fn morphCount;
  kyxAvatar2MorphTarget_GetVertexPositions_fn morphPositions;
} asset_api;

/* Reads what the asset exports hand out for one primitive; 0 when it did. */
static int read_mesh(const asset_api* api, const kyxAvatar2PrimitiveInfo* info, mesh* m) {
  /* On a failure the arrays allocated so far stay in m; the caller frees them with free_mesh. m
     has to come in zeroed, or free_mesh would later free stray pointers. */
  uint32_t n = 0;
  /* A primitive without vertices counts as a failure, so the meshes that get through have at least
     one vertex for the camera and the boxes to measure. */
  if (api->vertexCount(info->vertexBufferId, &n) != kyxAvatar2Result_Success || n == 0) return 1;
  m->vertexCount = n;
  m->indexCount = info->indexCount;
  m->positions = calloc(n, sizeof *m->positions);
  m->normals = calloc(n, sizeof *m->normals);
  m->joints = calloc(n, sizeof *m->joints);
  m->weights = calloc(n, sizeof *m->weights);
  /* At least one element: calloc may return null for a size of zero, which the check below would
     take for a lack of memory. */
  m->indices = calloc(info->indexCount ? info->indexCount : 1, sizeof *m->indices);
  m->skinned = calloc(3 * (size_t)n, sizeof(float));
  m->skinnedNormals = calloc(3 * (size_t)n, sizeof(float));
  if (!m->positions || !m->normals || !m->joints || !m->weights || !m->indices || !m->skinned || !m->skinnedNormals)
    return 1;
  if (api->positions(info->vertexBufferId, m->positions, n * sizeof *m->positions, 0) != kyxAvatar2Result_Success ||
      api->normals(info->vertexBufferId, m->normals, n * sizeof *m->normals, 0) != kyxAvatar2Result_Success ||
      api->joints(info->vertexBufferId, m->joints, n * sizeof *m->joints, 0) != kyxAvatar2Result_Success ||
      api->weights(info->vertexBufferId, m->weights, n * sizeof *m->weights, 0) != kyxAvatar2Result_Success ||
      api->indices(info->id, m->indices, info->indexCount * sizeof *m->indices) != kyxAvatar2Result_Success)
    return 1;
  /* A primitive without morph targets, or whose targets cannot be counted, is still drawn, just
     unmorphed. */
  if (info->morphTargetBufferId == 0 ||
      api->morphCount(info->morphTargetBufferId, &m->morphCount) != kyxAvatar2Result_Success)
    m->morphCount = 0;
  if (m->morphCount == 0) return 0;
  /* Target t starts at element t * n: with 100 vertices, vertex 5 of target 2 is element 205.
     skin_mesh reads the deltas by the same rule. */
  m->morphDeltas = calloc((size_t)m->morphCount * n, sizeof *m->morphDeltas);
  if (!m->morphDeltas) return 1;
  for (uint32_t t = 0; t < m->morphCount; ++t) {
    /* Unlike a failed count, a target that was counted but cannot be read fails the whole mesh. */
    if (api->morphPositions(info->morphTargetBufferId, t, m->morphDeltas + (size_t)t * n, n * sizeof *m->morphDeltas,
                            0) != kyxAvatar2Result_Success)
      return 1;
  }
  return 0;
}

/* Applies the morph weights, then the skinning matrices (each followed by its normal
   matrix, column-major) to every vertex and normal. */
static void skin_mesh(mesh* m, const float* matrices, uint32_t jointCount, const float* morphWeights) {
  /* Works from the arrays as read and writes to skinned and skinnedNormals, so the source
     positions stay unchanged. */
  for (uint32_t v = 0; v < m->vertexCount; ++v) {
    float p[3] = {m->positions[v].x, m->positions[v].y, m->positions[v].z};
    /* Morphing comes before skinning because the deltas are added to the unskinned positions. The
       morphs move positions alone; the normals are skinned as they were read. */
    for (uint32_t t = 0; t < m->morphCount; ++t) {
      const kyxAvatar2Vector3f* d = &m->morphDeltas[(size_t)t * m->vertexCount + v];
      p[0] += morphWeights[t] * d->x;
      p[1] += morphWeights[t] * d->y;
      p[2] += morphWeights[t] * d->z;
    }
    const float n[3] = {m->normals[v].x, m->normals[v].y, m->normals[v].z};
    const uint16_t joint[4] = {m->joints[v].x, m->joints[v].y, m->joints[v].z, m->joints[v].w};
    const float weight[4] = {m->weights[v].x, m->weights[v].y, m->weights[v].z, m->weights[v].w};
    float* sp = m->skinned + 3 * v;
    float* sn = m->skinnedNormals + 3 * v;
    /* The loop below adds up to four joints' shares, so the sums have to start at zero. */
    memset(sp, 0, 3 * sizeof(float));
    memset(sn, 0, 3 * sizeof(float));
    for (int k = 0; k < 4; ++k) {
      /* An index at or past jointCount would read matrices that do not belong to this primitive.
         The remaining weights are not scaled up to make up for a skipped one, and a vertex with no
         usable joint stays at the origin. */
      if (weight[k] == 0.0f || joint[k] >= jointCount) continue;
      /* Each joint takes 32 floats, 16 for its matrix and 16 for its normal matrix: joint 3 starts
         at 96 and its normal matrix at 112. */
      const float* a = matrices + 32 * joint[k];
      const float* b = a + 16;
      for (int r = 0; r < 3; ++r) {
        /* Column-major, so row r takes elements r, 4 + r and 8 + r, and 12 + r is the translation.
           Normals are directions and get no translation; the blended ones need not have unit
           length, which is why GL_NORMALIZE is enabled for drawing. */
        sp[r] += weight[k] * (a[r] * p[0] + a[4 + r] * p[1] + a[8 + r] * p[2] + a[12 + r]);
        sn[r] += weight[k] * (b[r] * n[0] + b[4 + r] * n[1] + b[8 + r] * n[2]);
      }
    }
  }
}

/* The render and asset exports the drawing reads. */
typedef struct draw_api {
  kyxAvatar2Render_QueryRenderState_fn query;
  kyxAvatar2Render_GetPrimitiveRenderStateByIndex_fn primitive;
  kyxAvatar2Render_GetSkinTransforms_fn skin;
  kyxAvatar2Render_GetMorphTargetWeights_fn morphWeights;
  kyxAvatar2Asset_GetPrimitiveCount_fn primitiveCount;
  kyxAvatar2Asset_GetPrimitiveByIndex_fn primitiveByIndex;
  kyxAvatar2Primitive_GetMaterialTextureByIndex_fn materialTexture;
  kyxAvatar2Asset_GetImageCount_fn imageCount;
  kyxAvatar2Asset_GetImageByIndex_fn imageByIndex;
  kyxAvatar2Asset_GetImageDataByIndex_fn imageData;
  asset_api asset;
} draw_api;

/* Nonzero when every export was found, the opposite sense to read_mesh and find_primitive. The
   table is filled by position, so its initialiser has to keep the order of the fields in draw_api
   and asset_api. */
static int look_up(void* library_handle, draw_api* api) {
  HOST_LOOKUP(kyxAvatar2Render_QueryRenderState);
  HOST_LOOKUP(kyxAvatar2Render_GetPrimitiveRenderStateByIndex);
  HOST_LOOKUP(kyxAvatar2Render_GetSkinTransforms);
  HOST_LOOKUP(kyxAvatar2Render_GetMorphTargetWeights);
  HOST_LOOKUP(kyxAvatar2Asset_GetPrimitiveCount);
  HOST_LOOKUP(kyxAvatar2Asset_GetPrimitiveByIndex);
  HOST_LOOKUP(kyxAvatar2Primitive_GetMaterialTextureByIndex);
  HOST_LOOKUP(kyxAvatar2Asset_GetImageCount);
  HOST_LOOKUP(kyxAvatar2Asset_GetImageByIndex);
  HOST_LOOKUP(kyxAvatar2Asset_GetImageDataByIndex);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetVertexCount);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetPositions);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetNormals);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetJointIndices);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetJointWeights);
  HOST_LOOKUP(kyxAvatar2Primitive_GetIndexData);
  HOST_LOOKUP(kyxAvatar2VertexBuffer_GetMorphTargetCount);
  HOST_LOOKUP(kyxAvatar2MorphTarget_GetVertexPositions);
  *api = (draw_api){kyxAvatar2Render_QueryRenderState_,
                    kyxAvatar2Render_GetPrimitiveRenderStateByIndex_,
                    kyxAvatar2Render_GetSkinTransforms_,
                    kyxAvatar2Render_GetMorphTargetWeights_,
                    kyxAvatar2Asset_GetPrimitiveCount_,
                    kyxAvatar2Asset_GetPrimitiveByIndex_,
                    kyxAvatar2Primitive_GetMaterialTextureByIndex_,
                    kyxAvatar2Asset_GetImageCount_,
                    kyxAvatar2Asset_GetImageByIndex_,
                    kyxAvatar2Asset_GetImageDataByIndex_,
                    {kyxAvatar2VertexBuffer_GetVertexCount_, kyxAvatar2VertexBuffer_GetPositions_,
                     kyxAvatar2VertexBuffer_GetNormals_, kyxAvatar2VertexBuffer_GetJointIndices_,
                     kyxAvatar2VertexBuffer_GetJointWeights_, kyxAvatar2Primitive_GetIndexData_,
                     kyxAvatar2VertexBuffer_GetMorphTargetCount_, kyxAvatar2MorphTarget_GetVertexPositions_}};
  /* One missing export fails the look-up, so the drawing code calls these pointers without testing
     them again. */
  return api->query && api->primitive && api->skin && api->morphWeights && api->primitiveCount &&
         api->primitiveByIndex && api->materialTexture && api->imageCount && api->imageByIndex && api->imageData &&
         api->asset.vertexCount && api->asset.positions && api->asset.normals &&
         api->asset.joints && api->asset.weights && api->asset.indices && api->asset.morphCount &&
         api->asset.morphPositions;
}

/* The asset record of a primitive, found among the resources; 0 when it is there. */
static int find_primitive(const draw_api* api, const kyxAvatar2ResourceId* resources, int resource_count,
                          uint32_t primitiveId, kyxAvatar2PrimitiveInfo* info) {
  /* info is the scratch record for each primitive tried, so it holds the wanted one only when 0 is
     returned. */
  for (int r = 0; r < resource_count; ++r) {
    int32_t count = 0;
    /* A resource whose primitives cannot be counted is passed over; the primitive may be in
       another. */
    if (api->primitiveCount(resources[r], &count) != kyxAvatar2Result_Success) continue;
    for (int32_t i = 0; i < count; ++i) {
      if (api->primitiveByIndex(resources[r], (uint32_t)i, info) == kyxAvatar2Result_Success &&
          info->id == primitiveId)
        return 0;
    }
  }
  return 1;
}

/* The mean of an RGBA8 image among the resources, into rgb (0 to 1); 0 when found. */
static int image_mean(const draw_api* api, const kyxAvatar2ResourceId* resources, int resource_count,
                      kyxAvatar2ImageId image, float* rgb) {
  /* Room for an RGBA image of 256 by 256, which is 262144 bytes. It is static, so it stays off the
     stack and its contents last only until the next image is read. */
  static unsigned char bytes[256 * 256 * 4];
  for (int r = 0; r < resource_count; ++r) {
    int32_t count = 0;
    if (api->imageCount(resources[r], &count) != kyxAvatar2Result_Success) continue;
    for (int32_t i = 0; i < count; ++i) {
      kyxAvatar2ImageInfo info;
      if (api->imageByIndex(resources[r], (uint32_t)i, &info) != kyxAvatar2Result_Success || info.id != image)
        continue;
      const uint32_t texels = info.width * info.height;
      /* The data must hold four bytes for each texel and fit the buffer. Otherwise the search ends
         here with rgb untouched, since the image has been found and no other resource is tried. */
      if (texels == 0 || info.dataSize < 4 * texels || info.dataSize > sizeof bytes ||
          api->imageData(resources[r], (uint32_t)i, bytes, info.dataSize) != kyxAvatar2Result_Success)
        return 1;
      /* Alpha is left out of the mean. Doubles keep the sums of whole bytes exact at this size. */
      double sum[3] = {0, 0, 0};
      for (uint32_t t = 0; t < texels; ++t)
        for (int c = 0; c < 3; ++c) sum[c] += bytes[4 * t + c];
      /* From bytes to 0 to 1: a channel that averages 51 gives 51 / 255 = 0.2. */
      for (int c = 0; c < 3; ++c) rgb[c] = (float)(sum[c] / texels / 255.0);
      return 0;
    }
  }
  return 1;
}

/* A flat stand-in for the primitive's material: its base colour factor times the
   mean of its base colour texture (grey without a material). */
static void base_colour(const draw_api* api, const kyxAvatar2ResourceId* resources, int resource_count,
                        const kyxAvatar2PrimitiveInfo* info, float* rgb) {
  /* Stays in place when no texture entry of kind 0 can be read. */
  rgb[0] = rgb[1] = rgb[2] = 0.7f;
  for (uint32_t i = 0; i < info->materialTextureCount; ++i) {
    kyxAvatar2MaterialTexture texture;
    /* The first readable entry of kind 0 decides the colour; the loop returns after it. */
    if (api->materialTexture(info->id, i, &texture) != kyxAvatar2Result_Success || texture.kind != 0) continue;
    /* White, so that the factor alone gives the colour when there is no image or image_mean fails
       and leaves this unchanged. */
    float mean[3] = {1, 1, 1};
    if (texture.image != kyxAvatar2MaterialTexture_NoImage)
      image_mean(api, resources, resource_count, texture.image, mean);
    /* For example a factor of 0.5 and a mean of 0.8 give 0.4. */
    for (int c = 0; c < 3; ++c) rgb[c] = texture.factor[c] * mean[c];
    return;
  }
}

/* Reads and skins every visible primitive of the entity for this frame; the count
   made, or -1 on a failure. Primitives without a skin are left out. */
static int skinned_meshes(const draw_api* api, kyxAvatar2EntityId entity, const kyxAvatar2ResourceId* resources,
                          int resource_count, mesh* meshes) {
  /* 512 joints of 32 floats are 64 KiB, kept static and off the stack. Each primitive overwrites
     it, so skin_mesh has to run before the next one is read. */
  static float matrices[kMaxJoints * 32];
  kyxAvatar2RenderState state;
  if (api->query(entity, &state) != kyxAvatar2Result_Success) return -1;
  int made = 0;
  /* Primitives past the 64 slots are left out without a failure. */
  for (uint32_t i = 0; i < state.primitiveCount && made < kMaxPrimitives; ++i) {
    kyxAvatar2PrimitiveRenderState primitive;
    kyxAvatar2PrimitiveInfo info;
    /* The render state gives the primitive's id; its vertices, indices and joint count come from
       the asset record with that id. Without the record the whole frame fails. */
    if (api->primitive(entity, i, &primitive) != kyxAvatar2Result_Success ||
        find_primitive(api, resources, resource_count, primitive.primitiveId, &info))
      return -1;
    /* Passed over before a slot is taken, so the meshes stay next to each other. More joints than
       kMaxJoints would not fit the matrix buffer. */
    if (info.jointCount == 0 || info.jointCount > kMaxJoints) continue;
    /* The slot is taken before the mesh is read. After a failure it may be half filled, and the -1
       does not say how many were used, so the caller frees all the slots. */
    mesh* m = &meshes[made++];
    float weights[64] = {0};
    /* The order matters: morphCount is known only once read_mesh has run, and it has to be checked
       against the 64 weights before morphWeights writes that many. */
    if (read_mesh(&api->asset, &info, m) || m->morphCount > 64 ||
        api->skin(entity, primitive.id, matrices, sizeof matrices, true) != kyxAvatar2Result_Success ||
        (m->morphCount > 0 &&
         api->morphWeights(entity, primitive.id, weights, m->morphCount * sizeof(float)) != kyxAvatar2Result_Success))
      return -1;
    skin_mesh(m, matrices, info.jointCount, weights);
    base_colour(api, resources, resource_count, &info, m->colour);
  }
  /* Can be 0 when no primitive has a usable skin; avatar2_draw_frame treats that as a failure too. */
  return made;
}

/* Frames the meshes: their centre, and half their height with a margin. */
static void frame_camera(const mesh* meshes, int count, camera* c) {
  /* Starting from the infinities, the first vertex sets both ends of each axis. */
  float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < count; ++i) {
    for (uint32_t v = 0; v < meshes[i].vertexCount; ++v) {
      for (int a = 0; a < 3; ++a) {
        const float x = meshes[i].skinned[3 * v + a];
        if (x < low[a]) low[a] = x;
        if (x > high[a]) high[a] = x;
      }
    }
  }
  for (int a = 0; a < 3; ++a) c->centre[a] = 0.5f * (low[a] + high[a]);
  /* z is up in both views, so the height is the same for both. */
  float extent = high[2] - low[2];
  /* The front view shows y across and the side view x, and both share one scale, so the wider of
     the two counts. Multiplying by height over width turns a width into the picture height needed
     to show it. */
  for (int a = 0; a < 2; ++a) {
    /* the widest side must fit the narrower picture axis */
    const float side = (high[a] - low[a]) * (float)kAvatar2DrawHeight / (float)kAvatar2DrawViewWidth;
    if (side > extent) extent = side;
  }
  /* Half the extent and a tenth more: 1.8 m gives 0.99, so the picture shows 1.98 m from top to
     bottom. */
  c->halfHeight = 0.55f * extent;
  c->set = 1;
}

/* Where a point lands in a view, in pixels of the whole picture. */
static void project(const camera* c, int v, const float* point, float* x, float* y) {
  /* Has to agree with the glOrtho and glViewport calls in draw_view, or the boxes would not match
     the drawing. The camera's centre lands in the middle of view v; a point halfHeight above it
     gets y = 0, because y counts down from the top row as in the PNG. */
  const float d[3] = {point[0] - c->centre[0], point[1] - c->centre[1], point[2] - c->centre[2]};
  const float halfWidth = c->halfHeight * (float)kAvatar2DrawViewWidth / (float)kAvatar2DrawHeight;
  *x = (float)(v * kAvatar2DrawViewWidth) + (0.5f + 0.5f * dot(d, kViews[v].right) / halfWidth) * kAvatar2DrawViewWidth;
  *y = (0.5f - 0.5f * dot(d, kViews[v].up) / c->halfHeight) * kAvatar2DrawHeight;
}

/* The box around all the projected vertices, in pixels of the whole picture. It is not clipped to
   the view, so an avatar that has moved out of the first frame's framing can give values outside
   it. */
static avatar2_draw_box projected_box(const camera* c, int v, const mesh* meshes, int count) {
  float low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
  for (int i = 0; i < count; ++i) {
    for (uint32_t k = 0; k < meshes[i].vertexCount; ++k) {
      float p[2];
      project(c, v, meshes[i].skinned + 3 * k, &p[0], &p[1]);
      for (int a = 0; a < 2; ++a) {
        if (p[a] < low[a]) low[a] = p[a];
        if (p[a] > high[a]) high[a] = p[a];
      }
    }
  }
  /* floorf rounds down below zero as well, where a plain cast would go toward zero: -0.5 becomes
     -1, not 0. */
  const avatar2_draw_box box = {(int)floorf(low[0]), (int)floorf(low[1]), (int)floorf(high[0]),
                                (int)floorf(high[1])};
  return box;
}

static int make_context(void) {
  /* An existing context is taken to be still current. That is a per-thread state, so frames have
     to be drawn on the thread that made the context, with no other made current in between. */
  if (context) return 1;
  /* 24 bits of depth for the depth test, with no stencil or accumulation buffer. */
  context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, NULL);
  if (!context || !OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, kWidth, kAvatar2DrawHeight)) {
    /* A context that cannot be bound to the pixels is dropped, so that a later call tries again
       from the start. */
    if (context) OSMesaDestroyContext(context);
    context = NULL;
    return 0;
  }
  return 1;
}

/* Does nothing without a context, so it can be called twice. The pictures and the camera are kept,
   and a later frame would make a new context. */
void avatar2_draw_end(void) {
  if (!context) return;
  OSMesaMakeCurrent(NULL, NULL, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(context);
  context = NULL;
}

static void draw_view(const camera* c, int v, const mesh* meshes, int count) {
  const float halfWidth = c->halfHeight * (float)kAvatar2DrawViewWidth / (float)kAvatar2DrawHeight;
  /* View 0 goes to the left half and view 1 to the right half. */
  glViewport(v * kAvatar2DrawViewWidth, 0, kAvatar2DrawViewWidth, kAvatar2DrawHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  /* Orthographic, so size does not change with distance. The depth range reaches 10 m to either
     side of the camera's centre, which the view matrix moves to the origin. */
  glOrtho(-halfWidth, halfWidth, -c->halfHeight, c->halfHeight, -10.0, 10.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float light[4] = {-0.4f, 0.5f, 0.77f, 0.0f}; /* from the upper left, towards the viewer */
  /* GL transforms a light by the modelview matrix current at this call. With the identity loaded
     the direction stays fixed to the viewer, so both views are lit from the same side; its last
     component of 0 makes it a direction, not a place. */
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  const view* w = &kViews[v];
  /* Column-major: right, up and toward are the rows of the rotation, and the last column moves the
     camera's centre to the origin. */
  const GLfloat viewMatrix[16] = {w->right[0], w->up[0], w->toward[0], 0.0f, w->right[1], w->up[1], w->toward[1], 0.0f,
                                  w->right[2], w->up[2], w->toward[2], 0.0f, -dot(w->right, c->centre),
                                  -dot(w->up, c->centre), -dot(w->toward, c->centre), 1.0f};
  /* With left-handed axes this matrix mirrors, which reverses the triangles' winding. Face culling
     is not enabled here, so no triangle is lost by it. */
  glLoadMatrixf(viewMatrix);
  for (int i = 0; i < count; ++i) {
    /* Reaches the lit surface through GL_COLOR_MATERIAL, which avatar2_draw_frame enables. */
    glColor3fv(meshes[i].colour);
    /* GL keeps just the addresses of these arrays and reads them in glDrawElements, so the meshes
       must not be freed before the drawing is done. */
    glVertexPointer(3, GL_FLOAT, 0, meshes[i].skinned);
    glNormalPointer(GL_FLOAT, 0, meshes[i].skinnedNormals);
    glDrawElements(GL_TRIANGLES, (GLsizei)meshes[i].indexCount, GL_UNSIGNED_SHORT, meshes[i].indices);
  }
}

/* Nonzero on success, which is why the caller negates it. */
static int write_png(const char* path) {
  png_image image;
  /* libpng's simplified interface wants the record zeroed and its version set before use. */
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kAvatar2DrawHeight;
  /* Matches the context's OSMESA_RGBA bytes. The row stride passed below is negative, which tells
     libpng that the rows lie bottom-up in memory; the buffer pointer is still the start of pixels. */
  image.format = PNG_FORMAT_RGBA;
  /* GL's first row is the bottom one; PNG's the top one. */
  return png_image_write_to_file(&image, path, 0, pixels, -kWidth * 4, NULL) != 0;
}

int avatar2_draw_frame(void* library_handle, kyxAvatar2EntityId entity, const kyxAvatar2ResourceId* resources,
                       int resource_count, int frame, const char* directory) {
  /* Returns 0 when the frame was drawn and saved, 1 on a failure, and -1 when there is no GL
     context, so a caller can tell a machine that cannot draw from a failed drawing. */
  draw_api api;
  if (!look_up(library_handle, &api)) return 1;
  if (!make_context()) {
    printf("  no OpenGL context can be made here: the avatar is not drawn\n");
    return -1;
  }
  /* Checked before any mesh is read, so there is nothing to free on this return. */
  if (picture_count == kAvatar2DrawMaxPictures) return 1;
  /* Static and therefore zeroed at first; the loop at the end zeroes it again for the next call. */
  static mesh meshes[kMaxPrimitives];
  const int count = skinned_meshes(&api, entity, resources, resource_count, meshes);
  int failed = count <= 0;
  if (!failed) {
    /* Needs the skinned positions, so it can run only after skinned_meshes. */
    if (!shared_camera.set) frame_camera(meshes, count, &shared_camera);
    glClearColor(0.16f, 0.18f, 0.22f, 1.0f);
    /* A clear is not limited by the viewport, so one before the loop covers both halves; clearing
       inside it would wipe the first view. */
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    /* The slot is filled now but counted only once its PNG is written. After a failed write the
       next frame reuses it. */
    avatar2_picture* picture = &pictures[picture_count];
    picture->frame = frame;
    for (int v = 0; v < 2; ++v) {
      draw_view(&shared_camera, v, meshes, count);
      picture->projected[v] = projected_box(&shared_camera, v, meshes, count);
    }
    /* Makes sure the drawing has reached pixels before write_png reads them. */
    glFinish();
    /* The number is padded to three digits, so frame 7 becomes avatar-frame-007.png; drawing the
       same frame number again replaces the file. */
    snprintf(picture->path, sizeof picture->path, "%s/avatar-frame-%03d.png", directory, frame);
    failed = !write_png(picture->path);
    if (!failed) {
      ++picture_count;
      printf("  frame %d drawn: %s\n", frame, picture->path);
    }
  }
  /* Goes over all the slots, not just count of them, because a failed read returns -1 with some
     slots already holding memory. */
  for (int i = 0; i < kMaxPrimitives; ++i) free_mesh(&meshes[i]);
  return failed;
}
