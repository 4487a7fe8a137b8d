#pragma once

#include <atomic>
#include <cstdint>

namespace asset {

// Where items draw their asset ids from: one process-wide counter whose increment
// and answer are one atomic step, so concurrent builders never share an id.
class IAssetIdSource {
 public:
  virtual ~IAssetIdSource() = default;
  virtual std::uint32_t nextAssetId() = 0;
};

// The counter itself: 0 at construction, so the first id is 1.
class AssetIdCounter final : public IAssetIdSource {
 public:
  std::uint32_t nextAssetId() override { return counter_.fetch_add(1, std::memory_order_relaxed) + 1; }

 private:
  std::atomic<std::uint32_t> counter_{0};
};

}  // namespace asset
