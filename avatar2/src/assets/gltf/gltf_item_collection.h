#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/gltf/gltf_tint.h"
#include "loading/load_info.h"
#include "assets/gltf/gltf_model.h"
#include "assets/item_collection.h"
#include "assets/node_item.h"

namespace asset {

// Everything built from one GLB avatar model, with the model itself until the host
// releases the source data.
class GltfItemCollection final : public ItemCollection {
 public:
  GltfItemCollection(IAssetIdSource* idSource, bool useDefaultImage);

  bool isSourceDataReleased() const override;
  void releaseSourceData() override;
  // The host hands the model back from any thread while the main thread's update asks:
  // what the host did before handing it back is seen by whoever sees it ready.
  bool isReadyToRender() const override { return readyToRender_.load(std::memory_order_acquire); }
  void setReadyToRender() override { readyToRender_.store(true, std::memory_order_release); }

  bool buildItems(const loading::LoadInfo& load, const TintColor& tint);

  const std::shared_ptr<gltf::Model>& model() const { return model_; }
  const std::vector<std::uint8_t>& embeddedBinary() const { return embeddedBinary_; }
  // What the load asked for, copied from its load info.
  const kyxAvatar2EntityLoadSettings& loadSettings() const { return loadSettings_; }
  bool fromSpecification() const { return fromSpecification_ != 0; }
  bool defaultModel() const { return defaultModel_ != 0; }
  bool loadFlagC() const { return loadFlagC_ != 0; }
  bool hasDefaultMorphWeights() const { return hasDefaultMorphWeights_; }

 private:
  bool buildImages(std::vector<std::int32_t>& imageIndices);
  bool buildMeshes();
  bool fitTextureBudget();
  void fileItem(const std::shared_ptr<Item>& item, std::type_index type);

  std::shared_ptr<gltf::Model> model_;
  std::vector<std::uint8_t> embeddedBinary_;
  kyxAvatar2EntityLoadSettings loadSettings_ = loading::defaultLoadSettings();
  std::uint8_t fromSpecification_ = 0;
  std::uint8_t defaultModel_ = 0;
  std::uint8_t loadFlagC_ = 1;
  std::atomic<bool> readyToRender_ = false;
  bool hasDefaultMorphWeights_ = false;
};

std::shared_ptr<GltfItemCollection> loadGltfItemCollection(std::string_view name, const std::uint8_t* bytes,
                                                           std::uint64_t byteCount, bool useDefaultImage,
                                                           const TintColor& tint, IAssetIdSource* idSource,
                                                           const loading::LoadInfo& load);
std::shared_ptr<GltfItemCollection> loadGltfItemCollectionFromModel(std::string_view name, const gltf::Model& model,
                                                                    bool useDefaultImage, const TintColor& tint,
                                                                    IAssetIdSource* idSource,
                                                                    const loading::LoadInfo& load);

// The name of the node that no other node lists as a child (first in byte order), or
// an empty text.
std::string findRootNodeName(const ItemList& nodes);

}  // namespace asset
