#ifndef KYX_AVATAR_H
#define KYX_AVATAR_H

/* The first-generation avatar runtime. Slow work runs on the runtime's own worker
 * thread; its results come back as messages that the host pops once per frame. The
 * runtime answers no error codes: a failed load is an asset-loaded message with a null
 * asset, and details go to the log (levels 2 information, 5 warning, 6 error; nothing is
 * logged until the host lowers the threshold below its initial 8). Handles are not
 * validated: a null or freed handle, or an index at or past a count, is a fault of the
 * host's unless a line says what it answers. Positions are in metres, in the avatar's
 * world; angles in degrees where a parameter says so; times in seconds.
 *
 * Threads: nothing is locked for the host. Call every entry point from one thread of the
 * host, never from two at once; the records a call hands out are read on that thread
 * too. Each line below names this rule. Thread words: "the host's thread". */

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define KYX_AVATAR_API __attribute__((visibility("default")))
#else
#define KYX_AVATAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Handles. */
typedef struct AvatarMessage AvatarMessage;
typedef struct AvatarAsset AvatarAsset;
typedef struct AvatarSpecification AvatarSpecification;
typedef struct AvatarSpecificationRequest AvatarSpecificationRequest;
typedef struct Avatar Avatar;
typedef struct AvatarRenderPart AvatarRenderPart;
typedef struct AvatarPacket AvatarPacket;

/* Receives one log line, valid only during the call. */
typedef void (*kyxAvatarLoggingCallback)(const char* line);

typedef enum AvatarMessageType {
  AvatarMessageType_AvatarSpecification = 0,
  AvatarMessageType_AssetLoaded = 1,
} AvatarMessageType;

typedef enum AvatarAssetType {
  AvatarAssetType_Mesh = 0,
  AvatarAssetType_Texture = 1,
  AvatarAssetType_Pose = 2,
  AvatarAssetType_Material = 3,
  AvatarAssetType_CombinedMesh = 4,
  AvatarAssetType_PBSMaterial = 5,
  AvatarAssetType_Invalid = 6,
} AvatarAssetType;

typedef enum AvatarMaterialMaskType {
  AvatarMaterialMaskType_None = 0,
  AvatarMaterialMaskType_Positional = 1,
  AvatarMaterialMaskType_ViewReflection = 2,
  AvatarMaterialMaskType_Fresnel = 3,
  AvatarMaterialMaskType_Pulse = 4,
} AvatarMaterialMaskType;

typedef enum AvatarMaterialLayerBlendMode {
  AvatarMaterialLayerBlendMode_Add = 0,
  AvatarMaterialLayerBlendMode_Multiply = 1,
} AvatarMaterialLayerBlendMode;

typedef enum AvatarMaterialLayerSampleMode {
  AvatarMaterialLayerSampleMode_Color = 0,
  AvatarMaterialLayerSampleMode_Texture = 1,
  AvatarMaterialLayerSampleMode_TextureSingleChannel = 2,
  AvatarMaterialLayerSampleMode_Parallax = 3,
  AvatarMaterialLayerSampleMode_RDSM = 4,
} AvatarMaterialLayerSampleMode;

/* Records handed out by address; they belong to the message or asset they came from. */

typedef struct AvatarAssetLoaded {
  uint64_t assetID;
  AvatarAsset* asset; /* null when the load failed */
  int32_t levelOfDetail;
} AvatarAssetLoaded;

typedef struct AvatarSpecificationMessageRecord {
  AvatarSpecification* avatarSpec;
  uint64_t userID;
} AvatarSpecificationMessageRecord;

typedef struct AvatarVector4f {
  float x, y, z, w;
} AvatarVector4f;

typedef struct AvatarTransform {
  float position[3];
  float orientation[4]; /* quaternion x, y, z, w */
  float scale[3];
} AvatarTransform;

enum { AVATAR_MAX_JOINTS = 64, AVATAR_MAX_BLEND_SHAPES = 256, AVATAR_MAX_MATERIAL_LAYERS = 8 };

typedef struct AvatarSkinnedBindPose {
  uint32_t jointCount;
  AvatarTransform jointTransform[AVATAR_MAX_JOINTS];
  int32_t jointParents[AVATAR_MAX_JOINTS]; /* -1 for a root */
  const char* jointNames[AVATAR_MAX_JOINTS];
} AvatarSkinnedBindPose;

/* Twelve floats of vertex attributes that the runtime passes on as they are, then the
 * four joints the vertex is bound to and their weights. */
typedef struct AvatarMeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float tx, ty, tz, tw;
  float u, v;
  uint8_t blendIndices[4];
  float blendWeights[4];
} AvatarMeshVertex;

/* Nine floats a blend shape gives each vertex, passed on as they are. */
typedef struct AvatarBlendShapeVertex {
  float x, y, z;
  float nx, ny, nz;
  float tx, ty, tz;
} AvatarBlendShapeVertex;

typedef struct AvatarMeshData {
  uint32_t vertexCount;
  const AvatarMeshVertex* vertexBuffer;
  uint32_t indexCount;
  const uint16_t* indexBuffer;
  AvatarSkinnedBindPose bindPose;
} AvatarMeshData;

/* A vertex of a body's combined mesh: the part's vertex attributes, the part value, two
 * floats without defined content, the alpha value, the joints and their weights. */
