#ifndef KYXAVATAR2_USERAVATAR_H
#define KYXAVATAR2_USERAVATAR_H

/* Users' avatars as the web service describes them: loading one into an entity, and
   asking whether a user has an avatar and whether an entity's avatar has changed. Each
   needs the access token of its graph. The functions without a graph use graph 2. */

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Export.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Starts loading the user's avatar into the entity: Pending when it started. The load
   request (its id written when requestId is given, 0 when refused) moves through
   PendingSpecification and CdnLoad and reports how the load ends. userId is not 0; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadUserFromGraph(kyxAvatar2EntityId entity, uint64_t userId,
                                                                    kyxAvatar2Graph graph,
                                                                    kyxAvatar2EntityLoadSettings loadSettings,
                                                                    kyxAvatar2RequestId* requestId);
/* LoadUserFromGraph on graph 2; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadUser(kyxAvatar2EntityId entity, uint64_t userId,
                                                           kyxAvatar2EntityLoadSettings loadSettings,
                                                           kyxAvatar2RequestId* requestId);

/* Ask the web service; Success when the question is on its way. The answer comes
   through the start-up record's request callback with the id written to requestId
   (required), and kyxAvatar2_GetRequestBool reads it: whether the user has an avatar,
   and whether the avatar on the server differs from the one loaded into the entity; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GraphHasAvatar(uint64_t userId, kyxAvatar2Graph graph,
                                                           kyxAvatar2RequestId* requestId, uint64_t userData);
/* GraphHasAvatar on graph 2. BadParameter for userId 0 or a null requestId, MissingAccessToken
 * without the graph's token; the main thread, where the answer arrives too. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_HasAvatar(uint64_t userId, kyxAvatar2RequestId* requestId,
                                                      uint64_t userData);
/* Asks whether the avatar of the user loaded into the entity changed on the server. BadParameter
 * for a null requestId, InvalidEntity for an unknown entity or one without a loaded user,
 * MissingAccessToken without the graph's token; the main thread, where the answer arrives too. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_HasAvatarChanged(kyxAvatar2EntityId entity,
                                                             kyxAvatar2RequestId* requestId, uint64_t userData);

#ifdef __cplusplus
}
#endif

#endif
