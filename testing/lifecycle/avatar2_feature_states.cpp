// The avatar runtime's animation-side feature states. Quiescent states run frames until
// the runtime has settled; racing ones return while loads are in flight.
#include "avatar2_feature_states.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

namespace lifecycle::avatar2 {
namespace {

// Builds avatars with the features a state asks for, waits for them by polling a query that
// succeeds only when the needed part is there, and then switches the feature on. animatedAvatar
// and runtimeRigAvatar do the waiting, so the layer, behaviour and streaming calls after them find
// a prepared entity. Quiescent states end in settle, whereas racing ones run a single frame and
// return with loads pending. Most calls go through AVATAR2_EXPORT and requireSuccess, so a refused
// call ends the state with its name and result.
constexpr int kStreamFrames = 10;
constexpr std::int32_t kLoadSucceeded = 7;

using Library = platform::DynamicLibrary;

// Runs frames until done answers true, for at most the polling limit.
template <class Done>
void runFramesUntil(const Library& library, Done done, const char* what) {
  // The frame comes before the test, so done sees the effect of at least one update, even when its
  // condition already held on entry.
  require(pollUntil([&] {
            frame(library);
            return done();
          }),
          what);
}

// An entity of the default avatar with the default animation packages, loaded.
kyxAvatar2EntityId animatedAvatar(const Library& library, std::uint32_t features) {
  // The caller's features are added to the fixed set. The legacy face behaviours must stay in that
  // set, since the wait below asks for the mood they provide.
  const kyxAvatar2EntityId entity =
      createEntity(library, features | kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel |
                                kyxAvatar2EntityFeature_DefaultAnimationPackages |
                                kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  // The macro looks the export up through a variable that must be called library. Doing it here,
  // outside the lambda, means one lookup instead of one per frame.
  const auto mood = AVATAR2_EXPORT(kyxAvatar2Animation_GetMood);
  // The mood layer of the legacy face behaviours comes with the default packages.
  runFramesUntil(
      library, [&] {
        // The mood itself is of no interest; only whether the query succeeds is used as the sign
        // that the packages have arrived.
        std::int32_t value = 0;
        return mood(entity, &value) == kyxAvatar2Result_Success;
      },
      "the default animation packages never loaded");
  return entity;
}

// The machine has one state, which is also its initial one, so it needs no transitions to play the
// clip.
constexpr const char* kWaveMachine =
    R"({"initialState": "wave", "states": [{"name": "wave", "tree": {"type": "clip", "animName": "wave"}}]})";

// A clip layer playing "wave" and a state layer of a one-state machine.
void addAnimationLayers(const Library& library, kyxAvatar2EntityId entity) {
  // The entity must come from animatedAvatar, as both layers name the "wave" clip and need its
  // animation set up.
  kyxAvatar2AnimationLayerHandle clip = 0;
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerCreate)(entity, 100, &clip),
                 "kyxAvatar2Animation_ClipLayerCreate");
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerSetClipByName)(clip, "wave"),
                 "kyxAvatar2Animation_ClipLayerSetClipByName");
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Animation_SetLayerWeight)(clip, 1.0f), "kyxAvatar2Animation_SetLayerWeight");
  kyxAvatar2ResourceId machine = 0;
  // The machine is loaded first because the state layer is created from the resource id this call
  // fills in.
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson)(kWaveMachine, &machine),
                 "kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson");
  kyxAvatar2AnimationLayerHandle state = 0;
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Animation_CreateStateLayer)(entity, machine, 101, 0, &state),
                 "kyxAvatar2Animation_CreateStateLayer");
}

// An entity of the default avatar on the runtime rig, loaded far enough to stream.
kyxAvatar2EntityId runtimeRigAvatar(const Library& library, std::uint32_t features) {
  const kyxAvatar2EntityId entity =
      createEntity(library, features | kyxAvatar2EntityFeature_Rendering_Prims |
                                kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                                kyxAvatar2EntityFeature_RuntimeRig | kyxAvatar2EntityFeature_LoadDefaultModel);
  const auto pose = AVATAR2_EXPORT(kyxAvatar2Entity_GetPose);
  runFramesUntil(
      library, [&] {
        kyxAvatar2Pose value{};
        std::uint32_t version = 0;
        // Success alone does not end the wait: a pose without nodes means that the rig is not
        // there yet.
        return pose(entity, &value, &version) == kyxAvatar2Result_Success && value.nodeCount > 0;
      },
      "the runtime-rig avatar never posed");
  return entity;
}

