#ifndef KYXAVATAR2_RENDER_H
#define KYXAVATAR2_RENDER_H

/* What the host needs to draw an entity: its render state, one state per visible mesh
 * primitive, each primitive's skinning matrices and morph-target weights. The pointers
 * in the records stay valid until the next frame update. */

#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"
#include "kyxAvatar2_Values.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kyxAvatar2RenderState {
  kyxAvatar2Transform rootTransform; /* as the entity's root was set, not converted */
  uint32_t primitiveCount;
  uint32_t hierarchyVersion;    /* changes when the entity's node set changes */
  uint32_t allNodesVersion;     /* changes when allNodeIds changes */
  uint32_t visibleNodesVersion; /* changes when visibleNodeIds changes */
  const uint32_t* allNodeIds;     /* every mesh node id, ascending */
  const uint32_t* visibleNodeIds; /* the visible mesh node ids, ascending */
  uint32_t allNodeCount;
  uint32_t visibleNodeCount;
} kyxAvatar2RenderState;

/* One visible (mesh node, primitive) pair. localTransform and nodeLocalTransforms are
 * the model's node transforms, in the client's axes (with skinning matrices, the nodes
 * that follow joints animated); instanceTransform and nodeWorldTransforms are in the
 * runtime's axes; worldTransform is in the client's. nodeWorldTransforms are relative to
 * the model instance and leave out the entity's root (they stay put when the root
 * moves): instanceTransform composed with one places that node in the world. */
typedef struct kyxAvatar2PrimitiveRenderState {
  uint32_t id; /* the skin and morph queries take it */
  uint32_t primitiveId;
  uint32_t meshNodeId;
  kyxAvatar2Transform localTransform;
  kyxAvatar2Transform instanceTransform; /* the model instance's root */
  uint32_t reserved;
  uint32_t nodeCount;
  uint32_t padding0;
  const kyxAvatar2Transform* nodeLocalTransforms;
  const kyxAvatar2Transform* nodeWorldTransforms; /* null without skinning matrices */
  const int32_t* nodeParents;                     /* -1 for a top-level node */
  const int32_t* nodeJointTypes;                  /* each node's kyxAvatar2JointType_*, or _None */
  uint32_t morphTargetCount;
  kyxAvatar2Transform worldTransform; /* where the primitive is drawn */
  uint32_t padding1;
} kyxAvatar2PrimitiveRenderState;

/* The entity's render state. An entity is active at creation and its render state is
 * made with it, so this answers Success from the entity's creation on; primitiveCount
 * is 0 until a model was handed back with kyxAvatar2Asset_ResourceReadyToRender.
 * Pending, with the warning "kyxAvatar2Render_QueryRenderState: Render data pending.",
 * is kept for a render state not made yet, which no entity of this interface has.
 * Unsupported without kyxAvatar2EntityFeature_Rendering_Prims; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_QueryRenderState(kyxAvatar2EntityId entity,
                                                                  kyxAvatar2RenderState* state);
/* The state of visible primitive index, 0 to primitiveCount - 1; IndexOutOfRange past it; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetPrimitiveRenderStateByIndex(kyxAvatar2EntityId entity,
                                                                                uint32_t index,
                                                                                kyxAvatar2PrimitiveRenderState* state);
/* states[i] receives the state at primitiveRenderStateIndices[i], for count elements;
 * an index out of range stops the copy there and answers IndexOutOfRange; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetPrimitiveRenderStatesByIndex(
    kyxAvatar2EntityId entity, const uint32_t* primitiveRenderStateIndices, kyxAvatar2PrimitiveRenderState* states,
    uint32_t count);
/* The skinning matrices of one primitive render state (its id field): one 4x4
 * column-major float matrix (64 bytes) per joint of the primitive's skin, in the
 * client's axes, each followed by its normal matrix when interleaveNormalMatrices is
 * set. The joint count is the jointCount of the kyxAvatar2PrimitiveInfo whose id is the
 * state's primitiveId (kyxAvatar2Asset_GetPrimitiveByIndex over the resource the
 * resource callback reported); bufferSize is in bytes and must be at least
 * jointCount x 64, twice that with normal matrices, else BufferTooSmall and nothing is
 * written. Nothing past the matrices is written. Unsupported for a primitive without a
 * skin, NotFound for an unknown render state id; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetSkinTransforms(kyxAvatar2EntityId entity, uint32_t renderStateId,
                                                                   float* jointTransforms, uint32_t bufferSize,
                                                                   bool interleaveNormalMatrices);
/* The current weights of one primitive render state's morph targets, one float each:
 * morphTargetCount of its kyxAvatar2PrimitiveRenderState floats. bufferSize is in bytes,
 * at least morphTargetCount x 4, else BufferTooSmall and nothing is written. NotFound
 * for a primitive without morph targets or an unknown render state id; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetMorphTargetWeights(kyxAvatar2EntityId entity,
                                                                       uint32_t renderStateId,
                                                                       float* morphTargetWeights,
                                                                       uint32_t bufferSize);

#ifdef __cplusplus
}
#endif

#endif