typedef struct AvatarCombinedMeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float tx, ty, tz, tw;
  float u, v;
  float partValue;
  float unused[2];
  float alphaValue;
  uint8_t blendIndices[4];
  float blendWeights[4];
} AvatarCombinedMeshVertex;

typedef struct AvatarCombinedMeshData {
  uint32_t vertexCount;
  const AvatarCombinedMeshVertex* vertexBuffer;
  uint32_t indexCount;
  const uint16_t* indexBuffer;
  AvatarSkinnedBindPose bindPose;
} AvatarCombinedMeshData;

typedef struct AvatarTextureData {
  uint32_t format; /* 0 to 4: an encoding the host knows */
  uint32_t sizeX;
  uint32_t sizeY;
  uint32_t mipCount;
  uint64_t textureDataSize;
  const uint8_t* textureData;
} AvatarTextureData;

typedef struct AvatarMaterialLayer {
  AvatarMaterialLayerBlendMode blendMode;
  AvatarMaterialLayerSampleMode sampleMode;
  AvatarMaterialMaskType maskType;
  AvatarVector4f layerColor;
  AvatarVector4f sampleParameters;
  uint64_t sampleTexture;
  AvatarVector4f sampleScaleOffset; /* scale x, scale y, offset x, offset y */
  AvatarVector4f maskParameters;
  AvatarVector4f maskAxis;
} AvatarMaterialLayer;

typedef struct AvatarMaterialData {
  AvatarVector4f baseColor;
  AvatarMaterialMaskType baseMaskType;
  AvatarVector4f baseMaskParameters;
  AvatarVector4f baseMaskAxis;
  uint64_t alphaMaskTextureID;
  AvatarVector4f alphaMaskScaleOffset;
  uint64_t normalMapTextureID;
  AvatarVector4f normalMapScaleOffset;
  uint64_t parallaxMapTextureID;
  AvatarVector4f parallaxMapScaleOffset;
  uint64_t roughnessMapTextureID;
  AvatarVector4f roughnessMapScaleOffset;
  uint32_t layerCount;
  AvatarMaterialLayer layers[AVATAR_MAX_MATERIAL_LAYERS];
} AvatarMaterialData;

typedef struct AvatarPBSMaterialData {
  AvatarVector4f baseColor;
  uint64_t albedoTextureID;
  AvatarVector4f albedoMultiplier;
  uint64_t metallicnessTextureID;
  float glossinessScale;
  uint64_t normalTextureID;
  uint64_t heightTextureID;
  uint64_t occlusionTextureID;
  uint64_t emissionTextureID;
  AvatarVector4f emissionMultiplier;
  uint64_t detailMaskTextureID;
  uint64_t detailAlbedoTextureID;
  uint64_t detailNormalTextureID;
} AvatarPBSMaterialData;

/* The colours and scalars of an expressive face. */
typedef struct AvatarFaceParameters {
  AvatarVector4f irisColor;
  AvatarVector4f scleraColor;
  AvatarVector4f lashColor;
  AvatarVector4f browColor;
  AvatarVector4f lipColor;
  AvatarVector4f teethColor;
  AvatarVector4f gumColor;
  float browLashIntensity;
  float lipSmoothness;
} AvatarFaceParameters;

/* Runtime. */

/* Starts the runtime and its worker with the host's application id (null: ""). A second
 * call while running warns, takes the new id and keeps the running worker. The logging
 * callback is cleared and queued messages are dropped; the host's thread. */
KYX_AVATAR_API void kyxAvatar_Initialize(const char* appId);
/* Stops the worker; messages still queued are freed without reaching the host; nothing
 * when not started; the host's thread. */
KYX_AVATAR_API void kyxAvatar_Shutdown(void);
/* Lines logged from now on are delivered to the callback at the next message pop; with
 * no callback (null) they go to standard output at once; the host's thread. */
KYX_AVATAR_API void kyxAvatar_RegisterLoggingCallback(kyxAvatarLoggingCallback callback);
/* Lines whose level is below the threshold are dropped; any value is taken; the host's
 * thread. */
KYX_AVATAR_API void kyxAvatar_SetLoggingLevel(int32_t level);
/* The version the runtime reports to the web service with its requests; any value is
 * taken; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetInternalSDKVersion(int32_t version);
/* Asks the web service for ASTC textures with mip levels; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetInternalForceASTCTextures(bool force);

/* Messages. */

/* Runs the completions of finished work, delivers queued log lines and answers the next
 * message, or null (also before kyxAvatar_Initialize). The caller frees the message; the
 * host's thread. */
KYX_AVATAR_API AvatarMessage* kyxAvatarMessage_Pop(void);
/* The message's AvatarMessageType; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarMessage_GetType(const AvatarMessage* message);
/* The asset-loaded record, owned by the message; null when the message is of another
 * type; the host's thread. */
KYX_AVATAR_API const AvatarAssetLoaded* kyxAvatarMessage_GetAssetLoaded(const AvatarMessage* message);
/* The specification record, owned by the message; null when the message is of another
 * type; the host's thread. */
KYX_AVATAR_API const AvatarSpecificationMessageRecord* kyxAvatarMessage_GetAvatarSpecification(
    const AvatarMessage* message);
/* Frees a popped message with its records (and the asset of an asset-loaded message);
 * null is ignored; the host's thread. */
KYX_AVATAR_API void kyxAvatarMessage_Free(AvatarMessage* message);

/* Assets. Getters asked about an asset of another kind answer null or 0. */

