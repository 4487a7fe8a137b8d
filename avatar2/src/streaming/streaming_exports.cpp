/*
 * The C entry points of streaming: each resolves the entity id, checks arguments and state, calls
 * the streaming service and turns the outcome into a kyxAvatar2Result. The service's own methods
 * rely on these checks, since several of them use the entity's component without testing for it.
 * For a recording the host calls RecordStart, then GetRecordingSize and SerializeRecording as
 * often as it likes, then RecordStop. On the receiving side PlaybackStart must come before any
 * DeserializeRecording, delay or state call.
 */
#include "kyxAvatar2/kyxAvatar2_Streaming.h"

#include <cstddef>

#include "core/context.h"
#include "core/system_state.h"
#include "animation/service/no_op_component.h"
#include "entities/entity_api.h"
#include "streaming/streaming.h"

// The host record keeps its layout byte for byte.
static_assert(sizeof(kyxAvatar2StreamingPlaybackState) == 64);
// Moving or resizing a field stops the build here instead of shifting what a host reads. The last
// field starts at 56, which leaves it the final 8 of the 64 bytes.
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, interpolationFactor) == 4);
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, oldestFrameTimeUs) == 8);
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, newestFrameTimeUs) == 16);
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, remoteTimeUs) == 24);
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, syncLocalTimeUs) == 32);
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, recordingTimeUs) == 40);
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, lastUpdateApplied) == 48);
static_assert(offsetof(kyxAvatar2StreamingPlaybackState, playbackTimeUs) == 56);

namespace {

using avatar::streaming::IStreaming;

// Looked up anew on each call, so nothing here holds a service across contexts.
IStreaming& service() { return avatarSystem::getContext()->getFacet<IStreaming>(); }

// The entry frame and the entity, then work(entity, service).
template <class Work>
kyxAvatar2Result withStreaming(const char* exportName, kyxAvatar2EntityId id, Work&& work) noexcept {
  // The service is fetched inside the callback, so only once there is an entity to work on.
  return entities::api::withEntity(exportName, id, [&](avatar::Entity& entity) { return work(entity, service()); });
}

}  // namespace

extern "C" {

// Success means that the entity now records; whether the event was sent is not reported.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_RecordStart(kyxAvatar2EntityId entityId) {
  return withStreaming(__func__, entityId, [](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    if (streaming.isRecording(entity)) return kyxAvatar2Result_AlreadyExists;
    (void)streaming.recordStart(entity);
    return kyxAvatar2Result_Success;
  });
}

// A snapshot alone does not count as recording and gives NotFound. Bytes still waiting in the
// recording cannot be fetched afterwards, so they have to be serialized before the stop.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_RecordStop(kyxAvatar2EntityId entityId) {
  return withStreaming(__func__, entityId, [](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    if (!streaming.isRecording(entity)) return kyxAvatar2Result_NotFound;
    (void)streaming.recordStop(entity);
    return kyxAvatar2Result_Success;
  });
}

