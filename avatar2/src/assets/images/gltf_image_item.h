/*
 * Declares the image item that shares ownership of a glTF model and hands out one of its images,
 * with dimensions, level count and host format held apart from the pixel source so that they
 * survive its release.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "assets/gltf/gltf_model.h"
#include "assets/image_item.h"

namespace asset {

// One decoded image of the document, read from the shared model.
class GltfImageItem final : public ImageItem {
 public:
  static std::shared_ptr<GltfImageItem> create(std::shared_ptr<gltf::Model> model, tinygltf::Image& image,
                                               std::int32_t imageIndex, std::uint32_t assetId);
  // Public because std::make_shared calls it; create is the way in, as only it fills hostFormat_.
  GltfImageItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model, tinygltf::Image& image,
                std::int32_t imageIndex);

  void releaseSourceData() override;
  AssetResult getInfo(ImageInfo& info) const override;
  AssetResult copyData(void* destination, std::uint32_t destinationSize) const override;
  // Counts from level 0 whatever the base level, unlike the count getInfo reports.
  std::uint32_t mipCount() const override { return static_cast<std::uint32_t>(mipCount_); }
  std::uint32_t baseLevel() const override { return baseLevel_; }
  void setBaseLevel(std::uint32_t level) override { baseLevel_ = level; }

  std::int32_t imageIndex() const { return imageIndex_; }
  std::uint32_t hostFormat() const { return hostFormat_; }

 private:
  std::uint32_t dataSize() const;

  std::int32_t imageIndex_;
  std::int64_t width_;
  std::int64_t height_;
  std::int64_t mipCount_;
  // Zero means no host format; create returns null instead of such an item.
  std::uint32_t hostFormat_ = 0;
  std::uint32_t baseLevel_ = 0;
  // Not owned: it relies on model_ holding the document, and is null after releaseSourceData.
  const tinygltf::Image* image_;
  std::shared_ptr<gltf::Model> model_;
};

}  // namespace asset
