#ifndef KYXAVATAR2_IMPORTANCE_H
#define KYXAVATAR2_IMPORTANCE_H

/* Importance: each update the runtime makes active the entities ranked highest by
 * importance plus the seconds they have waited, within a count and a cost budget. */

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0 in either removes that limit; both start without a limit; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Importance_SetBudget(uint32_t maxCount, uint32_t maxCost);
/* Sets the entity's importance (any float; higher ranks first) and its cost against the budget.
 * InvalidEntity for an unknown entity, NotFound for an entity the ranking does not hold; the main
 * thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Importance_SetImportanceAndCost(kyxAvatar2EntityId entityId, float importance,
                                                                          int32_t cost);

#ifdef __cplusplus
}
#endif

#endif
