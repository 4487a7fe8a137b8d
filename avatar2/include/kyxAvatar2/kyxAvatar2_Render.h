#ifndef KYXAVATAR2_RENDER_H
#define KYXAVATAR2_RENDER_H

/* What the host needs to draw an entity: its render state, one state per visible mesh
 * primitive, each primitive's skinning matrices and morph-target weights. The pointers
 * in the records stay valid until the next frame update. */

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

/* One visible (mesh node, primitive) pair. Node transforms are in the runtime's axes;
 * worldTransform is in the client's. */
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
  const int32_t* nodeJointTypes;
  uint32_t morphTargetCount;
  kyxAvatar2Transform worldTransform; /* where the primitive is drawn */
  uint32_t padding1;
} kyxAvatar2PrimitiveRenderState;

#ifdef __cplusplus
}
#endif

#endif
