#ifndef KYXAVATAR2_ANIMATION_H
#define KYXAVATAR2_ANIMATION_H

/* Animation assets the host holds in memory: skeleton hierarchies, clips and animation
 * state-machine definitions, loaded, read back, sampled and unloaded by asset id; named
 * masks; the hierarchy an entity animates with; and the host's own layers on an entity's
 * layer stack. Main thread only, between updates.
 *
 * Every pointer inside a record filled here points into runtime storage: it stays valid
 * while the asset stays loaded, and the host neither frees nor writes through it. */

#include <stdbool.h>
#include <stdint.h>

#include "kyxAvatar2_Asset.h"
#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"
#include "kyxAvatar2_Values.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kyxAvatar2AnimationClipData {
  const void* data;
  uint32_t size;
} kyxAvatar2AnimationClipData;

/* A non-empty name renames the clip; versioned reads the ".anm" clip format. */
typedef struct kyxAvatar2AnimationClipLoadOptions {
  const char* name;
  bool versioned;
} kyxAvatar2AnimationClipLoadOptions;

typedef struct kyxAvatar2AnimationHierarchyAsset {
  uint32_t assetId;
  const char* name;
  uint16_t version;
  int32_t jointCount;
  const kyxAvatar2Transform* restTransforms;
  const int32_t* parents; /* -1 for a root */
  const char* const* jointNames;
  int32_t floatCount;
  const char* const* floatNames;
} kyxAvatar2AnimationHierarchyAsset;

/* The duration is (frameCount - 1) x frameTime seconds. */
typedef struct kyxAvatar2AnimationClipAsset {
  uint32_t assetId;
  const char* name;
  const char* hierarchyName;
  uint16_t hierarchyVersion;
  int32_t jointCount;
  int32_t floatCount;
  int32_t frameCount;
  float frameTime;
  uint8_t looping;
  uint8_t additive;
} kyxAvatar2AnimationClipAsset;

/* Phase 0 is the first frame, 1 the last. Each buffer, when not null, receives up to
 * its capacity of the clip's joints or floats; a capacity of 0 or less takes none. */
typedef struct kyxAvatar2AnimationSample {
  float phase;
  int32_t jointCapacity;
  kyxAvatar2Transform* joints;
  int32_t floatCapacity;
  float* floats;
} kyxAvatar2AnimationSample;

/* Loads a skeleton hierarchy from size bytes the host holds (read during the call) and
 * writes its asset id (0 when refused); BadParameter for bytes that hold no hierarchy; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_LoadAnimHierarchy(const void* data, uint32_t size,
                                                                 kyxAvatar2ResourceId* outAssetId);
/* Unloads an animation asset by id; NotFound for an unknown one; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_UnloadAnimHierarchy(kyxAvatar2ResourceId assetId);
/* Fills the record of a loaded hierarchy; NotFound for an unknown id; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetAnimHierarchy(
    kyxAvatar2ResourceId assetId, kyxAvatar2AnimationHierarchyAsset* outHierarchyAsset);
/* Loads a clip from size bytes (read during the call) as LoadAnimClipWithOptions without
 * options does, and writes its asset id; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_LoadAnimClip(const void* data, uint32_t size,
                                                            kyxAvatar2ResourceId* outAssetId);
/* Options may be null: the unversioned format, the clip's own name; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_LoadAnimClipWithOptions(
    const kyxAvatar2AnimationClipData* clipData, const kyxAvatar2AnimationClipLoadOptions* options,
    kyxAvatar2ResourceId* outAssetId);
/* Either unload removes an asset of any kind; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_UnloadAnimClip(kyxAvatar2ResourceId assetId);
/* Fills the record of a loaded clip; NotFound for an unknown id; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetAnimClip(kyxAvatar2ResourceId assetId,
                                                           kyxAvatar2AnimationClipAsset* outClipAsset);
/* Samples a loaded clip without client-space conversion; a phase outside [0, 1] leaves
 * identity transforms and zeros; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_SampleAnimationClip(kyxAvatar2ResourceId assetId,
                                                                       kyxAvatar2AnimationSample* sample);
/* The zero-terminated JSON text of one animation state machine; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson(
    const char* json, kyxAvatar2ResourceId* outAssetId);
/* The hierarchy asset of the entity's animation; 0 when it has none; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetHierarchyId(kyxAvatar2EntityId entity,
                                                                  kyxAvatar2ResourceId* outHierarchyId);
/* Registers a mask by name over the named joints and float channels; the hierarchy
 * asset must be loaded. The id answered is unique and names nothing the API reads; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateMask(kyxAvatar2ResourceId hierarchyAssetId,
                                                              const char* name, const char* const* includedJoints,
                                                              int32_t jointCount, const char* const* includedFloats,
                                                              int32_t floatCount, kyxAvatar2ResourceId* outAssetId);

/* A layer the host made on an entity's layer stack: an opaque value, never 0. A handle
 * stays valid, and its layer alive, until kyxAvatar2Animation_DestroyLayer, even when
 * the entity goes first; a destroyed layer's handle answers NotFound from then on. */
