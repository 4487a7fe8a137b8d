// The per-frame cost of idle entities: the entity section alone and the whole frame
// update, each with 16 and 64 entities that hold no models.
#include <benchmark/benchmark.h>

#include <vector>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "running_system.h"
#include "entities/entity.h"

namespace {

// A started runtime with count idle entities, shut down after the benchmark.
class IdleEntities {
 public:
  explicit IdleEntities(int count) : started_(system_.started()) {
    kyxAvatar2EntityCreateInfo create{};
    create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                      kyxAvatar2EntityFeature_Events;
    for (int i = 0; started_ && i < count; ++i) {
      kyxAvatar2EntityId id = 0;
      started_ = kyxAvatar2Entity_Create(&create, &id) == kyxAvatar2Result_Success;
    }
  }
  bool started() const { return started_; }

 private:
  bench_support::RunningSystem system_;
  bool started_;
};

void BM_EntityUpdateAll(benchmark::State& state) {
  IdleEntities entities(static_cast<int>(state.range(0)));
  if (!entities.started()) return state.SkipWithError("start-up failed");
  for (auto _ : state) benchmark::DoNotOptimize(avatar::Entity::updateAll(1.0f / 60.0f));
}
BENCHMARK(BM_EntityUpdateAll)->Arg(16)->Arg(64);

void BM_FrameUpdateWithIdleEntities(benchmark::State& state) {
  IdleEntities entities(static_cast<int>(state.range(0)));
  if (!entities.started()) return state.SkipWithError("start-up failed");
  for (auto _ : state) benchmark::DoNotOptimize(kyxAvatar2_Update(1.0f / 60.0f));
}
BENCHMARK(BM_FrameUpdateWithIdleEntities)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
