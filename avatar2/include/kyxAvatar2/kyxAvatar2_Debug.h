#ifndef KYXAVATAR2_DEBUG_H
#define KYXAVATAR2_DEBUG_H

/* Debug drawing: the runtime hands debug lines to the host's callback. */

#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the line callback receives besides the line: the host's context and the value
 * the line was drawn with. */
typedef struct kyxAvatar2DebugLineInfo {
  void* context;
  int32_t value;
} kyxAvatar2DebugLineInfo;

/* start and end: three floats x, y, z; colour: four floats r, g, b, a. */
typedef void (*kyxAvatar2DebugDrawLineCallback)(const float* start, const float* end, const float* colour,
                                                const kyxAvatar2DebugLineInfo* info);
/* Receives each highlighted joint of the animation core's skeleton drawings: its placed
 * transform, the size to draw it at, and the host's context with value 0. */
typedef void (*kyxAvatar2DebugDrawPoseCallback)(const kyxAvatar2Transform* joint, float size,
                                                const kyxAvatar2DebugLineInfo* info);

typedef struct kyxAvatar2DebugDrawCallbackInfo {
  void* context;
  kyxAvatar2DebugDrawLineCallback drawLine; /* null: nothing is drawn */
  kyxAvatar2DebugDrawPoseCallback drawPose;
} kyxAvatar2DebugDrawCallbackInfo;

/* Copies the record; null clears every callback; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Debug_SetDebugDrawCallbackInfo(const kyxAvatar2DebugDrawCallbackInfo* info);
/* How the animation core draws the entity's standard skeleton; 0 draws nothing; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Debug_SetStandardSkeletonDrawingFlags(kyxAvatar2EntityId entity,
                                                                                uint32_t flags);

#ifdef __cplusplus
}
#endif

#endif