/* Loads the asset at level of detail 5 on the library's worker; its
 * AvatarMessageType_AssetLoaded message carries it, with a null asset for an id found
 * nowhere. Downloads share their slots and body bytes fairly among the hosts they talk
 * to. A download makes at most six attempts, each following at most 30 redirects and
 * failing once it receives fewer than 1,800 body bytes in any 30 seconds of transfer: a
 * server that sends no body holds it for at most 6 x 30 s of transfer (the README's
 * limits section has the rest); the host's thread. */
KYX_AVATAR_API void kyxAvatarAsset_BeginLoading(uint64_t assetID);
/* The same at the given level of detail; the host's thread. */
KYX_AVATAR_API void kyxAvatarAsset_BeginLoadingLOD(uint64_t assetID, int32_t levelOfDetail);
/* The asset's type; AvatarAssetType_Invalid for a null handle; the host's thread. */
KYX_AVATAR_API AvatarAssetType kyxAvatarAsset_GetType(const AvatarAsset* asset);
/* A mesh's data, owned by the asset; null for another kind; the host's thread. */
KYX_AVATAR_API const AvatarMeshData* kyxAvatarAsset_GetMeshData(const AvatarAsset* asset);
/* A combined mesh's data, owned by the asset; null for another kind; the host's thread. */
KYX_AVATAR_API const AvatarCombinedMeshData* kyxAvatarAsset_GetCombinedMeshData(const AvatarAsset* asset);
/* The ids of the meshes a combined mesh was made of; count (not null) is set in every
 * case, 0 and null for another kind; the host's thread. */
KYX_AVATAR_API const uint64_t* kyxAvatarAsset_GetCombinedMeshIDs(const AvatarAsset* asset, uint32_t* count);
/* The avatar a combined mesh was made for; null for another kind; the host's thread. */
KYX_AVATAR_API Avatar* kyxAvatarAsset_GetAvatar(const AvatarAsset* asset);
/* A texture's data, owned by the asset; null for another kind; the host's thread. */
KYX_AVATAR_API const AvatarTextureData* kyxAvatarAsset_GetTextureData(const AvatarAsset* asset);
/* A material's data, owned by the asset; null for another kind; the host's thread. */
KYX_AVATAR_API const AvatarMaterialData* kyxAvatarAsset_GetMaterialData(const AvatarAsset* asset);
/* A PBS material's data, owned by the asset; null for another kind; the host's thread. */
KYX_AVATAR_API const AvatarPBSMaterialData* kyxAvatarAsset_GetPBSMaterialData(const AvatarAsset* asset);
/* A mesh's or combined mesh's blend shape count; 0 for another kind; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarAsset_GetMeshBlendShapeCount(const AvatarAsset* asset);
/* The name of blend shape index, owned by the asset; past the count a mesh answers the
 * first name and a combined mesh "Bad Index"; null for another kind; the host's thread. */
KYX_AVATAR_API const char* kyxAvatarAsset_GetMeshBlendShapeName(const AvatarAsset* asset, uint32_t index);
/* Vertex count times blend shape count entries, blend shape after blend shape, owned by
 * the asset; null for another kind; the host's thread. */
KYX_AVATAR_API const AvatarBlendShapeVertex* kyxAvatarAsset_GetMeshBlendShapeVertices(const AvatarAsset* asset);
/* A mesh's or combined mesh's submesh count; 0 for another kind; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarAsset_GetSubmeshCount(const AvatarAsset* asset);
/* The position in the index list at which the submesh ends; past the count, the index
 * count; 0 for another kind; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarAsset_GetSubmeshLastIndex(const AvatarAsset* asset, uint32_t index);
/* A mesh's level of detail; 5 for every asset but a mesh; the host's thread. */
KYX_AVATAR_API int32_t kyxAvatarAsset_GetMeshLevelOfDetail(const AvatarAsset* asset);
/* Tells the runtime where the file of an asset lies (location null: ""), so that a later
 * load fetches it without asking the web service; the host's thread. */
KYX_AVATAR_API void kyxAvatarAsset_PopulateAssetData(uint64_t assetID, uint64_t fileID, int32_t levelOfDetail,
                                                     const char* location);

/* Avatar specifications. A request arrives as an avatar-specification message; a
 * failed request yields the default specification, never an error. */

/* A request for the user's specification, with level of detail 5, look-and-feel
 * version 0, no fallback version (-1), the 3DoF arm model and controllers, not
 * expressive, meshes not combined. The host owns it; the host's thread. */
KYX_AVATAR_API AvatarSpecificationRequest* kyxAvatarSpecificationRequest_Create(uint64_t userID);
/* Frees the request; null is ignored; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_Destroy(AvatarSpecificationRequest* request);
/* Whether the avatar's body parts are combined into one mesh; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetCombineMeshes(AvatarSpecificationRequest* request,
                                                                   bool combineMeshes);
/* The level of detail asked for; any value is taken; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetLevelOfDetail(AvatarSpecificationRequest* request,
                                                                   uint32_t levelOfDetail);
/* The look-and-feel version asked for; any value is taken; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetLookAndFeelVersion(AvatarSpecificationRequest* request,
                                                                        int32_t version);
/* The version to fall back to (-1: none); any value is taken; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetFallbackLookAndFeelVersion(AvatarSpecificationRequest* request,
                                                                                int32_t version);
/* Whether the avatar's hands follow the 3DoF arm model; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetUse3DofArmModel(AvatarSpecificationRequest* request,
                                                                     bool use3DofArmModel);
/* Whether the avatar has an expressive face; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetExpressiveFlag(AvatarSpecificationRequest* request,
                                                                    bool expressive);
/* Whether the avatar shows controllers; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetControllersFlag(AvatarSpecificationRequest* request,
                                                                     bool controllers);
/* A specification reply the host holds already: the request then asks nobody. The
 * text is copied (null: ""); the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetSpecificationJson(AvatarSpecificationRequest* request,
                                                                       const char* json);

/* Requests the user's specification with the initial request values on the library's
 * worker; an AvatarMessageType_AvatarSpecification message answers; the host's thread. */
