#pragma once

#include <cstdint>
#include <string>

#include "tasks/task.h"

namespace kyxavatar {

class AvatarAsset;

// Reads a built-in archive entry and parses it by its extension (".mesh", ".pose",
// ".tex", ".json", in any case); null when the path has no extension, another one, or
// names nothing the archive can supply.
AvatarAsset* LoadBuiltinAssetByPath(const std::string& path, std::int32_t levelOfDetail);

// Loads one built-in asset by its path, at level of detail 5.
class LoadAssetByPathTask final : public Task {
 public:
  LoadAssetByPathTask(std::string path, std::unique_ptr<ITaskResultHandler> handler)
      : Task(std::move(handler)), path_(std::move(path)) {}

  bool Update() override;

 private:
  std::string path_;
};

}  // namespace kyxavatar
