#ifndef KYXAVATAR2_SYSTEM_H
#define KYXAVATAR2_SYSTEM_H

/* Start-up, frame update and shut-down of the runtime, and the system-wide queries.
 *
 * What a host must know before its first call:
 *
 * Threads: the main thread is the thread that called kyxAvatar2_Initialize. Every
 * function of the runtime is called from it, except these, which any thread may call
 * once start-up has succeeded:
 *   - the asset queries (kyxAvatar2Asset_*, kyxAvatar2Primitive_*, kyxAvatar2VertexBuffer_*,
 *     kyxAvatar2MorphTarget_*, kyxCompactMeshData_*, kyxCompactSkinningData_*), apart from
 *     kyxAvatar2Asset_GetNumberOutstandingAssets, _GetEntityPendingCount and
 *     _GetLoadRequestInfo and the animation assets of kyxAvatar2_Animation.h;
 *   - kyxAvatar2LipSync_FeedAudio (the thread that captures the audio);
 *   - kyxAvatar2_RunTask and the three statistics queries (memory, network, tasks);
 *   - kyxAvatar2LOD_RegisterAvatar, _AvatarRegistered, _UnregisterAvatar;
 *   - kyxAvatar2Event_PayloadIdForPrimitive.
 * kyxAvatar2_GetResultString, kyxAvatar2Entity_DefaultLoadSettings,
 * kyxAvatar2Entity_MinimumLoadSettings and kyxAvatar2_DefaultEntityNetworkSettings may
 * be called from any thread at any time, also before start-up. The body-library
 * forwarders (kyxBody_*, kyxBodyRecording_*) need no start-up and follow the body
 * library's own rules (kyxAvatar2_BodyLibrary.h). The behaviour-debugging functions of
 * kyxAvatar2_BehaviorDebugging.h check no thread: call them on the main thread. Any
 * other function called from another thread answers InvalidThread and does nothing
 * (the functions that answer a count instead of a result answer 11). The event sends
 * (kyxAvatar2Entity_SendEvent and the typed sends) are main-thread functions; their
 * subscribed callbacks run synchronously, on the main thread, before the send returns.
 * With kyxAvatar2InitializeFlags_NoMainThreadCheck every function may be called from any
 * thread: calls are serialised on one re-entrant lock (a wait of over 2 ms logs an
 * error and then blocks), and a callback may call back into the runtime on its thread.
 * Each export's line names its rule in these words. Thread words: "the main thread",
 * "any thread after start-up", "any thread at any time", "the body library's rules".
 *
 * Host callbacks and their threads. The request and resource callbacks, the entity
 * event callbacks and the tracking and input callbacks of kyxAvatar2_Tracking.h and
 * kyxAvatar2_Body.h run on the main thread, inside kyxAvatar2_Update or inside the call
 * that triggers them. The pre-IK callback (kyxAvatar2_Entity.h), the debug-draw
 * callbacks (kyxAvatar2_Debug.h) and the behaviour pose functions (kyxAvatar2_Behavior.h)
 * run on the main thread too, inside kyxAvatar2_Update, while the entity animates. The
 * subscriptions of kyxAvatar2Event_Experimental_SubscribeToEventWithPayload are kept
 * but never called: no event reaches them. The log callback and the allocate and free callbacks run on any
 * thread, task workers and the network thread included, also at the same time. The
 * three file callbacks run on the main thread (a load call looking for the file) and
 * on task workers (reading it). None of them may throw. With
 * kyxAvatar2InitializeFlags_NoMainThreadCheck, "the main thread" above is whichever
 * thread made the call that triggers the callback.
 *
 * Axes. The three client axes of the start-up record are required: they name the
 * host's right, up and forward directions, and every position, orientation, vertex and
 * matrix that crosses this interface is in those axes. The usual choice is the
 * runtime's own, kyxAvatar2Vector3f_RuntimeRight, _RuntimeUp and _RuntimeForward
 * (right +X, up +Y, forward -Z), which need no conversion. A degenerate set (all
 * zero, as a zeroed record leaves it; a component that is not finite; axes that are not
 * independent) is refused with BadParameter.
 *
 * Frames. kyxAvatar2_Update(deltaSeconds) advances the runtime by one frame:
 * deltaSeconds is the time since the previous update, in seconds, passed unchanged to
 * animation, streaming and every other per-frame service. Loads, the host's callbacks,
 * animation and the render state all move on only inside it.
 *
 * Shut-down. kyxAvatar2_Shutdown destroys the entities and the body-tracking and
 * lip-sync providers still alive, newest first, warning "There were %d object(s)
 * leftover at shutdown.  Destroying them."; their ids and handles are invalid from then
 * on. It stops the task workers, unloads every resource (the resource callback may
 * receive status 2 notices during the call) and answers Success. The runtime may then
 * be started again.
 *
 * Log levels (kyxAvatar2LogLevel_*). logLevel is the lowest level that is reported:
 * 4 (and 1 to 3) info and up, 5 warnings and up, 6 errors and up, 7 fatal errors only
 * (each is followed by the end of the process), 8 nothing; 0 or any other value
 * everything. The log callback receives 4 info, 5 warning, 6 error and 7 fatal. While
 * start-up runs, before kyxAvatar2_Initialize has succeeded, messages go to the
 * console (standard output) even when a log callback is given: a refused
 * kyxAvatar2_Initialize prints its reason there ("Bad parameter in ..."). From then on,
 * and until shut-down, they go to the log callback, or to the console without one. */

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