KYX_AVATAR_API void kyxAvatar_RequestAvatarSpecification(uint64_t userID);
/* The same with the host's request, which is copied: the host may destroy it at once;
 * request must not be null; the host's thread. */
KYX_AVATAR_API void kyxAvatar_RequestAvatarSpecificationFromSpecRequest(const AvatarSpecificationRequest* request);

/* What a received specification says: its level of detail, its look-and-feel version
 * and whether the user has a specification at all. */

/* The specification's level of detail; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarSpecification_GetLevelOfDetail(const AvatarSpecification* specification);
/* The specification's look-and-feel version; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarSpecification_GetLookAndFeelVersion(const AvatarSpecification* specification);
/* False for the default specification a user without one gets; the host's thread. */
KYX_AVATAR_API bool kyxAvatarSpecification_GetUserHasSpecification(const AvatarSpecification* specification);
/* The web query the request makes. *size is the buffer's size in bytes. With a null
 * buffer, stores the URL's length plus one in size; otherwise copies the URL and its
 * zero into the buffer when size allows, or writes an empty text when it does not
 * (nothing when size is 0); size must not be null; the host's thread. */
KYX_AVATAR_API void kyxAvatarSpecification_GetAvatarSpecificationUri(const AvatarSpecificationRequest* request,
                                                                     char* buffer, uint64_t* size);

/* Avatars. */

/* Capability bits of kyxAvatar_Create. */
enum {
  AvatarCapability_Body = 1,
  AvatarCapability_Hands = 2,
  AvatarCapability_Base = 4,
  AvatarCapability_Voice = 8,
  AvatarCapability_RotatedNeckOffsets = 16,
  AvatarCapability_Expressive = 32,
};

typedef enum AvatarControllerType {
  AvatarControllerType_Palmet = 0,
  AvatarControllerType_Brisal = 1,
  AvatarControllerType_Ostrel = 2,
  AvatarControllerType_Carrow = 3,
} AvatarControllerType;

typedef enum AvatarHandGesture {
  AvatarHandGesture_None = 0,
  AvatarHandGesture_HoldBlob = 1,
  AvatarHandGesture_HoldGeneric = 2,
} AvatarHandGesture;

typedef enum AvatarRenderPartType {
  AvatarRenderPartType_SkinnedMeshRender = 0,
  AvatarRenderPartType_SkinnedMeshRenderPBS = 1,
  AvatarRenderPartType_ProjectorRender = 2,
  AvatarRenderPartType_SkinnedMeshRenderPBS_V2 = 3,
} AvatarRenderPartType;

/* 0 body, 1 clothing, 2 eyewear, 3 hair, 4 beard, 5 none of them. */
typedef enum AvatarBodyPartType {
  AvatarBodyPartType_Body = 0,
  AvatarBodyPartType_Clothing = 1,
  AvatarBodyPartType_Eyewear = 2,
  AvatarBodyPartType_Hair = 3,
  AvatarBodyPartType_Beard = 4,
  AvatarBodyPartType_Count = 5,
} AvatarBodyPartType;

/* One hand's input: buttons 1 one, 2 two, 4 three, 8 stick press; contacts 1 one, 2 two,
 * 4 stick, 8 thumb rest, 64 pointing, 128 thumb up. */
typedef struct HandInput {
  AvatarTransform transform;
  uint32_t buttons;
  uint32_t contacts;
  float stickX;
  float stickY;
  float indexTrigger;
  float handTrigger;
  bool active;
} HandInput;

typedef struct AvatarComponentRecord {
  AvatarTransform transform;
  uint32_t renderPartCount;
  AvatarRenderPart* const* renderParts; /* null when the count is 0 */
  const char* name;
} AvatarComponentRecord;

typedef struct AvatarBodyComponentRecord {
  AvatarTransform transformOne; /* both always the identity */
  AvatarTransform transformTwo;
  AvatarTransform headTransform; /* the head pose last received */
  const AvatarComponentRecord* componentRecord;
} AvatarBodyComponentRecord;

typedef struct AvatarHandComponentRecord {
  HandInput input;
  const AvatarComponentRecord* componentRecord;
} AvatarHandComponentRecord;
typedef AvatarHandComponentRecord AvatarControllerComponentRecord;

typedef struct AvatarBaseComponentRecord {
  float basePosition[3];
  const AvatarComponentRecord* componentRecord;
} AvatarBaseComponentRecord;

typedef struct AvatarSkinnedMeshRender {
  AvatarTransform localTransform;
  uint32_t visibilityMask;
  uint64_t meshAssetID;
  AvatarMaterialData materialState;
  AvatarSkinnedBindPose skinnedPose;
} AvatarSkinnedMeshRender;