typedef uint64_t kyxAvatar2AnimationLayerHandle;

/* Moods 0 to 8: neutral, like, very like, happy, confused, very confused, dislike, very
 * dislike, unhappy. Setting one sends the entity "setMood" with its expression name; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_SetMood(kyxAvatar2EntityId entity, int32_t mood);
/* The entity's current mood, 0 to 8. InvalidEntity for an unknown entity (checked first),
 * BadParameter for a null currentMood, NotFound for an entity without a mood layer; the main
 * thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetMood(kyxAvatar2EntityId entity, int32_t* currentMood);

/* Layers of every kind. A new layer weighs 0 until set; NaN sets 0; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_SetLayerWeight(kyxAvatar2AnimationLayerHandle layer,
                                                                  float weight);
/* Removes the layer from its entity's stack and frees it; its handle answers NotFound from then on,
 * as a handle that names no layer does now; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_DestroyLayer(kyxAvatar2AnimationLayerHandle layer);

/* Ids of state-machine parameter, state and transition names, one id space; a null or
 * empty name gives 0; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetParameterId(const char* name, uint64_t* outId);
/* The id of a state name, in the one id space of the three calls (0 for a null or empty name).
 * BadParameter for a null outId; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetStateId(const char* name, uint64_t* outId);
/* The id of a transition name, in the one id space of the three calls (0 for a null or empty name).
 * BadParameter for a null outId; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_GetTransitionId(const char* name, uint64_t* outId);

/* A state-machine layer over a loaded definition; blend mode 0 blends, 1 adds. Layers
 * evaluate by order, lowest first, and in creation order within one order; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateStateLayer(kyxAvatar2EntityId entity,
                                                                    kyxAvatar2ResourceId definitionAssetId,
                                                                    int32_t order, int32_t blendMode,
                                                                    kyxAvatar2AnimationLayerHandle* outLayer);
/* Parameters, transitions and fades act when the layer next steps; the arrays hold count
 * entries. A null name sets the empty text; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetFloatParameter(kyxAvatar2AnimationLayerHandle layer,
                                                                               uint64_t id, float value);
/* Sets count float parameters, ids[i] to values[i]. BadParameter for a 0 layer or a null array,
 * NotFound for a handle that names no state layer; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetFloatParameters(
    kyxAvatar2AnimationLayerHandle layer, int32_t count, const uint64_t* ids, const float* values);
/* Sets one name parameter (copied), as StateLayerSetNameParameters with one entry; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetNameParameter(kyxAvatar2AnimationLayerHandle layer,
                                                                              uint64_t id, const char* name);
/* Sets count name parameters, ids[i] to names[i] (copied). BadParameter for a 0 layer or a null
 * array, NotFound for a handle that names no state layer; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerSetNameParameters(
    kyxAvatar2AnimationLayerHandle layer, int32_t count, const uint64_t* ids, const char* const* names);
/* Asks the layer's state machine to take the transition of that id at its next step. BadParameter
 * for a 0 layer, NotFound for a handle that names no state layer; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerRequestTransition(kyxAvatar2AnimationLayerHandle layer,
                                                                               uint64_t transitionId);
/* Asks the layer's state machine to fade to the state of that id over fadeSeconds (seconds) from
 * its next step. BadParameter for a 0 layer, NotFound for a handle that names no state layer; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_StateLayerRequestFadeToState(
    kyxAvatar2AnimationLayerHandle layer, uint64_t stateId, float fadeSeconds);

/* A layer playing one clip, found by name among the entity's clips or by the asset id
 * of a loaded clip. Setting a clip resets the phase to 0 and the rate to 1. A layer can
 * be made once the entity has its skeleton, by the time its model renders; before, the
 * create logs "Cannot get mixer to create clip" and answers BadParameter.
 *
 * The built-in animation packages, which kyxAvatar2EntityFeature_DefaultAnimationPackages
 * loads from the default archive: "default_anim_package" (the default model's skeleton
 * and twist rig; "default_rtrig_package" in its place on the runtime rig),
 * "default_behavior_package" (the default behaviour), "anim_mood" (the mood state
 * machine) and one "anim_<clip>" package per clip. The clips a host can name:
 *   - on the default model: "wave" (the right arm swinging, 2 s, looping);
 *     "expression_neutral", "expression_neutral_speak", "expression_happy",
 *     "expression_happy_speak"; "viseme_" followed by each of the 15 viseme names
 *     (SIL, PP, FF, TH, DD, KK, CH, SS, NN, RR, AA, EE, IH, OH, OU); "hands_anim_L_hand_"
 *     and "hands_anim_R_hand_" followed by neutral, open, close, fist, peace, pinch,
 *     thumb, index, middle, ring or little; "eyeDirection_lookUp", "eyeDirection_lookDown",
 *     "eyeDirection_L_lookLeft", "eyeDirection_L_lookRight", "eyeDirection_R_lookLeft",
 *     "eyeDirection_R_lookRight", "eyeDirection_eyesClosed_eyeLids",
 *     "eyeDirection_eyesClosed_brows"; "retarget_eyes_look_" followed by up, down, left
 *     or right and "_l" or "_r". All but "wave" are single-frame poses.
 *   - on the runtime rig (an entity with kyxAvatar2EntityFeature_RuntimeRig in a runtime
 *     started with kyxAvatar2InitializeFlags_RuntimeRig): "idle" (4 s), "wave" (2 s) and
 *     "blink" (0.5 s), looping; "gazeFixup_L_look" and "gazeFixup_R_look" followed by
 *     Down, Left, Right or Up.
 * Any other name answers NotFound, as these do until the packages have arrived (a few
 * updates after the entity's creation).
 * Additive clips hold changes from the rest pose, not poses: every "viseme_",
 * "retarget_eyes_look_" and "gazeFixup_" clip and every "eyeDirection_" clip but
 * "eyeDirection_eyesClosed_eyeLids". A clip layer blends whole poses: set to an additive
 * clip it logs "Both poses need to be non additive for slerp blend" (the first time, critical) and adds
 * nothing. The viseme clips go to a viseme layer (kyxAvatar2Animation_CreateVisemeLayer);
 * the others to a clip node ("animName") of a state layer made with blend mode 1; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerCreate(kyxAvatar2EntityId entity, int32_t order,
                                                                   kyxAvatar2AnimationLayerHandle* outLayer);
/* Plays the clip of that name among the entity's clips (see the list above). BadParameter for a 0
 * layer or a null name, NotFound for a name the entity lacks or a handle that names no clip layer;
 * the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetClipByName(kyxAvatar2AnimationLayerHandle layer,
                                                                          const char* animName);
/* Plays a clip loaded with kyxAvatar2Asset_LoadAnimClip. BadParameter for a 0 layer, NotFound for
 * an id that holds no clip or a handle that names no clip layer; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetClipById(kyxAvatar2AnimationLayerHandle layer,
                                                                        kyxAvatar2ResourceId clipAssetId);
/* The rate multiplies the clip's own speed; the phase runs from 0 to 1; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetRate(kyxAvatar2AnimationLayerHandle layer, float rate);
/* Moves the clip to a phase, 0 its first frame and 1 its last. BadParameter for a 0 layer, NotFound
 * for a handle that names no clip layer; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_ClipLayerSetPhase(kyxAvatar2AnimationLayerHandle layer,
                                                                     float phase);

/* The lip-sync filter: only the strongest viseme keeps a target (1 above snapThreshold,
 * else its own weight), and each output follows its target with a spring at attackRate
 * while rising and releaseRate while falling (per second). Suggested values: order above
 * the entity's other layers (100), snapThreshold 1 (no snapping; 0.5 snaps clear vowels
 * open), attackRate 40 and releaseRate 30, the built-in face layer's settings. */
