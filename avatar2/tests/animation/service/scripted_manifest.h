#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/item_collection.h"
#include "loading/specification/manifest.h"

namespace animation_test {

// A manifest the test reads and completes by hand: requests are recorded, names the
// test lists as known load, others fail at once, as the real manifest does.
class ScriptedManifest final : public asset::specification::IManifest {
 public:
  struct Request {
    std::string name;
    std::int32_t entityId = 0;
    bool quiet = false;
    // Requests for an entity deliver to it; they carry no completion of their own.
    bool forEntity = false;
    loading::LoadCallback callback;
  };

  std::set<std::string> known;
  std::vector<Request> requests;

  // Reads the manifest: the queued name callbacks run with these names.
  void read(std::vector<std::string> names) {
    ready_ = true;
    names_ = std::move(names);
    auto waiting = std::move(nameCallbacks_);
    for (auto& callback : waiting) callback(names_);
  }
  // Runs the completions of every request for the name, with the collection.
  void complete(const std::string& name, const std::shared_ptr<asset::ItemCollection>& collection) {
    for (const Request& request : std::vector<Request>(requests))
      if (request.name == name && request.callback) request.callback("file://" + name, collection, {});
  }
  std::vector<std::string> namesFor(std::int32_t entityId) const {
    std::vector<std::string> names;
    for (const Request& request : requests)
      if (request.forEntity && request.entityId == entityId) names.push_back(request.name);
    return names;
  }

  std::int32_t pendingCount() const override { return 0; }
  bool isReady() const override { return ready_; }
  bool loadManifest(std::string_view) override { return false; }
  const asset::specification::AssetEntries& assetEntries(std::string_view) const override { return entries_; }
  bool loadByName(std::string_view name, loading::LoadCallback callback, const loading::LoadInfo& info,
                  bool quiet) override {
    requests.push_back({std::string(name), info.entityId, quiet, false, callback});
    if (!ready_ || known.contains(std::string(name))) return true;
    if (callback) callback(name, nullptr, info);
    return false;
  }
  bool loadByNameForEntity(std::string_view name, const loading::LoadInfo& info) override {
    requests.push_back({std::string(name), info.entityId, false, true, {}});
    return !ready_ || known.contains(std::string(name));
  }
  void withAssetNames(asset::specification::AssetNamesCallback callback) override {
    if (ready_) {
      callback(names_);
    } else {
      nameCallbacks_.push_back(std::move(callback));
    }
  }
  std::string assetValue(std::string_view, std::string_view) const override { return {}; }
  std::string assetUri(std::string_view) const override { return {}; }
  std::string assetZipUri(std::string_view) const override { return {}; }

 private:
  bool ready_ = false;
  std::vector<std::string> names_;
  std::vector<asset::specification::AssetNamesCallback> nameCallbacks_;
  asset::specification::AssetEntries entries_;
};

}  // namespace animation_test