typedef struct AvatarSkinnedMeshRenderPBS {
  AvatarTransform localTransform;
  uint32_t visibilityMask;
  uint64_t meshAssetID;
  uint64_t albedoTextureAssetID;
  uint64_t surfaceTextureAssetID;
  AvatarSkinnedBindPose skinnedPose;
} AvatarSkinnedMeshRenderPBS;

typedef struct AvatarSkinnedMeshRenderPBSV2 {
  AvatarTransform localTransform;
  uint32_t visibilityMask;
  uint64_t meshAssetID;
  AvatarPBSMaterialData materialState;
  AvatarSkinnedBindPose skinnedPose;
} AvatarSkinnedMeshRenderPBSV2;

typedef struct AvatarProjectorRender {
  AvatarTransform localTransform;
  uint32_t componentIndex;
  uint32_t renderPartIndex;
  AvatarMaterialData materialState;
} AvatarProjectorRender;

enum { AVATAR_MAX_BLEND_SHAPE_WEIGHTS = 64, AVATAR_GAZE_TARGET_BATCH = 128, AVATAR_LIGHT_BATCH = 16 };

typedef struct BlendShapeParams {
  uint32_t count; /* at most 64 */
  float weights[AVATAR_MAX_BLEND_SHAPE_WEIGHTS];
} BlendShapeParams;

typedef struct GazeTarget {
  uint32_t id;
  float position[3];
  uint32_t type; /* 0 to 3 */
} GazeTarget;

typedef struct GazeTargetBatch {
  uint32_t count; /* at most 128 */
  GazeTarget targets[AVATAR_GAZE_TARGET_BATCH];
} GazeTargetBatch;

typedef struct AvatarLight {
  uint32_t id;
  uint32_t type; /* 0 point, 1 directional, 2 spot */
  float intensity;
  float direction[3];
  float position[3];
  float range;
  float spotAngle; /* degrees */
} AvatarLight;

typedef struct AvatarLightBatch {
  float ambientIntensity;
  uint32_t count; /* at most 16 */
  AvatarLight lights[AVATAR_LIGHT_BATCH];
} AvatarLightBatch;

/* A count, then that many values; the face reads the values after the first, at most 15.
 * The values are a flexible array member (the record is 4 bytes, the values start at byte
 * 4), which C++ compilers take as an extension: the pragmas keep a pedantic C++ build of
 * a host quiet about it. */
#if defined(__cplusplus) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
typedef struct AvatarVisemes {
  uint32_t count;
  float values[];
} AvatarVisemes;
#if defined(__cplusplus) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

typedef struct AvatarDebugLine {
  float start[3];
  float end[3];
  float color[3];
  uint32_t context;
  uint8_t reserved[8];
} AvatarDebugLine;

typedef struct AvatarDebugTransform {
  AvatarTransform transform;
  uint32_t context;
  const char* name;
} AvatarDebugTransform;

/* Avatars are made from a specification with the capability bits; each call below
 * expects a live avatar, and the host's thread. */

/* An avatar of the specification (from a specification message; the avatar keeps a
 * counted reference to it) with the AvatarCapability_ bits; the host destroys it; the
 * host's thread. */
KYX_AVATAR_API Avatar* kyxAvatar_Create(const AvatarSpecification* specification, uint32_t capabilities);
/* Destroys the avatar with its components and render parts; null is allowed; the host's
 * thread. */
KYX_AVATAR_API void kyxAvatar_Destroy(Avatar* avatar);
/* Turns the avatar's body, hands (with controllers), base and voice on or off by their
 * AvatarCapability_ bits; a part the avatar lacks is skipped; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetActiveCapabilities(Avatar* avatar, uint32_t capabilities);
/* The count of texture and part mesh ids the avatar shows; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatar_GetReferencedAssetCount(const Avatar* avatar);
/* Id index of those, index below the count; the host's thread. */
KYX_AVATAR_API uint64_t kyxAvatar_GetReferencedAsset(const Avatar* avatar, uint32_t index);
/* The avatar's place in the world, which the face's gaze reads; the host's thread. */
KYX_AVATAR_API void kyxAvatar_UpdateWorldTransform(Avatar* avatar, AvatarTransform transform);
/* Puts the base at the position; nothing for an avatar without a base; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetCustomBasePosition(Avatar* avatar, float x, float y, float z);
/* The base follows the body again; nothing for an avatar without a base; the host's
 * thread. */
KYX_AVATAR_API void kyxAvatar_ClearCustomBasePosition(Avatar* avatar);
/* Shows or hides the left hand; nothing without the hands capability; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetLeftHandVisibility(Avatar* avatar, bool visible);
/* Shows or hides the right hand; nothing without the hands capability; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetRightHandVisibility(Avatar* avatar, bool visible);
/* Shows or hides the left controller, the hand holding it while shown; nothing without
 * the hands capability; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetLeftControllerVisibility(Avatar* avatar, bool visible);
/* As the left controller's, for the right; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetRightControllerVisibility(Avatar* avatar, bool visible);
/* The left hand's AvatarHandGesture; nothing without a left hand; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetLeftHandGesture(Avatar* avatar, uint32_t gesture);
/* The right hand's AvatarHandGesture; nothing without a right hand; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetRightHandGesture(Avatar* avatar, uint32_t gesture);
/* The left hand's joints held in the transforms; taken only when the count is the hand
 * pose's joint count; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetLeftHandCustomGesture(Avatar* avatar, uint32_t jointCount,
                                                       const AvatarTransform* customJointTransforms);
/* As the left hand's, for the right; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetRightHandCustomGesture(Avatar* avatar, uint32_t jointCount,
                                                        const AvatarTransform* customJointTransforms);
/* The body's, the hands' and the other parts' materials (all three not null; a body or
 * hands the avatar lacks are skipped); the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetMaterials(Avatar* avatar, const AvatarMaterialData* bodyMaterial,
                                           const AvatarMaterialData* handMaterial,
                                           const AvatarMaterialData* otherMaterial);
/* The material (not null) of a PBS V2 part of the component; a component of another
 * avatar is ignored; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetMaterialForRenderPartV2(Avatar* avatar, const AvatarComponentRecord* component,
                                                         uint32_t renderPartIndex,
                                                         const AvatarPBSMaterialData* material);
/* The materials of a PBS V2 part, one per combined body part; count (not null) 0 and
 * null for parts of other types; the host's thread. */
