// The default avatar's load end to end: from kyxAvatar2Entity_LoadUri to the collection
// on the entity, with fetch and parse on task workers, against unzipping and parsing the
// same GLB on the calling thread. The difference is what the loader core, its tasks and
// the frames in between cost. The runtime keeps the archive's default model for the
// whole process, so the timed load reads the same GLB from its own file. The counter
// resident_bytes is what the runtime's heap holds for the loaded model, measured on a
// first, untimed load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/support/initialize_info.h"
#include "assets/gltf/gltf_item_collection.h"
#include "core/avatar_id_provider.h"
#include "core/memory/allocator.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "loading/asset_manager.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "loading/load_info.h"
#include "loading/loaders/asset_loader_zip.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "built_paths.h"

namespace {

const std::string kModelUri = std::string("file://") + testkit::builtPath(KYX_DEFAULT_MODEL_FILE);
constexpr const char* kArchivedModelUri = "zip://models/default_model.glb";
const char* const kArchivePath = testkit::builtPath(KYX_ASSET_FOLDER "/KyxAvatar2Assets.zip");

bool entityHoldsModel(kyxAvatar2EntityId id) {
  const auto* models = avatar::Entity::find(id)->getComponent<entities::ModelComponent>();
  return models != nullptr && models->modelCount() > 0;
}

// The host marks a glTF model ready to render once it has read it.
void markLoadedModelsReady() {
  auto& assets = avatarSystem::getContext()->getFacet<loading::IAssetManager>();
  std::shared_ptr<asset::ItemCollection> collection;
  if (assets.findCollection(kModelUri.c_str(), kyxAvatar2Entity_DefaultLoadSettings(), collection))
    (void)assets.resourceReadyToRender(static_cast<std::int32_t>(collection->assetId()));
}

void BM_LoadUriToEntity(benchmark::State& state) {
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(0, {0, 0, -1}, "bench");
  info.normalWorkerCount = 2;
  info.assetArchiveFolder = testkit::builtPath(KYX_ASSET_FOLDER);
  if (avatarSystem::initialize(info) != kyxAvatar2Result_Success) {
    state.SkipWithError("start-up failed");
    return;
  }
  const kyxAvatar2EntityCreateInfo create{};
  kyxAvatar2EntityId entity = 0;
  kyxAvatar2Entity_Create(&create, &entity);
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings();
  const auto load = [&] {
    kyxAvatar2Entity_LoadUri(entity, kModelUri.c_str(), &settings, nullptr);
    while (!entityHoldsModel(entity)) {
      kyxAvatar2_Update(0.0f);
      markLoadedModelsReady();
    }
  };
  const auto unload = [&] {
    kyxAvatar2Entity_UnloadUri(entity, kModelUri.c_str());
    kyxAvatar2_Update(0.0f);  // the asset manager drops the collection: the next load fetches again
  };
  // An untimed first load: what the runtime's heap holds for the loaded model.
  mem::MemoryStats before, loaded;
  mem::queryStats(before);
  load();
  mem::queryStats(loaded);
  unload();
  for (auto _ : state) {
    load();
    state.PauseTiming();
    unload();
    state.ResumeTiming();
  }
  state.counters["resident_bytes"] = static_cast<double>(loaded.currentBytes) - static_cast<double>(before.currentBytes);
  kyxAvatar2Entity_Destroy(entity);
  avatarSystem::shutdown();
}
BENCHMARK(BM_LoadUriToEntity)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UnzipAndParse(benchmark::State& state) {
  avatar::id::AvatarIdProvider ids;
  const loading::LoadInfo load;
  auto zip = loading::loaders::openZipSource(kArchivePath, "", true, nullptr);
  if (!zip) {
    state.SkipWithError("no default archive");
    return;
  }
  for (auto _ : state) {
    const loading::loaders::LoadResult glb = zip->load(kArchivedModelUri, {});
    auto collection = asset::loadGltfItemCollection(kArchivedModelUri, glb.data.data(), glb.data.size(), false,
                                                    {1, 1, 1}, &ids, load);
    benchmark::DoNotOptimize(collection);
  }
}
BENCHMARK(BM_UnzipAndParse)->Unit(benchmark::kMicrosecond);

}  // namespace
