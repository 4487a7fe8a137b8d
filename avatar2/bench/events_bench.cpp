// Sending an event to an entity through the host's export, to 1 and to 16 subscribers.
#include <benchmark/benchmark.h>

#include <string>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "running_system.h"

namespace {

bool handled(void*, kyxAvatar2EntityId, kyxAvatar2EventId) { return true; }

void BM_EntityEventSend(benchmark::State& state) {
  bench_support::RunningSystem system;
  if (!system.started()) return state.SkipWithError("start-up failed");
  kyxAvatar2EntityCreateInfo create{};
  create.features = kyxAvatar2EntityFeature_Events;
  kyxAvatar2EntityId entity = 0;
  if (kyxAvatar2Entity_Create(&create, &entity) != kyxAvatar2Result_Success)
    return state.SkipWithError("no entity");
  // Start-up announces its modules with this event, so it is registered.
  const std::string name = "OnModuleInitialized";
  const kyxAvatar2StringView view{name.data(), name.size()};
  kyxAvatar2EventId id = 0;
  kyxAvatar2Event_GetEventId(&view, &id);
  int owners[16];
  for (int i = 0; i < state.range(0); ++i)
    kyxAvatar2Entity_Experimental_SubscribeToEvent(entity, id, &handled, &owners[i]);
  for (auto _ : state) benchmark::DoNotOptimize(kyxAvatar2Entity_SendEvent(entity, id));
  kyxAvatar2Entity_Destroy(entity);
}
BENCHMARK(BM_EntityEventSend)->Arg(1)->Arg(16);

}  // namespace
