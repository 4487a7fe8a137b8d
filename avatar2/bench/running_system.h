#pragma once

#include <cstdint>

#include "../tests/support/initialize_info.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "animation/service/update_component.h"
#include "entities/entity.h"

namespace bench_support {

// Starts the runtime for one benchmark, quiet and with the given task workers, and shuts
// it down after.
class RunningSystem {
 public:
  explicit RunningSystem(std::uint32_t normalWorkers = 0) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6, {0, 0, -1}, "bench");
    info.normalWorkerCount = normalWorkers;
    started_ = kyxAvatar2_Initialize(&info) == kyxAvatar2Result_Success;
  }
  ~RunningSystem() { kyxAvatar2_Shutdown(); }
  RunningSystem(const RunningSystem&) = delete;
  RunningSystem& operator=(const RunningSystem&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

// Starts the runtime with the default archive of the asset folder and an entity with the
// default animation packages, and runs frames until its default layers are made; shuts
// the runtime down after. update() is null when that did not happen.
class DefaultAvatar {
 public:
  explicit DefaultAvatar(const char* assetFolder) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(8, {0, 0, -1}, "bench");
    info.assetArchiveFolder = assetFolder;
    if (kyxAvatar2_Initialize(&info) != kyxAvatar2Result_Success) return;
    started_ = true;
    kyxAvatar2EntityCreateInfo create{};
    create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LegacyFaceBehaviors |
                      kyxAvatar2EntityFeature_DefaultAnimationPackages;
    kyxAvatar2Entity_Create(&create, &id_);
    for (int frame = 0; frame < 300 && !(update_ != nullptr && update_->getMoodLayer()); ++frame) {
      while (kyxAvatar2_RunTask() == kyxAvatar2Result_Success) {
      }
      kyxAvatar2_Update(1.0f / 90.0f);
      avatar::Entity* entity = avatar::Entity::find(id_);
      update_ = entity != nullptr ? entity->getComponent<animation::UpdateComponent>() : nullptr;
    }
    if (update_ != nullptr && !update_->getMoodLayer()) update_ = nullptr;
  }
  ~DefaultAvatar() {
    if (!started_) return;
    kyxAvatar2Entity_Destroy(id_);
    kyxAvatar2_Shutdown();
  }
  DefaultAvatar(const DefaultAvatar&) = delete;
  DefaultAvatar& operator=(const DefaultAvatar&) = delete;

  kyxAvatar2EntityId id() const { return id_; }
  animation::UpdateComponent* update() const { return update_; }

 private:
  bool started_ = false;
  kyxAvatar2EntityId id_ = 0;
  animation::UpdateComponent* update_ = nullptr;
};

}  // namespace bench_support
