#ifndef KYXAVATAR2_VALUES_H
#define KYXAVATAR2_VALUES_H

/* Value records of the runtime's C interface; every float is 32 bits. Positions,
 * orientations and scales are given in the client's axes (see the start-up record).
 * kyxAvatar2Vector3f, kyxAvatar2Quatf and kyxAvatar2Transform are shared with the
 * headset tracking bridge. */

#include "kyxAvatar2TrackingRecords.h"

typedef struct kyxAvatar2Vector2f {
  float x;
  float y;
} kyxAvatar2Vector2f;

typedef struct kyxAvatar2Vector4f {
  float x;
  float y;
  float z;
  float w;
} kyxAvatar2Vector4f;

#endif
