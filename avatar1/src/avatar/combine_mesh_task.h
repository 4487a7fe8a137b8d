#pragma once

#include <cstdint>

#include "components/combined_mesh_build.h"
#include "tasks/task.h"

namespace kyxavatar {

// Builds an avatar's combined mesh on the worker from the part meshes and materials it
// was handed when queued.
class CombineMeshTask final : public Task {
 public:
  CombineMeshTask(const void* avatar, CombineInput input, std::unique_ptr<ITaskResultHandler> handler)
      : Task(std::move(handler)), avatar_(avatar), input_(std::move(input)) {}
  bool Update() override;

 private:
  const void* avatar_;  // for the log line only
  CombineInput input_;
};

// Applies the build while the avatar the token names lives; frees it otherwise.
class CombineMeshHandler final : public ITaskResultHandler {
 public:
  explicit CombineMeshHandler(std::uint64_t avatarToken) : avatarToken_(avatarToken) {}
  void OnTaskComplete(AvatarRefCount* result) override;

 private:
  std::uint64_t avatarToken_;
};

}  // namespace kyxavatar
