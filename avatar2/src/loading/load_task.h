#pragma once

#include <cstdint>
#include <string>

#include "loading/load_callbacks.h"
#include "loading/loader_state.h"
#include "core/tasks/task.h"

namespace asset::specification {
class IManifest;
}

namespace loading {

// Fetches one URI on a worker, asking the loaders of its copy of the list in turn
// from the one it picked, and hands the bytes (or nothing) to its raw callback on the
// main thread. Loads below manifest priority wait until the manifest is ready.
class LoadTask final : public avatar::tasks::Task {
 public:
  // Counts the load as outstanding, sends "OnLoadStarted" and picks the first loader
  // that can load the URI (and starts it).
  LoadTask(LoaderState& state, std::string name, std::string uri, LoaderList loaders, RawLoadCallback callback,
           std::int32_t priority, LoadInfo info, const asset::specification::IManifest* manifest);

  std::int32_t process() override;
  void notify() override;

 private:
  loaders::LoadOptions options() const;
  bool pastTheList() const { return loaderIndex_ >= loaders_.size(); }

  std::string name_;
  std::string uri_;
  LoaderList loaders_;
  std::size_t loaderIndex_ = 0;
  Bytes bytes_;
  RawLoadCallback callback_;
  LoadInfo info_;
  std::int64_t responseCode_ = 0;
  const asset::specification::IManifest* manifest_;
};

}  // namespace loading