// Needs no RecordStart: the service adds the snapshot component on first use and reuses it later.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_RecordSnapshot(kyxAvatar2EntityId entityId) {
  return withStreaming(__func__, entityId, [](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    return avatar::streaming::toKyxAvatar2Result(streaming.recordSnapshot(entity));
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_SerializeRecording(kyxAvatar2EntityId entityId, uint32_t lodIndex,
                                                                      uint8_t* destination, uint64_t* bytes) {
  // Inside the lambda __func__ would name the lambda's call operator, so exports that check
  // arguments there spell out their name.
  static constexpr const char* kName = "kyxAvatar2Streaming_SerializeRecording";
  return withStreaming(kName, entityId, [&](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, destination);
    KYXA_REQUIRE(kName, bytes);
    // serializeRecording indexes the level streams with this value unchecked.
    KYXA_REQUIRE(kName, lodIndex < avatar::streaming::kNumRecordingLods);
    if (!streaming.hasCapture(entity)) return kyxAvatar2Result_NotFound;
    // On BufferTooSmall *bytes is 0, not the size needed; the host gets that from
    // GetRecordingSize.
    return streaming.serializeRecording(entity, lodIndex, destination, bytes) ? kyxAvatar2Result_Success
                                                                             : kyxAvatar2Result_BufferTooSmall;
  });
}

// The size holds until the next capture or serialization, so a host should ask and fetch within
// the same frame.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_GetRecordingSize(kyxAvatar2EntityId entityId, uint32_t lodIndex,
                                                                    uint64_t* bytes) {
  static constexpr const char* kName = "kyxAvatar2Streaming_GetRecordingSize";
  return withStreaming(kName, entityId, [&](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, bytes);
    if (!streaming.hasCapture(entity)) return kyxAvatar2Result_NotFound;
    // Checked after the capture, so an entity without one answers NotFound whatever the level.
    KYXA_REQUIRE(kName, lodIndex < avatar::streaming::kNumRecordingLods);
    *bytes = streaming.recordingSize(entity, lodIndex);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_PlaybackStart(kyxAvatar2EntityId entityId) {
  return withStreaming(__func__, entityId, [](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    // Tested before the running playback, so an entity without this component answers Unsupported
    // in either case.
    if (entity.getComponent<animation::NoOpComponent>() == nullptr) return kyxAvatar2Result_Unsupported;
    if (streaming.isPlayingBack(entity)) return kyxAvatar2Result_AlreadyExists;
    (void)streaming.playbackStart(entity);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_PlaybackStop(kyxAvatar2EntityId entityId) {
  return withStreaming(__func__, entityId, [](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    // After a stop, the feeding, delay and state calls answer NotFound until playback starts
    // again.
    if (!streaming.isPlayingBack(entity)) return kyxAvatar2Result_NotFound;
    (void)streaming.playbackStop(entity);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_DeserializeRecording(kyxAvatar2EntityId entityId,
                                                                        const uint8_t* source, uint64_t bytes) {
  static constexpr const char* kName = "kyxAvatar2Streaming_DeserializeRecording";
  return withStreaming(kName, entityId, [&](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, source);
    // Here bytes is a count, not a pointer, so this turns away an empty packet.
    KYXA_REQUIRE(kName, bytes);
    if (!streaming.isPlayingBack(entity)) return kyxAvatar2Result_NotFound;
    return avatar::streaming::toKyxAvatar2Result(streaming.feed(entity, source, bytes));
  });
}

// Seconds become whole microseconds, truncated: 0.25 gives 250000. Success says that a playback
// was there to take the delay, not that the service accepted it.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_SetPlaybackTimeDelay(kyxAvatar2EntityId entityId, float seconds) {
  return withStreaming(__func__, entityId, [&](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    if (!streaming.isPlayingBack(entity)) return kyxAvatar2Result_NotFound;
    (void)streaming.setPlaybackTimeDelay(entity, static_cast<std::int64_t>(seconds * 1000000.0f));
    return kyxAvatar2Result_Success;
  });
}

// As with the fixed delay, the service's answer is dropped and only a missing playback is
// reported.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_SetAutoPlaybackTimeDelay(kyxAvatar2EntityId entityId) {
  return withStreaming(__func__, entityId, [](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    if (!streaming.isPlayingBack(entity)) return kyxAvatar2Result_NotFound;
    (void)streaming.setAutoPlaybackTimeDelay(entity);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Streaming_GetPlaybackState(kyxAvatar2EntityId entityId,
                                                                    kyxAvatar2StreamingPlaybackState* state) {
  static constexpr const char* kName = "kyxAvatar2Streaming_GetPlaybackState";
  return withStreaming(kName, entityId, [&](avatar::Entity& entity, IStreaming& streaming) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, state);
    // The service fills the state through the playback component without a test of its own; on
    // NotFound the host's record is left untouched.
    if (!streaming.isPlayingBack(entity)) return kyxAvatar2Result_NotFound;
    return avatar::streaming::toKyxAvatar2Result(streaming.getPlaybackState(entity, *state));
  });
}

}  // extern "C"