// Asks for the size first and then fetches the bytes. No frame runs between the two calls, so the
// recording is not advanced by an update while the buffer is being prepared.
std::vector<std::uint8_t> recordedBytes(const Library& library, kyxAvatar2EntityId sender) {
  std::uint64_t size = 0;
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Streaming_GetRecordingSize)(sender, 0, &size),
                 "kyxAvatar2Streaming_GetRecordingSize");
  // Nothing recorded yet is an ordinary outcome, reported as an empty vector that the caller
  // skips.
  if (size == 0) return {};
  std::vector<std::uint8_t> bytes(size);
  // The size goes in as the room available and may come back changed. If 400 bytes were announced
  // and 380 written, the resize below cuts the vector to 380, so no trailing zeros reach the
  // receiver.
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Streaming_SerializeRecording)(sender, 0, bytes.data(), &size),
                 "kyxAvatar2Streaming_SerializeRecording");
  bytes.resize(size);
  return bytes;
}

// "lookUpAnimClip" of "wave" into "sampleAnimClip", blended over the rest pose by a sine.
constexpr std::string_view kWaveBehavior = R"({"graphs": [{"type": "dataflow",
  "outputs": [{"name": "pose", "type": "pose"}],
  "nodes": [{"type": "lookUpAnimClip", "name": "clip", "animClipName": "wave"},
            {"type": "sampleAnimClip", "name": "wave"}, {"type": "getDefaultPose", "name": "rest"},
            {"type": "sineOscillator", "name": "sine", "period": 2.0}, {"type": "blendPoseNode", "name": "blend"}],
  "links": [["clip:outputAnimClip", "wave:inputAnimClip"], ["rest:outputPose", "blend:input0"],
            ["wave:outputPose", "blend:input1"], ["sine:output", "blend:inputAlpha"], ["blend:output", ":pose"]]}]})";

// The behaviour file, written for one load: the runtime knows it by its URI without the
// extension. The file goes once it has loaded.
struct BehaviorFile {
  // The process id keeps hosts running side by side from writing or removing each other's file.
  std::string path = "/tmp/lifecycle_avatar2_wave_" + std::to_string(getpid()) + ".behavior";
  std::string name = "file://" + path.substr(0, path.size() - std::string_view(".behavior").size());

  BehaviorFile() {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "cannot write the behaviour file");
    const bool written = std::fwrite(kWaveBehavior.data(), 1, kWaveBehavior.size(), file) == kWaveBehavior.size();
    // The close is tested first so that it happens even after a short write. It can also fail by
    // itself, since buffered bytes may reach the disk only then.
    require(std::fclose(file) == 0 && written, "cannot write the behaviour file");
  }
  ~BehaviorFile() { std::remove(path.c_str()); }
  // A copy would remove the same file a second time, possibly while the other object still needs
  // it.
  BehaviorFile(const BehaviorFile&) = delete;
  BehaviorFile& operator=(const BehaviorFile&) = delete;
};

}  // namespace

// The result appears as a number: a result of 3 from kyxAvatar2Streaming_RecordStart reads
// "kyxAvatar2Streaming_RecordStart answered 3".
void requireSuccess(kyxAvatar2Result result, const char* what) {
  require(result == kyxAvatar2Result_Success, std::string(what) + " answered " + std::to_string(result));
}

void enterBehaviors(const Library& library) {
  const kyxAvatar2EntityId entity = animatedAvatar(library, kyxAvatar2EntityFeatures_BehaviorSystem);
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Behavior_SetBehaviorSystemEnabled)(entity, true),
                 "kyxAvatar2Behavior_SetBehaviorSystemEnabled");
  const auto setMain = AVATAR2_EXPORT(kyxAvatar2Behavior_SetMainBehavior);
  // The call is its own test: it is repeated after each frame until the runtime accepts the
  // behaviour, so refusals before that are expected and not reported.
  runFramesUntil(
      library, [&] { return setMain(entity, "kyxAvatar2/default_root") == kyxAvatar2Result_Success; },
      "the default root behaviour never became the main one");
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Behavior_SetOutputPose)(entity, 1, "pose"),
                 "kyxAvatar2Behavior_SetOutputPose");
  // Then a behaviour file of the host's, read and checked against the behaviour schema.
  const BehaviorFile file;
  // The load takes the path with its extension, but the behaviour is later chosen by file.name,
  // without it. The file object lives to the end of the function, so the file is still on disk
  // throughout the load and the settling.
  const kyxAvatar2RequestId request = loadUri(library, entity, "file://" + file.path);
  const auto info = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
  kyxAvatar2LoadRequestInfo state{};
  // Any state from 7 upwards ends the wait, so a load that ended otherwise is noticed at once
  // instead of running into the polling limit. The check after it accepts 7 alone.
  runFramesUntil(
      library, [&] { return info(request, &state) == kyxAvatar2Result_Success && state.state >= kLoadSucceeded; },
      "the behaviour file never loaded");
  require(state.state == kLoadSucceeded, "the behaviour file did not load");
  // One attempt is enough here, as the load is known to have succeeded; a refusal is an error,
  // unlike for the default root above.
  requireSuccess(setMain(entity, file.name.c_str()), "kyxAvatar2Behavior_SetMainBehavior");
  settle(library);
}

