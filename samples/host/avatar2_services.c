/* Drives the budgeting services of libkyxavatar2: registers three avatars with the
   level-of-detail manager and shares a weight budget among them, lets the importance
   budget choose which entities are active for a few frames, and records a host metric
   in a performance report. */
#include <stdio.h>
#include <string.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Analytics.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Importance.h"
#include "kyxAvatar2/kyxAvatar2_Lod.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

/* Takes the looked-up exports through one pass of level-of-detail, importance and analytics calls
   and reduces the outcome to 0 or 1. The entity ids created at the start are shared by the later
   stages: they are registered for levels, given an importance, polled for activity and finally
   destroyed. Once initialization has succeeded, failed steps are added up instead of ending the
   run, so the entities are still destroyed and the runtime is still shut down. */
typedef kyxAvatar2Result (*kyxAvatar2LOD_RegisterAvatar_fn)(const kyxAvatar2LODRegistration*);
typedef kyxAvatar2Result (*kyxAvatar2LOD_SetDistribution_fn)(int32_t, float);
typedef kyxAvatar2Result (*kyxAvatar2LOD_GenerateDistribution_fn)(const int32_t*, int32_t, const kyxAvatar2LODUpdate*,
                                                                  kyxAvatar2LODResult*, int32_t, int32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Importance_SetBudget_fn)(uint32_t, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Importance_SetImportanceAndCost_fn)(kyxAvatar2EntityId, float, int32_t);
typedef kyxAvatar2Result (*kyxAvatar2PerformanceAnalytics_Enable_fn)(const char*, uint32_t, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2PerformanceAnalytics_RegisterMetric_fn)(const char*, uint32_t,
                                                                            kyxAvatar2MetricType,
                                                                            kyxAvatar2MetricAggregation, int32_t*);
typedef kyxAvatar2Result (*kyxAvatar2PerformanceAnalytics_UpdateMetric_fn)(int32_t, double);
typedef kyxAvatar2Result (*kyxAvatar2PerformanceAnalytics_Begin_fn)(void);
typedef kyxAvatar2Result (*kyxAvatar2PerformanceAnalytics_End_fn)(uint32_t, const char*, uint32_t);

/* Expects plain success and hands back the host's verdict as a number, so a call site can add it
   straight to its failure count. */
static int check(const char* step, kyxAvatar2Result result) {
  return avatar2_host_expect(step, result, kyxAvatar2Result_Success, NULL);
}

/* Returns early with 1 only up to and including initialization; after that point every path runs
   through to the shutdown call. */
