/*
 * Serves one glTF image to the host as an ImageItem. create builds the item and picks its host
 * format, giving null when there is none; getInfo and copyData then answer for the levels from the
 * base level down. Size and format are copied into the item while the pixel bytes are read from
 * the shared model on demand, so after releaseSourceData getInfo still answers but copyData fails.
 */
#include "assets/images/gltf_image_item.h"

#include "assets/images/gltf_image_data.h"
#include "assets/images/gltf_image_format.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"

namespace asset {

GltfImageItem::GltfImageItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model, tinygltf::Image& image,
                             std::int32_t imageIndex)
    : ImageItem(assetId, image.name),
      imageIndex_(imageIndex),
      width_(image.width),
      height_(image.height),
      mipCount_(images::mipCount(image)),
      image_(&image),
      model_(std::move(model)) {}

std::shared_ptr<GltfImageItem> GltfImageItem::create(std::shared_ptr<gltf::Model> model, tinygltf::Image& image,
                                                     std::int32_t imageIndex, std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: glTF image load");
  auto item = std::make_shared<GltfImageItem>(assetId, std::move(model), image, imageIndex);
  // The format must be known and the component count must match it. Otherwise, as for an image
  // that is not 8 bits deep, hostFormat_ keeps its zero and the test below returns null.
  if (image.bits == 8) {
    const std::int32_t format = images::imageFormat(image);
    if (const auto host = images::hostImageFormat(format)) {
      if (image.component == host->components) item->hostFormat_ = host->value;
    } else {
      KYX_LOG_AS(logger::Level::Error, "GltfImageItem", "Unexpected image format (%d)", format);
    }
  }
  if (item->hostFormat_ == 0) {
    KYX_LOG_AS(logger::Level::Error, "GltfImageItem", "glTF unsupported image format %s", image.mimeType.c_str());
    return nullptr;
  }
  return item;
}

void GltfImageItem::releaseSourceData() {
  // Both go together: the raw pointer relies on model_ to keep the document alive, and dataSize
  // reports zero once either is gone.
  image_ = nullptr;
  model_.reset();
}

std::uint32_t GltfImageItem::dataSize() const {
  return image_ && model_ ? images::imageDataSize(*model_, *image_, baseLevel_) : 0;
}

AssetResult GltfImageItem::getInfo(ImageInfo& info) const {
  info.assetId = assetId();
  info.format = hostFormat_;
  // Each level halves the sides, so a 1024 by 512 image with 11 levels reports 256 by 128 and 9
  // levels at base level 2.
  info.width = static_cast<std::uint32_t>(width_ >> baseLevel_);
  info.height = static_cast<std::uint32_t>(height_ >> baseLevel_);
  info.mipCount = static_cast<std::uint32_t>(mipCount_ - baseLevel_);
  info.dataSize = dataSize();
  return AssetResult::ok();
}

AssetResult GltfImageItem::copyData(void* destination, std::uint32_t destinationSize) const {
  if (!image_ || !model_ || model_->document.images.empty()) return AssetResult::fail(AssetError::DataNotAvailable);
  const std::uint32_t size = dataSize();
  // A size of zero counts as missing data, not as an empty success.
  if (size == 0) return AssetResult::fail(AssetError::DataNotAvailable);
  if (destinationSize < size) {
    KYX_LOG_AS(logger::Level::Error, "GltfImageItem",
        "Buffer size: %d is smaller than: %d", static_cast<int>(destinationSize),
            static_cast<int>(size));
    return AssetResult::fail(AssetError::BufferTooSmall);
  }
  if (!images::copyImageData(*model_, *image_, destination, destinationSize, baseLevel_)) {
    KYX_LOG_AS(logger::Level::Error, "GltfImageItem", "Failed to copy image data");
    return AssetResult::fail(AssetError::Unknown);
  }
  return AssetResult::ok();
}

}  // namespace asset