// Uses createEntity directly, because animatedAvatar would wait for the packages that should still
// be loading here.
void enterBehaviorsLoading(const Library& library) {
  const kyxAvatar2EntityId entity =
      createEntity(library, kyxAvatar2EntityFeatures_BehaviorSystem | kyxAvatar2EntityFeature_Animation |
                                kyxAvatar2EntityFeature_LoadDefaultModel |
                                kyxAvatar2EntityFeature_DefaultAnimationPackages);
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Behavior_SetBehaviorSystemEnabled)(entity, true),
                 "kyxAvatar2Behavior_SetBehaviorSystemEnabled");
  // One frame sets the loads going. Calling settle instead would let them finish and leave nothing
  // in flight for the racing state.
  frame(library);
}

// Recording is started but not stopped, so the state is left with an open recording on an
// otherwise idle runtime.
void enterPoseStreamRecording(const Library& library) {
  const kyxAvatar2EntityId sender = runtimeRigAvatar(library, kyxAvatar2EntityFeature_Animation);
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordStart)(sender), "kyxAvatar2Streaming_RecordStart");
  settle(library);
}

void enterPoseStreamPlaying(const Library& library) {
  const kyxAvatar2EntityId sender = runtimeRigAvatar(library, kyxAvatar2EntityFeature_Animation);
  // The receiver gets no animation feature of its own, unlike the sender. Both have the runtime
  // rig and the default model, so the stream is played on the same kind of skeleton that it was
  // recorded from.
  const kyxAvatar2EntityId receiver = runtimeRigAvatar(library, 0);
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordStart)(sender), "kyxAvatar2Streaming_RecordStart");
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Streaming_PlaybackStart)(receiver), "kyxAvatar2Streaming_PlaybackStart");
  const auto feed = AVATAR2_EXPORT(kyxAvatar2Streaming_DeserializeRecording);
  // Each of the ten steps runs a frame first, so the sender has a new pose to record before its
  // bytes are read and fed on.
  for (int step = 0; step < kStreamFrames; ++step) {
    frame(library);
    const std::vector<std::uint8_t> bytes = recordedBytes(library, sender);
    // A refused packet is tolerated: the state needs playback to be running, not each single
    // packet to be accepted.
    if (!bytes.empty()) (void)feed(receiver, bytes.data(), bytes.size());
  }
  settle(library);
}

void enterEndEffectorTargets(const Library& library) {
  const kyxAvatar2EntityId entity = animatedAvatar(library, 0);
  const kyxAvatar2Transform target{{0.3f, 1.2f, -0.4f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  const auto set = AVATAR2_EXPORT(kyxAvatar2Entity_SetEndEffectorTargetTransform);
  // Limbs 0 to 3 all get the same target.
  for (std::int32_t limb = 0; limb < 4; ++limb)
    requireSuccess(set(entity, limb, &target), "kyxAvatar2Entity_SetEndEffectorTargetTransform");
  // Registered before settle, so the frames run there already have the host's callback in place.
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback)(
                     entity, hostCallback<kyxAvatar2PreIkEndEffectorTransformCallback>("avatar2_pre_ik"), true),
                 "kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback");
  settle(library);
}

void enterGazeTargets(const Library& library) {
  // The id is dropped because the gaze targets are created without naming an entity; the avatar
  // only has to exist with the face behaviours.
  createEntity(library, kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  const kyxAvatar2GazeTarget targets[]{
      {1, {0.0f, 0.0f, -2.0f}, 0}, {2, {0.6f, 0.1f, -2.5f}, 1}, {3, {-0.6f, -0.1f, -3.0f}, 2}};
  // The count is written out and must be kept equal to the length of the array above.
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Behavior_CreateGazeTargets)(targets, 3),
                 "kyxAvatar2Behavior_CreateGazeTargets");
  settle(library);
}

void enterAnimationLayers(const Library& library) {
  // animatedAvatar returns only once the default packages are there, so the layers are not added
  // to a half-loaded entity.
  addAnimationLayers(library, animatedAvatar(library, 0));
  settle(library);
}

void enterAnimationLayersLoading(const Library& library) {
  // The first avatar is complete and has its layers before the second is created, so only the
  // second one's loads are in flight when the state is reached.
  addAnimationLayers(library, animatedAvatar(library, 0));
  // A second avatar whose model and packages are still on their way.
  createEntity(library, kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel |
                            kyxAvatar2EntityFeature_DefaultAnimationPackages);
  // Starts the second avatar's loads without waiting for them; kStates lists this state with
  // frame, which carries them on from here.
  frame(library);
}

}  // namespace lifecycle::avatar2
