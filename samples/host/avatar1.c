/* The first-generation avatar runtime: start it, let its log lines through, load a
 * built-in mesh and a built-in material by id, request two avatar specifications (one
 * from a JSON text, one from the web service, which without an endpoint set yields the
 * default specification), pop messages until all four arrive, print what they hold and
 * stop. Warnings and errors reach the host's log callback. */
#include <stdio.h>
#include <time.h>

#include "avatar1_host.h"
#include "host.h"
#include "kyxAvatar.h"

/* Ids the built-in archive's manifest gives the fallback body mesh and the base cone
 * material. */
static const uint64_t kBodyMesh = 9859958702157942610ull;
static const uint64_t kConeMaterial = 8562977343667106892ull;

/* Each type carries the name of the library function it describes plus _fn; run_avatar1 calls
   through the matching name with a trailing underscore. A signature here has to agree with the
   library's, since a call through a function pointer of the wrong type is undefined behaviour. */
typedef void (*kyxAvatar_Initialize_fn)(const char*);
typedef void (*kyxAvatar_Shutdown_fn)(void);
typedef AvatarMessage* (*kyxAvatarMessage_Pop_fn)(void);
typedef const AvatarAssetLoaded* (*kyxAvatarMessage_GetAssetLoaded_fn)(const AvatarMessage*);
typedef void (*kyxAvatarMessage_Free_fn)(AvatarMessage*);
typedef void (*kyxAvatarAsset_BeginLoading_fn)(uint64_t);
typedef const AvatarMeshData* (*kyxAvatarAsset_GetMeshData_fn)(const AvatarAsset*);
typedef uint32_t (*kyxAvatarAsset_GetSubmeshCount_fn)(const AvatarAsset*);
typedef const AvatarMaterialData* (*kyxAvatarAsset_GetMaterialData_fn)(const AvatarAsset*);
typedef AvatarSpecificationRequest* (*kyxAvatarSpecificationRequest_Create_fn)(uint64_t);
typedef void (*kyxAvatarSpecificationRequest_Destroy_fn)(AvatarSpecificationRequest*);
typedef void (*kyxAvatarSpecificationRequest_SetSpecificationJson_fn)(AvatarSpecificationRequest*, const char*);
typedef void (*kyxAvatar_RequestAvatarSpecificationFromSpecRequest_fn)(const AvatarSpecificationRequest*);
typedef void (*kyxAvatar_RequestAvatarSpecification_fn)(uint64_t);
typedef const AvatarSpecificationMessageRecord* (*kyxAvatarMessage_GetAvatarSpecification_fn)(const AvatarMessage*);
typedef uint32_t (*kyxAvatarSpecification_GetLevelOfDetail_fn)(const AvatarSpecification*);
typedef uint32_t (*kyxAvatarSpecification_GetLookAndFeelVersion_fn)(const AvatarSpecification*);
typedef bool (*kyxAvatarSpecification_GetUserHasSpecification_fn)(const AvatarSpecification*);

/* A specification reply as the host may hold one: the user's own hair. */
static const char kSpecificationJson[] =
    "{\"avatar_v2\":{\"hair\":{\"mesh\":{\"id\":\"12\",\"zstd_level_of_detail_five_file_id\":\"13\","
    "\"zstd_level_of_detail_five_file_uri\":\"https://files.invalid/13.mesh\"}}}}";
/* Differs from the 0 that the JSON request is created with. */
static const uint64_t kWebUser = 1234;

/* Returns 0 only when four replies were counted and no counted asset came back without mesh or
   material data. Whether a specification is the user's own or the default is printed but does not
   change the result. */