int run_avatar2_services(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  int missing = 0;
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_GetActive);
  HOST_LOOKUP(kyxAvatar2LOD_RegisterAvatar);
  HOST_LOOKUP(kyxAvatar2LOD_SetDistribution);
  HOST_LOOKUP(kyxAvatar2LOD_GenerateDistribution);
  HOST_LOOKUP(kyxAvatar2Importance_SetBudget);
  HOST_LOOKUP(kyxAvatar2Importance_SetImportanceAndCost);
  HOST_LOOKUP(kyxAvatar2PerformanceAnalytics_Enable);
  HOST_LOOKUP(kyxAvatar2PerformanceAnalytics_RegisterMetric);
  HOST_LOOKUP(kyxAvatar2PerformanceAnalytics_UpdateMetric);
  HOST_LOOKUP(kyxAvatar2PerformanceAnalytics_Begin);
  HOST_LOOKUP(kyxAvatar2PerformanceAnalytics_End);
  if (missing) return 1;

  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) return 1;

  int failures = 0;
  kyxAvatar2EntityId ids[3] = {0, 0, 0};
  const kyxAvatar2EntityCreateInfo create_info = {0};
  /* Each id is written into its own slot, and the slot order matters later because index 0 gets
     the highest priority and the lowest importance. */
  for (int i = 0; i < 3; ++i) failures += check("kyxAvatar2Entity_Create", kyxAvatar2Entity_Create_(&create_info, &ids[i]));

  /* Levels of detail: weights 100, 50, 10 each; a budget of 200 by priority. */
  const int32_t weights[3] = {100, 50, 10};
  kyxAvatar2LODUpdate updates[3];
  memset(updates, 0, sizeof updates);
  for (int i = 0; i < 3; ++i) {
    /* All three avatars point at the same weight table, which has 3 entries; a level is an index
       into it, so level 0 costs 100 and level 2 costs 10. */
    const kyxAvatar2LODRegistration registration = {ids[i], weights, 3, 0};
    failures += check("kyxAvatar2LOD_RegisterAvatar", kyxAvatar2LOD_RegisterAvatar_(&registration));
    updates[i].entityId = ids[i];
    /* Priorities come out as 3, 2 and 1, so the first avatar is the preferred one when the budget
       cannot give everybody level 0 (that would cost 300). */
    updates[i].priority = 3 - i;
  }
  failures += check("kyxAvatar2LOD_SetDistribution", kyxAvatar2LOD_SetDistribution_(200, 3.0f));
  /* Level 2 is the last index of the weight table, the cheapest one. All three avatars at that
     level weigh 30, well inside the budget. */
  const int32_t minimum[1] = {2};
  kyxAvatar2LODResult results[3];
  int32_t total = 0;
  failures += check("kyxAvatar2LOD_GenerateDistribution",
                    kyxAvatar2LOD_GenerateDistribution_(minimum, 1, updates, results, 3, &total));
  for (int i = 0; i < 3; ++i) printf("  avatar %d: level %d\n", (int)results[i].entityId, (int)results[i].level);
  printf("  total weight %d\n", (int)total);
  /* The expected split spends the budget exactly: level 0 for the first avatar and level 1 for the
     other two is 100 + 50 + 50 = 200. Raising either of the others to level 0 would make it 250. */
  if (total != 200 || results[0].level != 0 || results[1].level != 1 || results[2].level != 1) ++failures;

  /* Importance: one entity per frame, the waiting ones climb. */
  failures += check("kyxAvatar2PerformanceAnalytics_Enable", kyxAvatar2PerformanceAnalytics_Enable_("sample", 6, 0));
  /* Filled in by the registration below and then used as the handle for the per-frame updates. */
  int32_t metric = 0;
  failures += check("kyxAvatar2PerformanceAnalytics_RegisterMetric",
                    kyxAvatar2PerformanceAnalytics_RegisterMetric_("active entities", 15,
                                                                   kyxAvatar2MetricType_Aggregated,
                                                                   kyxAvatar2MetricAggregation_RunningAverage,
                                                                   &metric));
  failures += check("kyxAvatar2PerformanceAnalytics_Begin", kyxAvatar2PerformanceAnalytics_Begin_());
  failures += check("kyxAvatar2Importance_SetBudget", kyxAvatar2Importance_SetBudget_(1, 0));
  /* Importances are 0.0, 0.5 and 1.0 in id order, all at cost 1, so the entities start out with
     distinct ranks. */
  for (int i = 0; i < 3; ++i)
    failures += check("kyxAvatar2Importance_SetImportanceAndCost",
                      kyxAvatar2Importance_SetImportanceAndCost_(ids[i], (float)i * 0.5f, 1));
  /* Activity is read after each update, because the update is what applies the budget set above. */
  for (int frame = 0; frame < 4; ++frame) {
    failures += kyxAvatar2_Update_(1.0f) != kyxAvatar2Result_Success;
    int active = 0;
    printf("  frame %d active:", frame);
    for (int i = 0; i < 3; ++i) {
      bool is_active = false;
      failures += kyxAvatar2Entity_GetActive_(ids[i], &is_active) != kyxAvatar2Result_Success;
      if (is_active) {
        ++active;
        printf(" %d", (int)ids[i]);
      }
    }
    printf("\n");
    /* With a budget of one, both an idle frame and a frame with two active entities count as a
       failure; which entity was chosen is printed but not checked. */
    failures += active != 1;
    kyxAvatar2PerformanceAnalytics_UpdateMetric_(metric, active);
  }
  failures += check("kyxAvatar2PerformanceAnalytics_End",
                    kyxAvatar2PerformanceAnalytics_End_(kyxAvatar2AnalyticsEnd_LogSummaries, "sample run", 10));

  /* The entities go before the runtime that owns their ids is shut down. */
  for (int i = 0; i < 3; ++i) failures += check("kyxAvatar2Entity_Destroy", kyxAvatar2Entity_Destroy_(ids[i]));
  failures += kyxAvatar2_Shutdown_() != kyxAvatar2Result_Success;
  /* Any number of failures collapses to 1 here. */
  return failures == 0 ? 0 : 1;
}
