#ifndef KYXAVATAR2_SYSTEM_H
#define KYXAVATAR2_SYSTEM_H

/* Start-up, frame update and shut-down of the runtime, and the system-wide queries. */

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"
#include "kyxAvatar2_Values.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t kyxAvatar2Platform;
enum {
  kyxAvatar2Platform_Invalid = 0,
  kyxAvatar2Platform_Pc = 1,
  kyxAvatar2Platform_Tarrow = 2,
  kyxAvatar2Platform_Tarrow2 = 3,
  kyxAvatar2Platform_TarrowPro = 4,
  kyxAvatar2Platform_Tarrow3 = 5,
  kyxAvatar2Platform_First = kyxAvatar2Platform_Pc,
  kyxAvatar2Platform_Last = kyxAvatar2Platform_Tarrow3
};

/* The service graphs, each with its own access token. */
typedef uint32_t kyxAvatar2Graph;
enum {
  kyxAvatar2Graph_Invalid = 0,
  kyxAvatar2Graph_First = 1,
  kyxAvatar2Graph_Last = 5
};

/* Start-up flag bits. */
enum {
  kyxAvatar2InitializeFlags_LeakCheck = 1u << 0,
  kyxAvatar2InitializeFlags_GltfParserOption = 1u << 1,
  kyxAvatar2InitializeFlags_RenderOption = 1u << 3,
  kyxAvatar2InitializeFlags_BehaviorSystem = 1u << 27,
  kyxAvatar2InitializeFlags_RuntimeRig = 1u << 28,
  kyxAvatar2InitializeFlags_NoMainThreadCheck = 1u << 29,
  kyxAvatar2InitializeFlags_Analytics = 1u << 30
};

typedef uint64_t kyxAvatar2FileHandle;

/* An asset resource notice: status 0 nothing loaded, 1 loaded, 2 unloaded. */
typedef struct kyxAvatar2ResourceNotice {
  int32_t status;
  int32_t resourceId;
} kyxAvatar2ResourceNotice;

typedef void (*kyxAvatar2LogCallback)(int32_t level, const char* message, void* userData);
typedef void* (*kyxAvatar2AllocateCallback)(uint64_t size, void* memoryContext);
typedef void (*kyxAvatar2FreeCallback)(void* block, void* memoryContext);
typedef void (*kyxAvatar2RequestCallback)(kyxAvatar2RequestId requestId, kyxAvatar2Result result,
                                          void* userData);
typedef kyxAvatar2FileHandle (*kyxAvatar2FileOpenCallback)(void* fileContext, const char* path);
typedef bool (*kyxAvatar2FileReadCallback)(void* fileContext, kyxAvatar2FileHandle file,
                                          const uint8_t** data, uint64_t* size);
typedef void (*kyxAvatar2FileCloseCallback)(void* fileContext, kyxAvatar2FileHandle file);
typedef void (*kyxAvatar2ResourceCallback)(const kyxAvatar2ResourceNotice* notice,
                                           void* resourceContext);

/* The host's start-up record, read only during kyxAvatar2_Initialize. */
typedef struct kyxAvatar2InitializeInfo {
  int32_t clientSdkVersion[5];
  const char* clientVersion; /* required */
  kyxAvatar2Platform platform;
  uint32_t flags;
  int32_t logLevel;
  kyxAvatar2LogCallback logCallback;
  void* logUserData;
  kyxAvatar2AllocateCallback allocateCallback; /* with freeCallback, or neither */
  kyxAvatar2FreeCallback freeCallback;
  void* memoryContext;
  kyxAvatar2RequestCallback requestCallback;
  kyxAvatar2FileOpenCallback fileOpenCallback; /* the three file callbacks, or none */
  kyxAvatar2FileReadCallback fileReadCallback;
  kyxAvatar2FileCloseCallback fileCloseCallback;
  void* fileContext;
  kyxAvatar2ResourceCallback resourceCallback;
  void* resourceContext; /* only with resourceCallback */
  const char* assetArchiveFolder;
  uint32_t normalWorkerCount; /* 0: the host runs tasks with kyxAvatar2_RunTask */
  int64_t networkConcurrencyMode;
  int64_t networkSendLimit;
  int64_t networkReceiveLimit;
  float clientColor[3];
  kyxAvatar2Vector3f clientRightAxis;
  kyxAvatar2Vector3f clientUpAxis;
  kyxAvatar2Vector3f clientForwardAxis;
  const char* clientInfo;
  uint32_t maxNetworkUpdateFrequency; /* 0: every update pumps the network */
} kyxAvatar2InitializeInfo;

typedef struct kyxAvatar2MemoryStats {
  uint64_t currentBytes;
  uint64_t currentBlocks;
  uint64_t peakBytes;
  uint64_t peakBlocks;
  uint64_t totalBytes;
  uint64_t totalBlocks;
} kyxAvatar2MemoryStats;

typedef struct kyxAvatar2NetworkStats {
  uint64_t downloadedBytes;
  uint64_t downloadBytesPerSecond;
  uint64_t outstandingRequests;
  uint64_t activeRequests;
} kyxAvatar2NetworkStats;

typedef struct kyxAvatar2TaskStats {
  uint32_t durationBuckets[32];
  uint32_t pendingTasks;
} kyxAvatar2TaskStats;

typedef struct kyxAvatar2AssetStats {
  uint32_t outstandingManifestRequests;
  uint32_t outstandingSpecificationRequests;
  uint32_t outstandingDefaultAnimationPackages;
  uint32_t outstandingAssetLoads;
} kyxAvatar2AssetStats;

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Initialize(const kyxAvatar2InitializeInfo* initInfo);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Shutdown(void);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Update(float deltaSeconds);
/* Runs one queued task on the calling thread; only when no normal workers were asked for.
 * Success: the task finished. Pending: it ran but waits for something (a later frame, a
 * transfer) and runs again after the next kyxAvatar2_Update. NotFound: no task may run
 * now. A host calls it until NotFound, then updates. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_RunTask(void);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateAccessToken(const char* token);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateAccessTokenForGraph(const char* token,
                                                                     kyxAvatar2Graph graph);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateNetworkSettings(int64_t sendLimit,
                                                                 int64_t receiveLimit,
                                                                 int64_t maxConcurrentRequests);
/* The answer of a request the host's request callback reported during the last update. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetRequestBool(kyxAvatar2RequestId requestId, bool* output);
/* Adds a zip archive as an asset source, or removes it again. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_AddZipSourceFile(const char* filename);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_RemoveZipSource(const char* filename);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryMemoryStats(kyxAvatar2MemoryStats* stats,
                                                            uint32_t statsStructSize,
                                                            uint32_t* outSize);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryNetworkStats(kyxAvatar2NetworkStats* stats,
                                                             uint32_t statsStructSize,
                                                             uint32_t* outSize);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryTaskStats(kyxAvatar2TaskStats* stats,
                                                          uint32_t statsStructSize,
                                                          uint32_t* outSize);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryOutstandingAssetStats(
    kyxAvatar2AssetStats* outstandingAssets, uint32_t outstandingAssetsByteSize);
/* Callable before start-up. A null buffer asks for the needed size. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetResultString(kyxAvatar2Result result, char* buffer,
                                                           uint32_t* size);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetVersionString(char* versionBuffer,
                                                            uint32_t bufferSize);

#ifdef __cplusplus
}
#endif

#endif
