#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string_view>
#include <vector>

#include "loading/asset_manager.h"

namespace test_support {

// An asset manager that holds nothing but its listeners.
struct NoAssetManager final : ::loading::IAssetManager {
  ::loading::ManagerResult releaseResource(std::int32_t) override { return std::unexpected(0); }
  ::loading::ManagerResult resourceReadyToRender(std::int32_t) override { return std::unexpected(0); }
  void onAssetLoaded(std::string_view, std::shared_ptr<::asset::ItemCollection>,
                     const kyxAvatar2EntityLoadSettings&) override {}
  std::shared_ptr<::asset::ItemCollection> getCollection(std::int32_t) const override { return {}; }
  std::shared_ptr<::asset::ItemCollection> fetchCollection(std::string_view) const override { return {}; }
  ::loading::ManagerResult findCollection(std::string_view, const kyxAvatar2EntityLoadSettings&,
                                          std::shared_ptr<::asset::ItemCollection>&) const override {
    return std::unexpected(0);
  }
  std::shared_ptr<::asset::ItemCollection> findCollectionOfItem(std::uint32_t) const override { return {}; }
  std::shared_ptr<::asset::Item> findItem(std::uint32_t) const override { return {}; }
  void notifyLoaded(const std::shared_ptr<::asset::ItemCollection>&) override {}
  void notifyUnloaded(const std::shared_ptr<::asset::ItemCollection>&) override {}
  void addListener(std::shared_ptr<::asset::IItemCollectionListener> listener) override {
    listeners.push_back(std::move(listener));
  }
  void removeListener(const std::shared_ptr<::asset::IItemCollectionListener>& listener) override {
    std::erase(listeners, listener);
  }
  std::int32_t getNumberOutstandingAssets(const asset::specification::IManifest&) const override { return 0; }
  std::int32_t getEntityPendingCount(std::int32_t) const override { return 0; }

  // Registered listeners, which a test may notify itself.
  std::vector<std::shared_ptr<::asset::IItemCollectionListener>> listeners;
};

}  // namespace test_support