KYX_AVATAR_API const AvatarPBSMaterialData* kyxAvatar_GetBodyPBSMaterialStates(const AvatarRenderPart* renderPart,
                                                                              uint32_t* count);
/* The body's alpha mask texture id and its scale and offset (both pointers not null);
 * writes nothing when the avatar has no body; the host's thread. */
KYX_AVATAR_API void kyxAvatar_GetCombinedMeshAlphaData(const Avatar* avatar, uint64_t* textureID,
                                                       AvatarVector4f* scaleOffset);
/* The face's colours and scalars of the avatar's specification; the host's thread. */
KYX_AVATAR_API AvatarFaceParameters kyxAvatar_GetExpressiveParameters(const Avatar* avatar);
/* Every avatar made from the same specification sees the new parameters (not null); the
 * host's thread. */
KYX_AVATAR_API void kyxAvatar_SetExpressiveParameters(Avatar* avatar, const AvatarFaceParameters* parameters);
/* The next face update answers these weights (not null; at most 64); the host's thread. */
KYX_AVATAR_API void kyxAvatar_OverrideExpressiveLogic(Avatar* avatar, const BlendShapeParams* weights);
/* The viseme weights the face shows from the next update (not null; see AvatarVisemes);
 * the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetVisemes(Avatar* avatar, const AvatarVisemes* visemes);
/* The factor the viseme weights are scaled by; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetVisemeMultiplier(Avatar* avatar, float multiplier);
/* How fast the lip sync's weights rise; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetActionUnitOnsetSpeed(Avatar* avatar, float speed);
/* How fast the lip sync's weights fall; the host's thread. */
KYX_AVATAR_API void kyxAvatar_SetActionUnitFalloffSpeed(Avatar* avatar, float speed);
/* Plays the recorded packet into the avatar at seconds from its start; the host's thread. */
KYX_AVATAR_API void kyxAvatar_UpdatePoseFromPacket(Avatar* avatar, const AvatarPacket* packet, float seconds);
/* Gaze targets and lights are shared by every avatar, at most 256 and 32 distinct ids;
 * a batch that would go beyond is ignored whole. */

/* Adds or moves the batch's targets (not null); the host's thread. */
KYX_AVATAR_API void kyxAvatar_UpdateGazeTargets(const GazeTargetBatch* targets);
/* Removes the count targets with the ids; unknown ids are ignored; the host's thread. */
KYX_AVATAR_API void kyxAvatar_RemoveGazeTargets(uint32_t count, const uint32_t* ids);
/* Removes every gaze target; the host's thread. */
KYX_AVATAR_API void kyxAvatar_RemoveAllGazeTargets(void);
/* Adds or changes the batch's lights (not null) and the ambient intensity; the host's
 * thread. */
KYX_AVATAR_API void kyxAvatar_UpdateLights(const AvatarLightBatch* lights);
/* Removes the count lights with the ids; unknown ids are ignored; the host's thread. */
KYX_AVATAR_API void kyxAvatar_RemoveLights(uint32_t count, const uint32_t* ids);
/* Removes every light; the host's thread. */
KYX_AVATAR_API void kyxAvatar_RemoveAllLights(void);
/* Bit 1 records the gaze's targets and directions until the next message pop; the host's
 * thread. */
KYX_AVATAR_API void kyxAvatar_SetDebugDrawContext(int32_t context);
/* The lines recorded since the last pop, count (not null) of them; null when none; valid
 * until the next pop; the host's thread. */
KYX_AVATAR_API const AvatarDebugLine* kyxAvatar_GetDebugLines(int32_t* count);
/* The transforms recorded since the last pop, as the lines; the host's thread. */
KYX_AVATAR_API const AvatarDebugTransform* kyxAvatar_GetDebugTransforms(int32_t* count);

/* Inputs, once per frame before kyxAvatarPose_Finalize. */

/* This frame's head pose; the host's thread. */
KYX_AVATAR_API void kyxAvatarPose_UpdateBody(Avatar* avatar, AvatarTransform headPose);
/* This frame's hand inputs, with the first controller type; the host's thread. */
KYX_AVATAR_API void kyxAvatarPose_UpdateHands(Avatar* avatar, HandInput inputStateLeft, HandInput inputStateRight);
/* This frame's hand inputs with the AvatarControllerType; the host's thread. */
KYX_AVATAR_API void kyxAvatarPose_UpdateHandsWithType(Avatar* avatar, HandInput inputStateLeft,
                                                      HandInput inputStateRight, uint32_t controllerType);