int run_avatar1(void* library_handle) {
  HOST_LOOKUP(kyxAvatar_Initialize);
  HOST_LOOKUP(kyxAvatar_Shutdown);
  HOST_LOOKUP(kyxAvatar_SetLoggingLevel);
  HOST_LOOKUP(kyxAvatar_RegisterLoggingCallback);
  HOST_LOOKUP(kyxAvatarMessage_Pop);
  HOST_LOOKUP(kyxAvatarMessage_GetAssetLoaded);
  HOST_LOOKUP(kyxAvatarMessage_Free);
  HOST_LOOKUP(kyxAvatarAsset_BeginLoading);
  HOST_LOOKUP(kyxAvatarAsset_GetMeshData);
  HOST_LOOKUP(kyxAvatarAsset_GetSubmeshCount);
  HOST_LOOKUP(kyxAvatarAsset_GetMaterialData);
  HOST_LOOKUP(kyxAvatarSpecificationRequest_Create);
  HOST_LOOKUP(kyxAvatarSpecificationRequest_Destroy);
  HOST_LOOKUP(kyxAvatarSpecificationRequest_SetSpecificationJson);
  HOST_LOOKUP(kyxAvatar_RequestAvatarSpecificationFromSpecRequest);
  HOST_LOOKUP(kyxAvatar_RequestAvatarSpecification);
  HOST_LOOKUP(kyxAvatarMessage_GetAvatarSpecification);
  HOST_LOOKUP(kyxAvatarSpecification_GetLevelOfDetail);
  HOST_LOOKUP(kyxAvatarSpecification_GetLookAndFeelVersion);
  HOST_LOOKUP(kyxAvatarSpecification_GetUserHasSpecification);
  /* Both checks come before the first call into the runtime, so these early returns have nothing
     to shut down. */
  if (!kyxAvatarSpecificationRequest_Create_ || !kyxAvatarSpecificationRequest_Destroy_ ||
      !kyxAvatarSpecificationRequest_SetSpecificationJson_ || !kyxAvatar_RequestAvatarSpecificationFromSpecRequest_ ||
      !kyxAvatar_RequestAvatarSpecification_ || !kyxAvatarMessage_GetAvatarSpecification_ ||
      !kyxAvatarSpecification_GetLevelOfDetail_ || !kyxAvatarSpecification_GetLookAndFeelVersion_ ||
      !kyxAvatarSpecification_GetUserHasSpecification_) {
    return 1;
  }
  if (!kyxAvatar_Initialize_ || !kyxAvatar_Shutdown_ || !kyxAvatar_SetLoggingLevel_ ||
      !kyxAvatar_RegisterLoggingCallback_ || !kyxAvatarMessage_Pop_ || !kyxAvatarMessage_GetAssetLoaded_ ||
      !kyxAvatarMessage_Free_ || !kyxAvatarAsset_BeginLoading_ || !kyxAvatarAsset_GetMeshData_ ||
      !kyxAvatarAsset_GetSubmeshCount_ || !kyxAvatarAsset_GetMaterialData_) {
    return 1;
  }

  kyxAvatar_Initialize_("sample-host");
  /* Level and callback are set before anything is requested, so warnings raised while loading
     already have somewhere to go. */
  kyxAvatar_SetLoggingLevel_(kAvatar1HostLogWarn);
  kyxAvatar_RegisterLoggingCallback_(avatar1_host_print_log);
  /* Loading returns no value here; the outcome is picked up in the loop below as a message
     carrying the same id. */
  kyxAvatarAsset_BeginLoading_(kBodyMesh);
  kyxAvatarAsset_BeginLoading_(kConeMaterial);
  AvatarSpecificationRequest* request = kyxAvatarSpecificationRequest_Create_(0);
  kyxAvatarSpecificationRequest_SetSpecificationJson_(request, kSpecificationJson);
  kyxAvatar_RequestAvatarSpecificationFromSpecRequest_(request);
  /* The request object is only needed to submit the JSON; the answer is read from a message, so
     the object is released here on the only path through. */
  kyxAvatarSpecificationRequest_Destroy_(request);
  kyxAvatar_RequestAvatarSpecification_(kWebUser);

  int failed = 0, arrived = 0;
  /* time() counts whole seconds, so the wait can be almost a second shorter than 20: started at
     100.9 it reads 100, and the loop stops when the clock reaches 120, 19.1 s later. */
  const time_t deadline = time(NULL) + 20;
  /* Replies are counted in whatever order they come. An asset that failed to load counts too, so a
     failure is reported at once instead of running into the deadline. */
  while (arrived < 4 && time(NULL) < deadline) {
    AvatarMessage* message = kyxAvatarMessage_Pop_();
    /* Nothing is queued yet: sleep 1 ms (1,000,000 ns) rather than spin, and skip the rest of the
       body, which needs a message. */
    if (!message) {
      struct timespec pause = {0, 1000000};
      nanosleep(&pause, NULL);
      continue;
    }
    const AvatarSpecificationMessageRecord* specification = kyxAvatarMessage_GetAvatarSpecification_(message);
    if (specification) {
      ++arrived;
      printf("  specification of user %llu: level of detail %u, look-and-feel version %u, %s\n",
             (unsigned long long)specification->userID,
             kyxAvatarSpecification_GetLevelOfDetail_(specification->avatarSpec),
             kyxAvatarSpecification_GetLookAndFeelVersion_(specification->avatarSpec),
             kyxAvatarSpecification_GetUserHasSpecification_(specification->avatarSpec) ? "the user's own"
                                                                                          : "the default");
    }
    const AvatarAssetLoaded* loaded = kyxAvatarMessage_GetAssetLoaded_(message);
    /* Messages about other assets are not counted; they fall through to the free below. */
    if (loaded && (loaded->assetID == kBodyMesh || loaded->assetID == kConeMaterial)) {
      ++arrived;
      /* The getters double as a type test: a null result means the asset is not of that kind.
         Without an asset neither is called and both pointers stay null, which leads to the last
         branch. */
      const AvatarMeshData* mesh = loaded->asset ? kyxAvatarAsset_GetMeshData_(loaded->asset) : NULL;
      const AvatarMaterialData* material = loaded->asset ? kyxAvatarAsset_GetMaterialData_(loaded->asset) : NULL;
      if (mesh) {
        printf("  mesh %llu: %u vertices, %u joints, %u submeshes\n", (unsigned long long)loaded->assetID,
               mesh->vertexCount, mesh->bindPose.jointCount, kyxAvatarAsset_GetSubmeshCount_(loaded->asset));
      } else if (material) {
        printf("  material %llu: %u layers\n", (unsigned long long)loaded->assetID, material->layerCount);
      } else {
        printf("  asset %llu did not load\n", (unsigned long long)loaded->assetID);
        /* The loop goes on after this, so the remaining replies are still printed. */
        failed = 1;
      }
    }
    /* Freed last because the specification and asset records read above were obtained from this
       message. */
    kyxAvatarMessage_Free_(message);
  }
  /* Reached with fewer than four only through the deadline. The number is the sum of both kinds,
     so 3 does not tell whether an asset or a specification is absent; the lines printed before do. */
  if (arrived < 4) {
    printf("  only %d of 2 assets and 2 specifications arrived\n", arrived);
    failed = 1;
  }
  /* No return lies between the start of the runtime and this point, so it is also stopped after a
     failure or timeout. */
  kyxAvatar_Shutdown_();
  return failed;
}
