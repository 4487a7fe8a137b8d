#ifndef KYX_AVATAR_H
#define KYX_AVATAR_H

/* The first-generation avatar runtime. Call every entry point from one thread of the
 * host. Slow work runs on the runtime's own worker thread; its results come back as
 * messages that the host pops once per frame. The runtime answers no error codes: a
 * failed load is an asset-loaded message with a null asset, and details go to the log
 * (levels 2 information, 5 warning, 6 error; nothing is logged until the host lowers
 * the threshold below its initial 8). Handles are not validated. */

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

/* Starts the runtime with the host's application id. A second call while running warns,
 * takes the new id and keeps the running worker. The logging callback is cleared. */
KYX_AVATAR_API void kyxAvatar_Initialize(const char* appId);
/* Stops the worker; messages still queued are freed without reaching the host. */
KYX_AVATAR_API void kyxAvatar_Shutdown(void);
/* Lines logged from now on are delivered to the callback at the next message pop; with
 * no callback they go to standard output at once. */
KYX_AVATAR_API void kyxAvatar_RegisterLoggingCallback(kyxAvatarLoggingCallback callback);
/* Lines whose level is below the threshold are dropped. */
KYX_AVATAR_API void kyxAvatar_SetLoggingLevel(int32_t level);
KYX_AVATAR_API void kyxAvatar_SetInternalSDKVersion(int32_t version);
/* Asks the web service for ASTC textures with mip levels. */
KYX_AVATAR_API void kyxAvatar_SetInternalForceASTCTextures(bool force);

/* Messages. */

/* Runs the completions of finished work, delivers queued log lines and answers the next
 * message, or null. The caller frees the message. */
KYX_AVATAR_API AvatarMessage* kyxAvatarMessage_Pop(void);
KYX_AVATAR_API uint32_t kyxAvatarMessage_GetType(const AvatarMessage* message);
/* Null when the message is of another type. */
KYX_AVATAR_API const AvatarAssetLoaded* kyxAvatarMessage_GetAssetLoaded(const AvatarMessage* message);
KYX_AVATAR_API const AvatarSpecificationMessageRecord* kyxAvatarMessage_GetAvatarSpecification(
    const AvatarMessage* message);
/* Null is ignored. */
KYX_AVATAR_API void kyxAvatarMessage_Free(AvatarMessage* message);

/* Assets. Getters asked about an asset of another kind answer null or 0. */

/* Loads at level of detail 5. */
KYX_AVATAR_API void kyxAvatarAsset_BeginLoading(uint64_t assetID);
KYX_AVATAR_API void kyxAvatarAsset_BeginLoadingLOD(uint64_t assetID, int32_t levelOfDetail);
/* AvatarAssetType_Invalid for a null handle. */
KYX_AVATAR_API AvatarAssetType kyxAvatarAsset_GetType(const AvatarAsset* asset);
KYX_AVATAR_API const AvatarMeshData* kyxAvatarAsset_GetMeshData(const AvatarAsset* asset);
KYX_AVATAR_API const AvatarCombinedMeshData* kyxAvatarAsset_GetCombinedMeshData(const AvatarAsset* asset);
/* The ids of the meshes a combined mesh was made of; count is set in every case. */
KYX_AVATAR_API const uint64_t* kyxAvatarAsset_GetCombinedMeshIDs(const AvatarAsset* asset, uint32_t* count);
KYX_AVATAR_API Avatar* kyxAvatarAsset_GetAvatar(const AvatarAsset* asset);
KYX_AVATAR_API const AvatarTextureData* kyxAvatarAsset_GetTextureData(const AvatarAsset* asset);
KYX_AVATAR_API const AvatarMaterialData* kyxAvatarAsset_GetMaterialData(const AvatarAsset* asset);
KYX_AVATAR_API const AvatarPBSMaterialData* kyxAvatarAsset_GetPBSMaterialData(const AvatarAsset* asset);
KYX_AVATAR_API uint32_t kyxAvatarAsset_GetMeshBlendShapeCount(const AvatarAsset* asset);
KYX_AVATAR_API const char* kyxAvatarAsset_GetMeshBlendShapeName(const AvatarAsset* asset, uint32_t index);
/* Vertex count times blend shape count entries, blend shape after blend shape. */
KYX_AVATAR_API const AvatarBlendShapeVertex* kyxAvatarAsset_GetMeshBlendShapeVertices(const AvatarAsset* asset);
KYX_AVATAR_API uint32_t kyxAvatarAsset_GetSubmeshCount(const AvatarAsset* asset);
/* The position in the index list at which the submesh ends. */
KYX_AVATAR_API uint32_t kyxAvatarAsset_GetSubmeshLastIndex(const AvatarAsset* asset, uint32_t index);
/* 5 for every asset but a mesh. */
KYX_AVATAR_API int32_t kyxAvatarAsset_GetMeshLevelOfDetail(const AvatarAsset* asset);
/* Tells the runtime where the file of an asset lies, so that a later load fetches it
 * without asking the web service. */
