#ifndef KYXAVATAR2_ENTITY_H
#define KYXAVATAR2_ENTITY_H

/* Avatar entities: creation by feature bits, filters, status, poses and roots. */

#include "kyxAvatar2/kyxAvatar2_Export.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "kyxAvatar2/kyxAvatar2_Values.h"

/* 0 is never issued; valid ids run from 1 to 2147483647. */
typedef int32_t kyxAvatar2EntityId;

/* What an entity can do, chosen at creation. All other bits are ignored.
 *
 * The road of a model to the screen (kyxAvatar2EntityFeature_LoadDefaultModel, or any
 * load of kyxAvatar2_EntityLoading.h):
 *   1. The entity is created with kyxAvatar2EntityFeature_Rendering_Prims (and
 *      _Rendering_SkinningMatrices and _Animation for an animated, skinned avatar) and
 *      with non-zero filters: a mesh is drawn only when its level-of-detail,
 *      manifestation and view flags each share a bit with the entity's, so filters left
 *      0 hide every mesh. The filters of kyxAvatar2Entity_DefaultLoadSettings() (lod
 *      0x1F, manifestation 0x1F, view 0x3, sub-mesh inclusion 0x7FF) are the usual ones.
 *   2. The model loads on task workers (or through kyxAvatar2_RunTask without normal
 *      workers) while the host calls kyxAvatar2_Update.
 *   3. During an update the start-up record's resource callback reports the loaded model
 *      with status 1 and its resource id. The host reads and uploads what it draws
 *      (kyxAvatar2_Asset.h) and hands the resource back with
 *      kyxAvatar2Asset_ResourceReadyToRender(id).
 *   4. Only then, at the next update, does the entity take the model: its load request
 *      turns from ClientLoad to Success, kyxAvatar2Render_QueryRenderState shows its
 *      primitives and the skinning matrices follow the entity's pose. A model never
 *      handed back stays invisible.
 * Nothing animates an entity by itself: one made with the default packages alone (and
 * every feature bit of the road above) stays in its bind pose, each skinning matrix the
 * identity, until a clip layer (kyxAvatar2Animation_ClipLayerCreate, with the clip names
 * of kyxAvatar2_Animation.h), a behaviour or a tracking provider drives it. */
typedef uint32_t kyxAvatar2EntityFeatures;
enum {
  kyxAvatar2EntityFeature_Rendering_Prims = 0x2,
  kyxAvatar2EntityFeature_Rendering_SkinningMatrices = 0x4,
  kyxAvatar2EntityFeature_Animation = 0x10,
  /* Loads the shared built-in avatar into the entity (see the road above). Give
   * _DefaultAnimationPackages with it: without the default skeleton the load warns
   * "Could not find node %s to re-root %s" and none of the default clips can play.
   * The runtime loads that model once per start-up, whether or not an entity asks: the
   * resource callback reports it with status 1 even when no entity has this bit, and
   * every entity with the bit takes that one copy. */
  kyxAvatar2EntityFeature_LoadDefaultModel = 0x20,
  /* Loads the default animation packages into the entity (the runtime rig's package with
   * kyxAvatar2EntityFeature_RuntimeRig) and the default behaviours: the skeleton, default
   * layers and clips the built-in avatar animates with (kyxAvatar2_Animation.h lists
   * them). They drive no joint by themselves: the avatar stays in its bind pose. */
  kyxAvatar2EntityFeature_DefaultAnimationPackages = 0x40,
  kyxAvatar2EntityFeatures_AnalyticIk = 0x80,
  kyxAvatar2EntityFeature_LegacyFaceBehaviors = 0x100,
  kyxAvatar2EntityFeature_ControllerModels = 0x200,
  kyxAvatar2EntityFeature_ReproportionHands = 0x400,
  kyxAvatar2EntityFeature_ConstraintSolverOption = 0x800,
  kyxAvatar2EntityFeature_Events = 0x1000,
  kyxAvatar2EntityFeatures_BehaviorSystem = 0x2000,
  kyxAvatar2EntityFeature_RuntimeRig = 0x4000
};

