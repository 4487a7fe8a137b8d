#pragma once

#include <memory>
#include <string>

#include "loading/load_callbacks.h"
#include "loading/loader_state.h"
#include "loading/parsers/parser_registry.h"
#include "core/tasks/task.h"

namespace loading {

// Parses fetched bytes on a worker with the parser the URI's name or the reported
// content type selects, and hands the collection (or nothing) to its completion on the
// main thread. Bytes read from the disk cache or saved to it (cachedIn set) that give
// no collection leave the cache before the completion runs, so that the next load
// fetches them again and junk takes no room.
class ParseTask final : public avatar::tasks::Task {
 public:
  ParseTask(std::string uri, Bytes bytes, std::shared_ptr<const parsers::ParserRegistry> parsers,
            LoadCallback completion, LoadInfo info, ParseHook hook,
            std::shared_ptr<loaders::AssetLoaderCacheBase> cachedIn = nullptr);

  std::int32_t process() override;
  void notify() override;

 private:
  std::string uri_;
  Bytes bytes_;
  std::shared_ptr<const parsers::ParserRegistry> parsers_;
  std::shared_ptr<asset::ItemCollection> collection_;
  LoadCallback completion_;
  LoadInfo info_;
  ParseHook hook_;
  std::shared_ptr<loaders::AssetLoaderCacheBase> cachedIn_;
};

// Delivers a result already known (a loaded collection, or a failure) on the main
// thread during a later update.
class DeferredCallbackTask final : public avatar::tasks::Task {
 public:
  DeferredCallbackTask(std::string uri, std::shared_ptr<asset::ItemCollection> collection, LoadCallback callback,
                       LoadInfo info, std::int32_t priority)
      : Task(priority, true),
        uri_(std::move(uri)),
        collection_(std::move(collection)),
        callback_(std::move(callback)),
        info_(std::move(info)) {}

  std::int32_t process() override { return avatar::tasks::kTaskComplete; }
  void notify() override {
    if (callback_) callback_(uri_, collection_, info_);
  }

 private:
  std::string uri_;
  std::shared_ptr<asset::ItemCollection> collection_;
  LoadCallback callback_;
  LoadInfo info_;
};

}  // namespace loading