/* This frame's hand inputs (both not null); writes the arm model's hand positions into
 * the records when it applies; the host's thread. */
KYX_AVATAR_API void kyxAvatarPose_Update3DofHands(Avatar* avatar, HandInput* inputStateLeft,
                                                  HandInput* inputStateRight, uint32_t controllerType);
/* This frame's voice: sampleCount mono samples whose smoothed magnitude moves the voice
 * component; the host's thread. */
KYX_AVATAR_API void kyxAvatarPose_UpdateVoiceVisualization(Avatar* avatar, uint32_t sampleCount, const float* samples);
/* Poses the avatar from this frame's inputs, deltaSeconds after the last frame; the
 * render parts then hold the new pose; the host's thread. */
KYX_AVATAR_API void kyxAvatarPose_Finalize(Avatar* avatar, float deltaSeconds);
/* The head relative to the body; the identity for an avatar without a body; the host's
 * thread. */
KYX_AVATAR_API AvatarTransform kyxAvatarPose_GetHeadRelative(const Avatar* avatar);
/* The body's record, owned by the avatar; null when the avatar has no body; the host's
 * thread. */
KYX_AVATAR_API const AvatarBodyComponentRecord* kyxAvatarPose_GetBodyComponent(const Avatar* avatar);
/* The base's record, as the body's; the host's thread. */
KYX_AVATAR_API const AvatarBaseComponentRecord* kyxAvatarPose_GetBaseComponent(const Avatar* avatar);
/* The left hand's record, as the body's; the host's thread. */
KYX_AVATAR_API const AvatarHandComponentRecord* kyxAvatarPose_GetLeftHandComponent(const Avatar* avatar);
/* The right hand's record, as the body's; the host's thread. */
KYX_AVATAR_API const AvatarHandComponentRecord* kyxAvatarPose_GetRightHandComponent(const Avatar* avatar);
/* The left controller's record, as the body's; the host's thread. */
KYX_AVATAR_API const AvatarControllerComponentRecord* kyxAvatarPose_GetLeftControllerComponent(const Avatar* avatar);
/* The right controller's record, as the body's; the host's thread. */
KYX_AVATAR_API const AvatarControllerComponentRecord* kyxAvatarPose_GetRightControllerComponent(const Avatar* avatar);

/* Components, in creation order: body, voice, controllers, hands, base. */

/* The avatar's component count; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarComponent_Count(const Avatar* avatar);
/* Component index's record, owned by the avatar, index below the count; the host's
 * thread. */
KYX_AVATAR_API const AvatarComponentRecord* kyxAvatarComponent_Get(const Avatar* avatar, uint32_t index);
/* Only the body acts on these; a component of another avatar is ignored. */

/* Removes the component's render part; the host's thread. */
KYX_AVATAR_API void kyxAvatarComponent_RemoveRenderPart(Avatar* avatar, const AvatarComponentRecord* component,
                                                        uint32_t renderPartIndex);
/* Replaces the component's render part by the mesh asset with the material (not null);
 * the host's thread. */
KYX_AVATAR_API void kyxAvatarComponent_SwapRenderPart(Avatar* avatar, const AvatarComponentRecord* component,
                                                      int32_t renderPartIndex, uint64_t meshAssetID,
                                                      const AvatarMaterialData* material);
/* As kyxAvatarComponent_SwapRenderPart, with a PBS material (not null); the host's
 * thread. */
KYX_AVATAR_API void kyxAvatarComponent_SwapRenderPartV2(Avatar* avatar, const AvatarComponentRecord* component,
                                                        int32_t renderPartIndex, uint64_t meshAssetID,
                                                        const AvatarPBSMaterialData* material);

/* Render parts. The records stay valid until the part is swapped, removed, replaced by
 * the combined part or its avatar is destroyed; a getter of another type answers null
 * or a zeroed value. */
/* The part's type; the host's thread. */
KYX_AVATAR_API AvatarRenderPartType kyxAvatarRenderPart_GetType(const AvatarRenderPart* renderPart);
/* A plain skinned part's record; null for another type; the host's thread. */
KYX_AVATAR_API const AvatarSkinnedMeshRender* kyxAvatarRenderPart_GetSkinnedMeshRender(
    const AvatarRenderPart* renderPart);
/* A PBS skinned part's record; null for another type; the host's thread. */
KYX_AVATAR_API const AvatarSkinnedMeshRenderPBS* kyxAvatarRenderPart_GetSkinnedMeshRenderPBS(
    const AvatarRenderPart* renderPart);
/* A PBS V2 skinned part's record; null for another type; the host's thread. */
KYX_AVATAR_API const AvatarSkinnedMeshRenderPBSV2* kyxAvatarRenderPart_GetSkinnedMeshRenderPBSV2(
    const AvatarRenderPart* renderPart);
/* A projector part's record; null for another type; the host's thread. */
KYX_AVATAR_API const AvatarProjectorRender* kyxAvatarRenderPart_GetProjectorRender(const AvatarRenderPart* renderPart);
/* Which body part the avatar's render part shows; AvatarBodyPartType_Count for a part
 * that is none of them or an avatar without a body; the host's thread. */
KYX_AVATAR_API AvatarBodyPartType kyxAvatarRenderPart_GetBodyPartType(const Avatar* avatar,
                                                                      const AvatarRenderPart* renderPart);