/* Below 3. */
typedef uint32_t kyxAvatar2EntityQuality;
enum { kyxAvatar2EntityQuality_Standard = 0 };

/* Read only during kyxAvatar2Entity_Create. The five filters become the entity's
 * initial filter values (0 hides every mesh: take them from
 * kyxAvatar2Entity_DefaultLoadSettings()); the eight further words are carried
 * unchanged. */
typedef struct kyxAvatar2EntityCreateInfo {
  uint32_t features;
  uint32_t lodFlags;
  uint32_t manifestationFlags;
  uint32_t viewFlags;
  uint32_t subMeshInclusionFlags;
  uint32_t quality;
  uint32_t reserved[8];
} kyxAvatar2EntityCreateInfo;

/* Transfer limits of a load's requests. */
typedef struct kyxAvatar2EntityNetworkSettings {
  uint32_t timeout_ms;
  uint32_t low_speed_time_seconds;           /* of low speed before a transfer is given up */
  uint32_t low_speed_limit_bytes_per_second; /* below which a transfer counts as slow */
} kyxAvatar2EntityNetworkSettings;

/* The kinds of model an entity holds. */
typedef int32_t kyxAvatar2LoadedAssetType;
enum {
  kyxAvatar2LoadedAssetType_DefaultModel = 0,
  kyxAvatar2LoadedAssetType_ControllerModel = 1,
  kyxAvatar2LoadedAssetType_Other = 2
};

/* An entity's merged node pose. From kyxAvatar2Entity_GetPose the arrays are the
 * entity's: they hold until its next pose query, a change of its models or its
 * destruction. */
typedef struct kyxAvatar2Pose {
  uint32_t nodeCount;
  kyxAvatar2Transform* localTransforms;  /* relative to the parent */
  kyxAvatar2Transform* objectTransforms; /* null when no model has render transforms */
  int32_t* parents;                      /* index in these arrays, -1 for a root */
  int32_t* nodeIds;
} kyxAvatar2Pose;