typedef struct kyxAvatar2VisemeLayerParams {
  int32_t order;
  float snapThreshold;
  float attackRate;
  float releaseRate;
} kyxAvatar2VisemeLayerParams;

/* A layer turning the entity's lip-sync visemes into mouth animation: name i is the clip
 * of viseme i; up to 15 names are used, a null name leaves its viseme without a clip.
 * The default model's clips, in viseme order: "viseme_SIL", "viseme_PP", "viseme_FF",
 * "viseme_TH", "viseme_DD", "viseme_KK", "viseme_CH", "viseme_SS", "viseme_NN",
 * "viseme_RR", "viseme_AA", "viseme_EE", "viseme_IH", "viseme_OH", "viseme_OU". A name
 * the entity's clips lack (every name, while they have not arrived) is logged as a
 * warning, "Viseme animation not found: '<name>'", and kept: the layer looks it up again
 * each time the entity's animation assets change. The create still answers Success; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateVisemeLayer(kyxAvatar2EntityId entity,
                                                                     const kyxAvatar2VisemeLayerParams* params,
                                                                     int32_t visemeCount,
                                                                     const char* const* visemeNames,
                                                                     kyxAvatar2AnimationLayerHandle* outLayer);
/* A three-point IK layer: head and spine, left arm, right arm bend toward the entity's
 * tracked head and hands; its joints are found by their built-in names; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateIkLayer(kyxAvatar2EntityId entity, int32_t order,
                                                                 kyxAvatar2AnimationLayerHandle* outLayer);
/* One limb's joints, indices into the entity's hierarchy: lowerPart and endPart may be -1;
 * a twist count of 0 or less, or a null array, lists no twist joints. */
