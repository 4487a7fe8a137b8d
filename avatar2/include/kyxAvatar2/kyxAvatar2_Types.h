#ifndef KYXAVATAR2_TYPES_H
#define KYXAVATAR2_TYPES_H

/* Types shared by every part of the runtime's C interface. */

#include <stdbool.h>
#include <stdint.h>

/* The answer of every exported function. */
typedef int32_t kyxAvatar2Result;
enum {
  kyxAvatar2Result_Success = 0,
  kyxAvatar2Result_Unknown = 1,
  kyxAvatar2Result_OutOfMemory = 2,
  kyxAvatar2Result_NotInitialized = 3,
  kyxAvatar2Result_AlreadyInitialized = 4,
  kyxAvatar2Result_BadParameter = 5,
  kyxAvatar2Result_Unsupported = 6,
  kyxAvatar2Result_NotFound = 7,
  kyxAvatar2Result_AlreadyExists = 8,
  kyxAvatar2Result_IndexOutOfRange = 9,
  kyxAvatar2Result_InvalidEntity = 10,
  kyxAvatar2Result_InvalidThread = 11,
  kyxAvatar2Result_BufferTooSmall = 12,
  kyxAvatar2Result_DataNotAvailable = 13,
  kyxAvatar2Result_InvalidData = 14,
  kyxAvatar2Result_SkeletonMismatch = 15,
  kyxAvatar2Result_LibraryLoadFailed = 16,
  kyxAvatar2Result_Pending = 17,
  kyxAvatar2Result_MissingAccessToken = 18,
  kyxAvatar2Result_MemoryLeak = 19,
  kyxAvatar2Result_RequestCallbackNotSet = 20,
  kyxAvatar2Result_UnmatchedLoadFilters = 21,
  kyxAvatar2Result_DeserializationPending = 22,
  kyxAvatar2Result_StaticJointTypeFallback = 23,
  kyxAvatar2Result_UnableToConnectToDevTools = 24,
  kyxAvatar2Result_RequestCancelled = 25,
  kyxAvatar2Result_BufferLargerThanExpected = 26,
  kyxAvatar2Result_BufferMisaligned = 27,
  kyxAvatar2Result_TypeMismatch = 28,
  kyxAvatar2Result_Count = 29
};

/* A hand or a body side: no other value is a side. */
typedef int32_t kyxAvatar2Side;
enum { kyxAvatar2Side_Left = 0, kyxAvatar2Side_Right = 1 };

/* A load or query request; 0 is never issued. */
typedef int32_t kyxAvatar2RequestId;
enum { kyxAvatar2RequestId_Invalid = 0 };

/* Characters the caller owns, not terminated. A null data or a size of 0 reads as
 * the empty text. */
typedef struct kyxAvatar2StringView {
  const char* data;
  uint64_t size;
} kyxAvatar2StringView;

#endif