KYX_AVATAR_API void kyxAvatarAsset_PopulateAssetData(uint64_t assetID, uint64_t fileID, int32_t levelOfDetail,
                                                     const char* location);

/* Avatar specifications. A request arrives as an avatar-specification message; a
 * failed request yields the default specification, never an error. */

/* A request for the user's specification, with level of detail 5, look-and-feel
 * version 0, no fallback version (-1), the 3DoF arm model and controllers, not
 * expressive, meshes not combined. The host owns it. */
KYX_AVATAR_API AvatarSpecificationRequest* kyxAvatarSpecificationRequest_Create(uint64_t userID);
/* Null is ignored. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_Destroy(AvatarSpecificationRequest* request);
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetCombineMeshes(AvatarSpecificationRequest* request,
                                                                   bool combineMeshes);
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetLevelOfDetail(AvatarSpecificationRequest* request,
                                                                   uint32_t levelOfDetail);
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetLookAndFeelVersion(AvatarSpecificationRequest* request,
                                                                        int32_t version);
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetFallbackLookAndFeelVersion(AvatarSpecificationRequest* request,
                                                                                int32_t version);
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetUse3DofArmModel(AvatarSpecificationRequest* request,
                                                                     bool use3DofArmModel);
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetExpressiveFlag(AvatarSpecificationRequest* request,
                                                                    bool expressive);
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetControllersFlag(AvatarSpecificationRequest* request,
                                                                     bool controllers);
/* A specification reply the host holds already: the request then asks nobody. The
 * text is copied. */
KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetSpecificationJson(AvatarSpecificationRequest* request,
                                                                       const char* json);

/* Requests the user's specification with the initial request values. */
KYX_AVATAR_API void kyxAvatar_RequestAvatarSpecification(uint64_t userID);
/* The same with the host's request, which is copied: the host may destroy it at once. */
KYX_AVATAR_API void kyxAvatar_RequestAvatarSpecificationFromSpecRequest(const AvatarSpecificationRequest* request);

KYX_AVATAR_API uint32_t kyxAvatarSpecification_GetLevelOfDetail(const AvatarSpecification* specification);
KYX_AVATAR_API uint32_t kyxAvatarSpecification_GetLookAndFeelVersion(const AvatarSpecification* specification);
KYX_AVATAR_API bool kyxAvatarSpecification_GetUserHasSpecification(const AvatarSpecification* specification);
/* The web query the request makes. With a null buffer, stores the URL's length plus one
 * in size; otherwise copies the URL and its zero into the buffer when size allows, or
 * writes an empty text when it does not (nothing when size is 0). */
KYX_AVATAR_API void kyxAvatarSpecification_GetAvatarSpecificationUri(const AvatarSpecificationRequest* request,
                                                                     char* buffer, uint64_t* size);

#ifdef __cplusplus
}
#endif

#endif
