#ifndef KYXAVATAR2_ENTITYLOADING_H
#define KYXAVATAR2_ENTITYLOADING_H

/* Loading assets into entities and taking them out again. */

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Export.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What of an asset a load uses, and how its transfers behave. 88 bytes; the offsets are
   part of the interface. */
typedef struct kyxAvatar2EntityLoadSettings {
  uint32_t lodFlags;              /* level-of-detail filter bits; non-zero */
  uint32_t manifestationFlags;    /* non-zero */
  uint32_t viewFlags;             /* non-zero */
  uint32_t subMeshInclusionFlags; /* ANDed into each mesh's own inclusion bits */
  kyxAvatar2EntityQuality quality; /* below 3 */
  uint32_t reserved[8];           /* carried unchanged with the load */
  uint32_t specificationTimeoutMs;
  uint32_t specificationLowSpeedTimeSeconds;
  uint32_t specificationLowSpeedLimitBytesPerSecond;
  uint32_t assetTimeoutMs;
  uint32_t assetLowSpeedTimeSeconds;
  uint32_t assetLowSpeedLimitBytesPerSecond;
  uint32_t maxTextureMemoryBytes; /* at least 81920 unless quality is 2 */
  uint32_t numLodsWithMorphs;     /* at most 5 */
  uint32_t padding;
} kyxAvatar2EntityLoadSettings;

/* The settings a load takes when given none. The low-speed pairs are a rule over each
   attempt of a download, all its redirects included: an attempt that receives fewer
   body bytes than the limit times the time within a window of that time (checked every
   half window, counted only while a transfer runs and is not paused) fails and is
   retried; the defaults ask 60 bytes a second over 30 s; any thread at any time, also
   before start-up. */
KYXAVATAR2_API kyxAvatar2EntityLoadSettings kyxAvatar2Entity_DefaultLoadSettings(void);
/* The defaults cut to the least a load may use: level-of-detail filter 0x14, quality 2, no texture
 * budget, morphs on one level of detail; any thread at any time, also before start-up. */
KYXAVATAR2_API kyxAvatar2EntityLoadSettings kyxAvatar2Entity_MinimumLoadSettings(void);

/* Starts loading uri into the entity and writes the load request's id (0 when the
   arguments are refused; requestId may be null). The request reports how the load
   ends (kyxAvatar2Asset_GetLoadRequestInfo). The URIs served:
     "file://" and a path as it stands (absolute: "file:///home/me/avatar.glb");
     "client://" and a name the start-up record's file callbacks open
       ("client://avatars/me.glb");
     "zip://" and an entry of the asset archive beside the library or of one added with
       kyxAvatar2_AddZipSourceFile ("zip://models/default_model.glb");
     "builtin://" and an entry of the archive built into the library
       ("builtin://models/Cube.glb");
     "http://" and "https://", fetched with GET requests
       ("https://example.com/avatar.glb"). The runtime follows redirects itself, at most
       30 an attempt, each to the host it names: an https load only to https targets, a
       redirect's body never read, the access token and a URI's user name and password
       only to the first URI's scheme, name and port. A body past 1 GiB, or header lines
       and trailers past 1 MiB, fail the load without a retry. Downloads share their
       slots and body bytes fairly among hosts (the README's limits).
   Two entities loading one URI share its download: when the first is destroyed while
   it loads, the second's load fails too (HttpLoadFailed, response code 0).
   Unsupported or NotFound when no loader serves the URI; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadUri(kyxAvatar2EntityId entity, const char* uri,
                                                          const kyxAvatar2EntityLoadSettings* loadSettings,
                                                          kyxAvatar2RequestId* requestId);
/* Parses the bytes during the call, under name; the request reports the outcome; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadMemory(kyxAvatar2EntityId entity, const uint8_t* data,
                                                             uint32_t dataSize, const char* name,
                                                             const kyxAvatar2EntityLoadSettings* loadSettings,
                                                             kyxAvatar2RequestId* requestId);
/* Take a model out of the entity again: the shared default model, the model loaded
   from uri or under name (for behaviour assets: the behaviour system's copy), or the
   user's avatar. NotFound when the entity holds no such model; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadDefaultModel(kyxAvatar2EntityId entity);
/* Takes out the model loaded from uri (or the behaviour system's copy of a behaviour asset loaded
 * from it). InvalidEntity for an unknown entity, BadParameter for a null or empty uri, NotFound
 * when the entity holds no such model; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadUri(kyxAvatar2EntityId entity, const char* uri);
/* Takes out the model loaded under name, as UnloadUri does for a URI. InvalidEntity for an unknown
 * entity, BadParameter for a null or empty name, NotFound when the entity holds no such model; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadMemory(kyxAvatar2EntityId entity, const char* name);
/* Takes out the user's avatar loaded with kyxAvatar2Entity_LoadUser. InvalidEntity for an unknown
 * entity, NotFound when the entity holds none; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadUser(kyxAvatar2EntityId entity);

/* Loads a glTF model the host parsed itself (a gltf::Model, read during the call only); the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Entity_LoadMemoryGLTFModel(
    kyxAvatar2EntityId entity, uint64_t gltfModel, const char* name, kyxAvatar2EntityLoadSettings loadSettings,
    kyxAvatar2RequestId* requestId);

#ifdef __cplusplus
}
#endif

#endif
