/* The records compile as C11 with the layouts the two libraries share. */
#include <stddef.h>

#include "kyxAvatar2TrackingRecords.h"

_Static_assert(sizeof(kyxAvatar2Transform) == 40, "transform");
/* Two arrays of 72 four-byte floats, 288 bytes each, so the confidences start at 288. */
_Static_assert(sizeof(kyxAvatar2FacePose) == 576, "face pose");
_Static_assert(offsetof(kyxAvatar2FacePose, expressionConfidences) == 288, "face confidences");
_Static_assert(sizeof(kyxAvatar2EyeState) == 32, "eye state");
/* 16 bytes of rotation and 12 of position come first; the flag and three reserved bytes then fill
   32. */
_Static_assert(offsetof(kyxAvatar2EyeState, isValid) == 28, "eye valid");
_Static_assert(sizeof(kyxAvatar2EyePose) == 64, "eye pose");
_Static_assert(sizeof(kyxAvatar2HandTrackingState) == 636, "hand state");
_Static_assert(offsetof(kyxAvatar2HandTrackingState, boneRotations) == 80, "bones");
/* Two 40-byte transforms end at 80, and 17 rotations of 16 bytes per hand put the right hand at 80
   + 272 = 352. */
_Static_assert(offsetof(kyxAvatar2HandTrackingState, boneRotations[1]) == 352, "right bones");
_Static_assert(offsetof(kyxAvatar2HandTrackingState, handScales) == 624, "scales");
_Static_assert(offsetof(kyxAvatar2HandTrackingState, isTracked) == 632, "tracked");
_Static_assert(offsetof(kyxAvatar2HandTrackingState, isHighConfidence) == 634, "confidence");
/* Holds only where pointers take eight bytes; a 32-bit build stops here. */
_Static_assert(sizeof(kyxAvatar2FacePoseProvider) == 16, "face provider");
_Static_assert(offsetof(kyxAvatar2FacePoseProvider, facePoseCallback) == 8, "face callback");
_Static_assert(sizeof(kyxAvatar2EyePoseProvider) == 16, "eye provider");
_Static_assert(sizeof(kyxAvatar2HandTrackingDataContext) == 16, "hand context");

/* Hands the size the C compiler sees to the C++ test. */
size_t trackingRecordsSizeInC(void) { return sizeof(kyxAvatar2HandTrackingState); }