typedef struct kyxAvatar2IkLimbParams {
  int32_t upper;
  int32_t lower;
  int32_t end;
  int32_t lowerPart;
  int32_t endPart;
  int32_t upperTwistCount;
  const int32_t* upperTwists;
  int32_t lowerTwistCount;
  const int32_t* lowerTwists;
} kyxAvatar2IkLimbParams;

/* The joints of a three-point IK layer, indices into the entity's hierarchy; the spine
 * joints go lowest first (a count of 0 or less, or a null array, lists none). The arrays
 * are copied: they may be released after the call. */
typedef struct kyxAvatar2IkLayerParams {
  int32_t headTarget;
  int32_t leftHandTarget;
  int32_t rightHandTarget;
  int32_t root;
  int32_t hips;
  int32_t chest;
  int32_t neck;
  int32_t head;
  int32_t spineCount;
  const int32_t* spine;
  int32_t rightShoulder;
  int32_t leftShoulder;
  kyxAvatar2IkLimbParams leftArm;
  kyxAvatar2IkLimbParams rightArm;
  kyxAvatar2IkLimbParams leftLeg;
  kyxAvatar2IkLimbParams rightLeg;
} kyxAvatar2IkLayerParams;

/* The same layer on the joints the host names; every joint must lie in the hierarchy; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateIkLayerFromParams(kyxAvatar2EntityId entity, int32_t order,
                                                                           const kyxAvatar2IkLayerParams* params,
                                                                           kyxAvatar2AnimationLayerHandle* outLayer);
/* Target 0 head and spine, 1 left arm, 2 right arm: its weight moves to weight over
 * blendSeconds (0 sets it at once); the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_IkLayerSetTargetWeight(kyxAvatar2AnimationLayerHandle layer,
                                                                          int32_t target, float weight,
                                                                          float blendSeconds);

/* Custom hands: per side, the host's own hand skeleton, then hand poses on it retargeted
 * onto the avatar's hands, and a wrist offset. Skeletons and poses are converted from
 * the client's axes on copies (the host's records are never written); the wrist offset
 * is used as given. A side is kyxAvatar2Side_Left or kyxAvatar2Side_Right
 * (kyxAvatar2_Types.h). */

/* jointType: a kyxAvatar2JointType_* (the wrists: _LeftHandWrist, _RightHandWrist) or _None;
 * parent: -1 for the root, else an earlier joint. */
typedef struct kyxAvatar2HandSkeletonJoint {
  int32_t jointType;
  int32_t parent;
} kyxAvatar2HandSkeletonJoint;

/* scale: the direction the skeleton faces (its reference axis), by which its poses are
 * turned onto the avatar's, converted from the client's axes as a direction;
 * restTransformSpace: 0 local, anything else character space. */
typedef struct kyxAvatar2HandSkeleton {
  uint32_t jointCount;
  float scale[3];
  const kyxAvatar2HandSkeletonJoint* joints;
  uint32_t restTransformCount;
  int32_t restTransformSpace;
  const kyxAvatar2Transform* restTransforms;
} kyxAvatar2HandSkeleton;

/* space: 0 local, 1 character. Orientations of unit length, the two factors finite and
 * above 0. */
typedef struct kyxAvatar2HandPose {
  uint32_t jointCount;
  int32_t space;
  const kyxAvatar2Transform* jointTransforms;
  float factors[2];
} kyxAvatar2HandPose;

/* For side 0 or 1 (else BadParameter) of an entity with animation (else Unsupported):
 * the wrist offset, the host's hand skeleton, and a pose on that skeleton; Clear drops
 * the pose again; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_SetCustomWristOffset(kyxAvatar2EntityId entity, int32_t side,
                                                                const kyxAvatar2Transform* offset);
/* Copies the host's hand skeleton for a side; poses set later are retargeted from it onto the
 * avatar's hand. BadParameter for a null skeleton, an invalid one or one without that side's wrist
 * joint, Unsupported before the entity has its hierarchy; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_SetCustomHandSkeleton(kyxAvatar2EntityId entity, int32_t side,
                                                                 const kyxAvatar2HandSkeleton* skeleton);
/* Retargets a pose on the side's hand skeleton onto the avatar's hand and turns the side's hand
 * layer on. BadParameter for a null or invalid pose, Unsupported before a hand skeleton is set,
 * Unknown when the retarget fails; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_SetCustomHandPose(kyxAvatar2EntityId entity, int32_t side,
                                                             const kyxAvatar2HandPose* pose);
/* Success also for an entity without animation; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_ClearCustomHandPose(kyxAvatar2EntityId entity, int32_t side);

#ifdef __cplusplus
}
#endif

#endif
