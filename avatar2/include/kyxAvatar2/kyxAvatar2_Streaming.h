#ifndef KYXAVATAR2_STREAMING_H
#define KYXAVATAR2_STREAMING_H

/* Pose streaming: a sending entity records its pose into byte streams of four levels of
 * detail (continuously, or as a snapshot on demand); the host carries the bytes to a
 * receiving entity, which plays them back in step with the sender's clock. */

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a receiving entity's playback shows; times are microseconds. */
typedef struct kyxAvatar2StreamingPlaybackState {
  uint32_t frameCount;       /* frames waiting in the playback queue */
  float interpolationFactor; /* blend factor of the last interpolating update, before clamping to 0..1 */
  int64_t oldestFrameTimeUs; /* sender time of the oldest queued frame; written only when frameCount > 0 */
  int64_t newestFrameTimeUs; /* sender time of the newest queued frame; written only when frameCount > 0 */
  int64_t remoteTimeUs;      /* sender time at the last snapshot synchronisation; 0 while not synchronised */
  int64_t syncLocalTimeUs;   /* the local streaming clock at that synchronisation */
  int64_t recordingTimeUs;   /* stream time used while not synchronised (recording playback) */
  uint8_t lastUpdateApplied; /* 1 when the last update that had frames wrote its pose */
  uint8_t reserved[7];       /* not written */
  int64_t playbackTimeUs;    /* stream time shown at the last update, delay subtracted */
} kyxAvatar2StreamingPlaybackState;

/* Starts recording the entity's pose every update (AlreadyExists while it records),
 * stops it (NotFound when it does not), or records one snapshot of every level now,
 * replacing the previous snapshot's bytes; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_RecordStart(kyxAvatar2EntityId entityId);
/* Stops the recording; NotFound when the entity does not record, InvalidEntity for an unknown one;
 * the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_RecordStop(kyxAvatar2EntityId entityId);
/* Records one snapshot of every level now. InvalidEntity for an unknown entity; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_RecordSnapshot(kyxAvatar2EntityId entityId);
/* In *bytes the destination's capacity, out the bytes written. BufferTooSmall when the
 * level's bytes do not fit: *bytes is 0, the capacity is zeroed and the bytes stay; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_SerializeRecording(kyxAvatar2EntityId entityId, uint32_t lodIndex,
                                                                      uint8_t* destination, uint64_t* bytes);
/* The bytes SerializeRecording would write for level lodIndex (0 to 3); NotFound before
 * anything was recorded; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_GetRecordingSize(kyxAvatar2EntityId entityId, uint32_t lodIndex,
                                                                    uint64_t* bytes);
/* Starts (AlreadyExists when it plays) or stops (NotFound when it does not) playing a
 * stream back on the entity. Only an entity created without the animation feature can
 * play a stream back; another answers Unsupported; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_PlaybackStart(kyxAvatar2EntityId entityId);
/* Stops the playback; NotFound when the entity plays nothing back, InvalidEntity for an unknown
 * one; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_PlaybackStop(kyxAvatar2EntityId entityId);
/* Whole packets only. DeserializationPending: queued, shown once the packing is known; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_DeserializeRecording(kyxAvatar2EntityId entityId,
                                                                        const uint8_t* source, uint64_t bytes);
/* How far behind the sender's clock the playback shows, in seconds, or chosen from the
 * arriving packets (Auto); NotFound while the entity plays nothing back; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_SetPlaybackTimeDelay(kyxAvatar2EntityId entityId, float seconds);
/* Lets the playback choose its delay from the arriving packets. NotFound while the entity plays
 * nothing back, InvalidEntity for an unknown one; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_SetAutoPlaybackTimeDelay(kyxAvatar2EntityId entityId);
/* Fills the playback's state; NotFound while the entity plays nothing back; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_GetPlaybackState(kyxAvatar2EntityId entityId,
                                                                    kyxAvatar2StreamingPlaybackState* state);

#ifdef __cplusplus
}
#endif

#endif
