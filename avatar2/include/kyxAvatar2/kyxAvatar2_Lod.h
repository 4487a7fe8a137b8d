#ifndef KYXAVATAR2_LOD_H
#define KYXAVATAR2_LOD_H

/* Levels of detail: the host registers each avatar's weight per level, sets a total
 * weight, and asks for a level per avatar that keeps the chosen weights within it. */

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One avatar's weights; the runtime keeps its own copy. */
typedef struct kyxAvatar2LODRegistration {
  kyxAvatar2EntityId entityId;
  const int32_t* weights; /* weightCount values, level 0 (the heaviest) first */
  int32_t weightCount;
  int32_t weightThreshold; /* the lowest level the avatar may be given, 0 .. weightCount */
} kyxAvatar2LODRegistration;

/* One avatar's place in one distribution. */
typedef struct kyxAvatar2LODUpdate {
  kyxAvatar2EntityId entityId;
  uint8_t forceFirst; /* non-zero: ranks before every other record */
  uint8_t exclude;    /* non-zero: takes no part, keeps its last level */
  int32_t priority;   /* higher ranks first */
} kyxAvatar2LODUpdate;

/* The level chosen for the avatar of the update record at the same position; -1 when
 * that avatar is not registered (with no avatar registered at all, nothing is written:
 * see kyxAvatar2LOD_GenerateDistribution). */
typedef struct kyxAvatar2LODResult {
  kyxAvatar2EntityId entityId;
  int32_t level;
} kyxAvatar2LODResult;

/* Registers an avatar's weights (a copy); BadParameter without weights or with a
 * threshold outside 0 to weightCount. Any thread, but not overlapping the other LOD
 * calls; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_RegisterAvatar(const kyxAvatar2LODRegistration* record);
/* Success when the avatar is registered, else NotFound. Any thread, as Register; any thread after
 * start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_AvatarRegistered(kyxAvatar2EntityId entityId);
/* Forgets the avatar's weights. Any thread, as Register; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_UnregisterAvatar(kyxAvatar2EntityId entityId);
/* The total weight the chosen levels may use (above 0) and the exponent of the
 * distribution over avatars (above 0); the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_SetDistribution(int32_t maxWeightValue, float exponent);
/* Chooses a level for each of the avatarCount update records (lodUpdates and lodResults
 * hold avatarCount elements each), given distributionCount minimum counts per level, and
 * writes the weight the choice uses to *totalAssignedWeight. With no avatar registered,
 * or avatarCount 0, it writes a total of 0 and no result (lodResults keeps what it
 * held) and answers Success, warning "Providing %d lod update records, but zero avatars
 * registered with lod system" for a count above 0. When avatars are registered but no
 * record names one, every result is -1 and the answer InvalidEntity; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LOD_GenerateDistribution(const int32_t* minimumDistributionReq,
                                                                   int32_t distributionCount,
                                                                   const kyxAvatar2LODUpdate* lodUpdates,
                                                                   kyxAvatar2LODResult* lodResults,
                                                                   int32_t avatarCount,
                                                                   int32_t* totalAssignedWeight);

#ifdef __cplusplus
}
#endif

#endif
