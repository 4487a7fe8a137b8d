#ifndef KYXAVATAR2_VALUES_H
#define KYXAVATAR2_VALUES_H

/* Value records of the runtime's C interface; every float is 32 bits. Positions,
 * orientations and scales are given in the client's axes (see the start-up record). */

typedef struct kyxAvatar2Vector2f {
  float x;
  float y;
} kyxAvatar2Vector2f;

typedef struct kyxAvatar2Vector3f {
  float x;
  float y;
  float z;
} kyxAvatar2Vector3f;

typedef struct kyxAvatar2Vector4f {
  float x;
  float y;
  float z;
  float w;
} kyxAvatar2Vector4f;

/* A rotation quaternion; w is the scalar part. */
typedef struct kyxAvatar2Quatf {
  float x;
  float y;
  float z;
  float w;
} kyxAvatar2Quatf;

/* Ten packed floats; arrays of transforms are packed too. */
typedef struct kyxAvatar2Transform_ {
  kyxAvatar2Vector3f position;
  kyxAvatar2Quatf orientation;
  kyxAvatar2Vector3f scale;
} kyxAvatar2Transform;

#endif