/* The three skinned render-part kinds answer the same queries, each on a part of its own
 * kind: the part's transform, its visibility mask, the transform of joint jointIndex
 * (below the part's joint count), the joints moved by the last pose, and whether the
 * material changed since it was last read. */
/* The part's local transform; the host's thread. */
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRender_GetTransform(const AvatarRenderPart* renderPart);
/* The part's visibility mask; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarSkinnedMeshRender_GetVisibilityMask(const AvatarRenderPart* renderPart);
/* The transform of joint jointIndex (below the joint count) in the last pose; the
 * host's thread. */
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRender_GetJointTransform(const AvatarRenderPart* renderPart,
                                                                           uint32_t jointIndex);
/* Bit i: joint i moved in the last pose the part was given; 0 for a part that is not
 * skinned (any skinned type is read); the host's thread. */
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRender_GetDirtyJoints(const AvatarRenderPart* renderPart);
/* The part's blend shape weights, owned by the part; any skinned type; null for another;
 * the host's thread. */
KYX_AVATAR_API const BlendShapeParams* kyxAvatarSkinnedMeshRender_GetBlendShapeParams(
    const AvatarRenderPart* renderPart);
/* The part's material; clears the part's material-changed flag; the host's thread. */
KYX_AVATAR_API AvatarMaterialData kyxAvatarSkinnedMeshRender_GetMaterialState(AvatarRenderPart* renderPart);
/* Whether the part's material changed since it was last read (any part type); the host's
 * thread. */
KYX_AVATAR_API bool kyxAvatarSkinnedMeshRender_MaterialStateChanged(const AvatarRenderPart* renderPart);

/* As the plain skinned part above; the two texture ids name the part's albedo and
 * surface texture assets. */
/* The PBS part's local transform; the host's thread. */
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBS_GetTransform(const AvatarRenderPart* renderPart);
/* The PBS part's visibility mask; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarSkinnedMeshRenderPBS_GetVisibilityMask(const AvatarRenderPart* renderPart);
/* The PBS part's joint transform, as the plain part's; the host's thread. */
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBS_GetJointTransform(const AvatarRenderPart* renderPart,
                                                                              uint32_t jointIndex);
/* The PBS part's moved joints, as the plain part's; the host's thread. */
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBS_GetDirtyJoints(const AvatarRenderPart* renderPart);
/* The id of the part's albedo texture asset; 0 for another type; the host's thread. */
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBS_GetAlbedoTextureAssetID(const AvatarRenderPart* renderPart);
/* The id of the part's surface texture asset; 0 for another type; the host's thread. */
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBS_GetSurfaceTextureAssetID(const AvatarRenderPart* renderPart);

/* As the plain skinned part above; GetPBSMaterialState reads its material. */
/* The PBS V2 part's local transform; the host's thread. */
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBSV2_GetTransform(const AvatarRenderPart* renderPart);
/* The PBS V2 part's visibility mask; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarSkinnedMeshRenderPBSV2_GetVisibilityMask(const AvatarRenderPart* renderPart);
/* The PBS V2 part's joint transform, as the plain part's; the host's thread. */
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBSV2_GetJointTransform(const AvatarRenderPart* renderPart,
                                                                                uint32_t jointIndex);
/* The PBS V2 part's moved joints, as the plain part's; the host's thread. */
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBSV2_GetDirtyJoints(const AvatarRenderPart* renderPart);
/* Whether the part's material changed since it was last read; the host's thread. */
KYX_AVATAR_API bool kyxAvatarSkinnedMeshRenderPBSV2_MaterialStateChanged(const AvatarRenderPart* renderPart);
/* The PBS V2 part's material (the flag stays); zeroed for another type; the host's thread. */
KYX_AVATAR_API AvatarPBSMaterialData kyxAvatarSkinnedMeshRenderPBSV2_GetPBSMaterialState(
    const AvatarRenderPart* renderPart);

/* Pose packets: a recording of an avatar's inputs, written into a byte buffer that
 * another build reads, and played into any avatar. The host frees the packets it gets. */
/* Starts recording the avatar's inputs; nothing while it records already; the host's
 * thread. */
KYX_AVATAR_API void kyxAvatarPacket_BeginRecording(Avatar* avatar);
/* The recording as a packet the host frees; null when the avatar was not recording; the
 * host's thread. */
KYX_AVATAR_API AvatarPacket* kyxAvatarPacket_EndRecording(Avatar* avatar);
/* The bytes kyxAvatarPacket_Write needs; the host's thread. */
KYX_AVATAR_API uint32_t kyxAvatarPacket_GetSize(const AvatarPacket* packet);
/* The recording's length in seconds; the host's thread. */
KYX_AVATAR_API float kyxAvatarPacket_GetDurationSeconds(const AvatarPacket* packet);
/* Writes the packet's bytes; false, writing nothing, when the buffer is smaller than the
 * packet's size; the host's thread. */
KYX_AVATAR_API bool kyxAvatarPacket_Write(const AvatarPacket* packet, uint32_t targetSize, uint8_t* targetBuffer);
/* A packet the host frees, read from the bytes; null for a buffer that is not a whole
 * packet; the host's thread. */
KYX_AVATAR_API AvatarPacket* kyxAvatarPacket_Read(uint32_t bufferSize, const uint8_t* buffer);
/* Frees a packet; null is ignored; the host's thread. */
KYX_AVATAR_API void kyxAvatarPacket_Free(AvatarPacket* packet);

#ifdef __cplusplus
}
#endif

#endif