/* The runtime's own axes, for the start-up record's three client axes when the host
 * uses them too (no conversion):
 *   kyxAvatar2Vector3f right = kyxAvatar2Vector3f_RuntimeRight; */
#define kyxAvatar2Vector3f_RuntimeRight {1.0f, 0.0f, 0.0f}
#define kyxAvatar2Vector3f_RuntimeUp {0.0f, 1.0f, 0.0f}
#define kyxAvatar2Vector3f_RuntimeForward {0.0f, 0.0f, -1.0f}

/* Log levels: the start-up record's logLevel (the lowest level reported) and the level
 * the log callback receives. */
enum {
  kyxAvatar2LogLevel_All = 0,
  kyxAvatar2LogLevel_Info = 4,
  kyxAvatar2LogLevel_Warn = 5,
  kyxAvatar2LogLevel_Error = 6,
  kyxAvatar2LogLevel_Fatal = 7, /* the process ends after it */
  kyxAvatar2LogLevel_None = 8   /* as logLevel: nothing is reported */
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
  kyxAvatar2Platform platform; /* 1 to 5 */
  uint32_t flags;
  int32_t logLevel; /* kyxAvatar2LogLevel_*: the lowest level reported */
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
  /* A second folder holding "KyxAvatar2Assets.zip" (the built-in assets, the default
   * model among them), searched when the one beside the library cannot be opened. */
  const char* assetArchiveFolder;
  uint32_t normalWorkerCount; /* 0: the host runs tasks with kyxAvatar2_RunTask */
  int64_t networkConcurrencyMode; /* above 0: one request at a time; else up to 64 */
  int64_t networkSendLimit;       /* bytes per second; 0 or below: no limit */
  int64_t networkReceiveLimit;    /* bytes per second; 0 or below: no limit */
  float clientColor[3];           /* red, green, blue, 0 to 1 */
  kyxAvatar2Vector3f clientRightAxis;   /* required, see the top of this header */
  kyxAvatar2Vector3f clientUpAxis;      /* required */
  kyxAvatar2Vector3f clientForwardAxis; /* required */
  const char* clientInfo;               /* may be null */
  /* Network passes per second on a thread of its own (above 2000: no pause between
   * passes). 0 starts no network thread: each kyxAvatar2_Update runs one pass on the
   * main thread as its last step, so transfers move only once a frame, and start-up
   * warns "http_request::Manager: will not run network thread cause
   * maxNetworkUpdateFrequency is zero". */
  uint32_t maxNetworkUpdateFrequency;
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

/* Starts the runtime on the calling thread, which becomes the main thread. Success;
 * AlreadyInitialized while it runs; Pending while another start-up is under way;
 * BadParameter (the reason printed on the console) for a null record, a null
 * clientVersion, a platform outside 1 to 5, a resourceContext without resourceCallback,
 * only one of the two memory callbacks, a memoryContext without them, or degenerate
 * client axes; OutOfMemory or Unknown when a service cannot be built. A failed start-up
 * leaves nothing running and may be retried; any thread at any time. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Initialize(const kyxAvatar2InitializeInfo* initInfo);
/* Destroys what is left (see the top of this header), stops the workers and ends the
 * runtime; Success, or NotInitialized when it is not running; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Shutdown(void);
/* Runs one frame; deltaSeconds is the time since the previous update in seconds.
 * Success, NotInitialized before start-up, InvalidThread off the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Update(float deltaSeconds);
/* Runs one queued task on the calling thread; only when no normal workers were asked for.
 * Success: the task finished. Pending: it ran but waits for something (a later frame, a
 * transfer) and runs again after the next kyxAvatar2_Update. NotFound: no task may run
 * now. A host calls it until NotFound, then updates; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_RunTask(void);
/* Stores the web service's access token for graph 2; as UpdateAccessTokenForGraph; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateAccessToken(const char* token);
/* Stores a copy of the token (a NUL-terminated text) for graph 1 to 5; requests made
 * from then on use it. InvalidData for an empty token, BadParameter for a null token
 * or a graph outside 1 to 5; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateAccessTokenForGraph(const char* token,
                                                                     kyxAvatar2Graph graph);
/* Limits in bytes per second (0 or below: no limit); maxConcurrentRequests 0 runs one
 * request at a time, above 64 or below 0 runs 64. Success; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateNetworkSettings(int64_t sendLimit,
                                                                 int64_t receiveLimit,
                                                                 int64_t maxConcurrentRequests);
/* The answer of a request the host's request callback reported during the last update:
 * Success with *output written; NotFound when the request has no answer (yet); the
 * request's own failure result when it failed; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetRequestBool(kyxAvatar2RequestId requestId, bool* output);
/* Adds the zip archive at the path filename as an asset source; NotFound when it cannot
 * be opened; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_AddZipSourceFile(const char* filename);
/* Removes the archive source added from that path; NotFound when there is none; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_RemoveZipSource(const char* filename);
/* The three statistics queries copy a record into stats; statsStructSize is its size in
 * bytes (48 memory, 32 network, 132 tasks) and *outSize (may be null) receives the bytes
 * copied. Success; BufferTooSmall (a smaller size: that many bytes copied);
 * BufferLargerThanExpected (a larger size: the record copied, the rest zeroed);
 * DataNotAvailable (network, before the loader runs: all zero). Any thread; any thread after start-up.
 * The memory record's current and total figures are exact while no allocation runs at the same
 * time; its peaks, exact while one thread alone allocates, may otherwise be off by up to 128 KiB
 * and 128 blocks per thread that allocated since start-up (32 threads at most counted). */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryMemoryStats(kyxAvatar2MemoryStats* stats,
                                                            uint32_t statsStructSize,
                                                            uint32_t* outSize);
/* The network record (32 bytes): bytes downloaded, the download rate in bytes per second, and the
 * requests outstanding and active; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryNetworkStats(kyxAvatar2NetworkStats* stats,
                                                             uint32_t statsStructSize,
                                                             uint32_t* outSize);
/* The task record (132 bytes): counts of finished tasks by duration bucket and the tasks pending;
 * any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryTaskStats(kyxAvatar2TaskStats* stats,
                                                          uint32_t statsStructSize,
                                                          uint32_t* outSize);
/* The four outstanding counts; outstandingAssetsByteSize must be 16 (sizeof the record):
 * a smaller one answers BufferTooSmall, a larger one BufferLargerThanExpected, and
 * nothing is written; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryOutstandingAssetStats(
    kyxAvatar2AssetStats* outstandingAssets, uint32_t outstandingAssetsByteSize);
/* The name of a result ("BadParameter"), callable from any thread, also before
 * start-up. *size is the buffer's size in bytes, terminator included. A null buffer sets
 * *size to the needed size and answers Success; a short buffer receives the cut,
 * terminated name and answers BufferTooSmall; a result of 29 or above answers
 * BadParameter with *size 0, a negative one gives "<<unknown value>>"; any thread at any time. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetResultString(kyxAvatar2Result result, char* buffer,
                                                           uint32_t* size);
/* The runtime and client version text, terminated; bufferSize in bytes. BufferTooSmall,
 * with nothing written, when the text and its terminator do not fit; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetVersionString(char* versionBuffer,
                                                            uint32_t bufferSize);

#ifdef __cplusplus
}
#endif

#endif