/* The default transfer limits (no time-out, 30 s below 60 bytes per second); callable
 * from any thread, also before start-up; any thread at any time. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2EntityNetworkSettings kyxAvatar2_DefaultEntityNetworkSettings(void);

/* Creation and destruction. Create checks handle and then info before anything else,
 * so also before start-up; the handle reads 0 unless creation succeeds. The first
 * entity after start-up gets id 2; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Create(const kyxAvatar2EntityCreateInfo* info,
                                                                            kyxAvatar2EntityId* handle);
/* Destroys the entity at once: its "OnEntityDestroyed" subscribers hear of it, its models' holds
 * are released and its id turns unknown. InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Destroy(kyxAvatar2EntityId entity);
/* Stores a label of the host's for the entity (copied; a null data stores an empty one).
 * InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetCreationContext(kyxAvatar2EntityId entity,
                                                                                        kyxAvatar2StringView context);

/* Filters. Setters store the value exactly as given. The available values are the
 * union of the flags of every mesh the entity holds; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetAvailableLodFlags(kyxAvatar2EntityId entity,
                                                                                          uint32_t* lodFlags);
/* The entity's level-of-detail filter. BadParameter for a null lodFlags, InvalidEntity for an
 * unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetLodFlags(kyxAvatar2EntityId entity,
                                                                                 uint32_t* lodFlags);
/* Sets the level-of-detail filter; a mesh is drawn only when its flags share a bit with it.
 * InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetLodFlags(kyxAvatar2EntityId entity,
                                                                                 uint32_t lodFlags);
/* The union of the manifestation flags of the entity's meshes. BadParameter for a null
 * manifestationFlags, InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result
kyxAvatar2Entity_GetAvailableManifestationFlags(kyxAvatar2EntityId entity, uint32_t* manifestationFlags);
/* The entity's manifestation filter. BadParameter for a null manifestationFlags, InvalidEntity for
 * an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result
kyxAvatar2Entity_GetManifestationFlags(kyxAvatar2EntityId entity, uint32_t* manifestationFlags);
/* Sets the manifestation filter; a mesh is drawn only when its flags share a bit with it.
 * InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result
kyxAvatar2Entity_SetManifestationFlags(kyxAvatar2EntityId entity, uint32_t manifestationFlags);
/* The union of the view flags of the entity's meshes. BadParameter for a null viewFlags,
 * InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetAvailableViewFlags(kyxAvatar2EntityId entity,
                                                                                           uint32_t* viewFlags);
/* The entity's view filter. BadParameter for a null viewFlags, InvalidEntity for an unknown id; the
 * main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetViewFlags(kyxAvatar2EntityId entity,
                                                                                  uint32_t* viewFlags);
/* Sets the view filter; a mesh is drawn only when its flags share a bit with it. InvalidEntity for
 * an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetViewFlags(kyxAvatar2EntityId entity,
                                                                                  uint32_t viewFlags);
/* The entity's sub-mesh inclusion filter. BadParameter for a null subMeshInclusionFlags,
 * InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result
kyxAvatar2Entity_GetSubMeshInclusionFlags(kyxAvatar2EntityId entity, uint32_t* subMeshInclusionFlags);
/* Sets the sub-mesh inclusion filter: the sub-mesh kinds the entity's meshes keep. InvalidEntity
 * for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result
kyxAvatar2Entity_SetSubMeshInclusionFlags(kyxAvatar2EntityId entity, uint32_t subMeshInclusionFlags);
/* The entity's quality level. BadParameter for a null qualityLevel, InvalidEntity for an unknown
 * id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetQuality(kyxAvatar2EntityId entity,
                                                                                uint32_t* qualityLevel);
/* Sets the quality level (kyxAvatar2EntityQuality, below 3), stored as given. InvalidEntity for an
 * unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetQuality(kyxAvatar2EntityId entity,
                                                                                uint32_t qualityLevel);

/* Status and activity. GetStatus answers Success when ready, Pending while the
 * avatar's specification loads, DataNotAvailable, InvalidData or Unknown after a
 * failed one. GetActives stops at the first unknown id: the entries before it are
 * written, the later ones untouched; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetStatus(kyxAvatar2EntityId entity);
/* Marks the entity active or inactive. InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetActive(kyxAvatar2EntityId entity, bool active);
/* Whether the entity is active; active reads false unless the answer is Success. InvalidEntity for
 * an unknown id (checked first), BadParameter for a null active; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetActive(kyxAvatar2EntityId entity, bool* active);
/* Whether each of numHandles entities is active. BadParameter for null arrays or a count of 0,
 * InvalidEntity at the first unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetActives(const kyxAvatar2EntityId* handles,
                                                                                bool* actives, uint32_t numHandles);

/* The models the entity holds. GetNumLoadedAssets answers its count, or 3 before
 * start-up, 11 off the main thread and 10 for an unknown id. bufferSize is in bytes:
 * 4 per model. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API uint32_t kyxAvatar2Entity_GetNumLoadedAssets(kyxAvatar2EntityId entity);
/* Writes one kyxAvatar2LoadedAssetType per model the entity holds. BadParameter for a null
 * typesBuffer, BufferTooSmall (nothing written) below 4 bytes per model, InvalidEntity for an
 * unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetLoadedAssetTypes(kyxAvatar2EntityId entity,
                                                                                         int32_t* typesBuffer,
                                                                                         uint32_t bufferSize);

/* Poses. GetPose hands out the entity's merged pose, its local transforms in the
 * client's axes, and the hierarchy version, which changes whenever the set of nodes
 * changes. Models hold their node transforms in the client's axes from the moment
 * they load (a node the file gives as a matrix is converted as its model arrives), so
 * UpdatePose stores the host's values as given, without conversion. For an entity with
 * kyxAvatar2EntityFeature_Rendering_SkinningMatrices every render update writes the
 * animated local transform of each node that follows a skeleton joint into its model
 * (in the client's axes): for those nodes a pose written with UpdatePose gives way to
 * the next frame's animation; every other node reads back as written. The object
 * transforms are the render update's, in the runtime's axes and the entity's model
 * space. UpdatePose reads the host's arrays during the call only. Entry i goes to node i
 * of every model; each parent must be -1 or an index below its own, else nothing is
 * stored and the answer is BadParameter; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetPose(kyxAvatar2EntityId entity,
                                                                             kyxAvatar2Pose* pose,
                                                                             uint32_t* hierarchyVersion);
/* Stores the host's local transforms (metres, client axes) into node i of each of the entity's
 * models, read during the call. BadParameter for a null pose or a parent not below its node
 * (nothing stored), InvalidEntity for an unknown id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UpdatePose(kyxAvatar2EntityId entity,
                                                                                const kyxAvatar2Pose* pose);

/* Roots, stored as given. SetRoots stops at the first unknown id (InvalidEntity),
 * keeping the roots already set; roots holds one packed record per id; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetRoot(kyxAvatar2EntityId entity,
                                                                             const kyxAvatar2Transform* root);
/* Sets the root transform of each of numEntities entities, one packed record per id. BadParameter
 * for null arrays or a count of 0, InvalidEntity at the first unknown id (the earlier roots stay
 * set), Unsupported when an entity has no model component (the others are set); the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetRoots(const kyxAvatar2EntityId* entityIds,
                                                                              const kyxAvatar2Transform* roots,
                                                                              uint32_t numEntities);

/* Copies the node's name; nameSize (may be null) receives its length. A name that
 * exactly fills the buffer gets no terminating zero; a longer one is cut, without
 * terminator, and answers BufferTooSmall. An unknown node id answers
 * DataNotAvailable, an entity without nodes NotFound; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetNodeName(kyxAvatar2EntityId entity,
                                                                                 int32_t nodeId, char* nameBuffer,
                                                                                 uint32_t bufferSize,
                                                                                 uint32_t* nameSize);

/* For each joint type (kyxAvatar2JointType_*, 0 to 63) the node id of the entity's node that bears
 * the name of that joint in the entity's animation hierarchy; 0 where there is none.
 * NotFound while the entity has no nodes or no animation hierarchy; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_QueryJointTypeNodes(kyxAvatar2EntityId entity,
                                                                                         const int32_t* jointTypes,
                                                                                         uint32_t jointTypeCount,
                                                                                         int32_t* nodeIds);

/* End effectors: one optional target per limb, 0 to 3, for the inverse kinematics of
 * the entity's skeletal constraints. The target is stored as given (no axis
 * conversion); a null target clears the limb. An entity created without
 * kyxAvatar2EntityFeature_Animation, or a limb outside 0 to 3, answers
 * NotInitialized; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetEndEffectorTargetTransform(
    kyxAvatar2EntityId entity, int32_t limb, const kyxAvatar2Transform* target);

/* Called during the entity's animation update, before the inverse kinematics solves,
 * once per limb that has a target, in limb order, with the target as stored. The
 * record lives only during the call; the return value is not used. */
typedef bool (*kyxAvatar2PreIkEndEffectorTransformCallback)(kyxAvatar2EntityId entity, int32_t limb,
                                                            const kyxAvatar2Transform* target);

/* Replaces the entity's pre-IK callback; a null callback or enabled false stops the
 * calls. An entity created without kyxAvatar2EntityFeature_Animation answers
 * Unsupported, and one whose model has not loaded yet NotInitialized. The runtime
 * calls it only once the entity's runtime rig is resolved and a tracked body drives
 * the entity; the main thread. */
KYXAVATAR2_EXTERN_C KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback(
    kyxAvatar2EntityId entity, kyxAvatar2PreIkEndEffectorTransformCallback callback, bool enabled);

#endif
