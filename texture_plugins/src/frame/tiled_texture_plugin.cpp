/*
 * Takes one image file to a grid of Direct3D 11 textures, each reached through a shader resource
 * view. prepare starts the decode thread directly, and the upload event later turns the decoded
 * tiles into textures and publishes the views by index. The decoded flag passes the tiles from the
 * decode thread to the upload, and the uploaded flag tells the host that the views are ready.
 * Views are released one at a time, through setObjectToRemove followed by the release event.
 */
#include "frame/tiled_texture_plugin.h"

#include <cstring>
#include <string>

#include "frame/image_path.h"

namespace texplug {
namespace {

GfxTexture2DDesc tileTextureDesc(const TiledImage& image) {
  GfxTexture2DDesc desc{};
  desc.width = static_cast<uint32_t>(image.tileWidth);
  desc.height = static_cast<uint32_t>(image.tileHeight);
  desc.mipLevels = 1;
  desc.arraySize = 1;
  // Four bytes per pixel, which the row pitch in upload relies on.
  desc.format = GFX_FORMAT_R8G8B8A8_UNORM;
  desc.sampleCount = 1;
  desc.sampleQuality = 0;
  desc.usage = GFX_USAGE_DEFAULT;
  desc.bindFlags = GFX_BIND_SHADER_RESOURCE;
  return desc;
}

void release(GfxObject* object) {
  if (object) object->functions->release(object);
}

}  // namespace

void TiledTexturePlugin::load(EngineInterfaces* interfaces, EngineDeviceEventCallback callback) {
  engine_.load(interfaces, callback);
  // May store null when the engine has no device yet; the initialize event fetches it again, and
  // upload does nothing without one.
  device_.store(engine_.d3d11Device(), std::memory_order_release);
  engine_.renderer();
}

void TiledTexturePlugin::unload() {
  engine_.unload();
  // Waits after unregistering, because a running decode still writes into this object.
  decodes_.waitForAll();
  release(sampler_);
  sampler_ = nullptr;
}

void TiledTexturePlugin::onDeviceEvent(int type) {
  if (type != ENGINE_DEVICE_EVENT_INITIALIZE) return;
  device_.store(engine_.d3d11Device(), std::memory_order_release);
  engine_.renderer();
}

void TiledTexturePlugin::onRenderEvent(int id) {
  switch (id) {
    case kUpload: upload(); break;
    case kRelease: releaseObjectToRemove(); break;
    default: break;
  }
}

void TiledTexturePlugin::prepare(const char* path, uint8_t viewMipFlag, int32_t filterMode, int32_t tilesAcross,
                                 int32_t tilesDown) {
  decoded_.store(false, std::memory_order_release);
  uploaded_.store(false, std::memory_order_release);
  viewMipFlag_.store(viewMipFlag, std::memory_order_relaxed);
  filterMode_.store(filterMode, std::memory_order_relaxed);
  // Refused input returns after the flags are cleared, so the host sees decoded stay false rather
  // than the previous image's result.
  if (!path || ::strnlen(path, ImagePath::kCapacity) >= ImagePath::kCapacity) return;
  // The tile cutter divides by both counts, so zero must not get through.
  if (tilesAcross <= 0 || tilesDown <= 0) return;
  // Copies the path into the work, which runs after this call may have returned and the caller's
  // buffer has gone.
  decodes_.start([this, file = std::string(path), grid = TileGrid{tilesAcross, tilesDown}] { decode(file, grid); });
}

void TiledTexturePlugin::decode(const std::string& path, TileGrid grid) {
  auto image = decoder_(path.c_str(), grid);
  if (!image) return;
  width_.store(image->width, std::memory_order_relaxed);
  height_.store(image->height, std::memory_order_relaxed);
  tileWidth_.store(image->tileWidth, std::memory_order_relaxed);
  tileHeight_.store(image->tileHeight, std::memory_order_relaxed);
  image_ = std::move(*image);
  // The release store comes after the sizes and tiles, so whoever reads the flag as true finds
  // them complete.
  decoded_.store(true, std::memory_order_release);
}

GfxObject* TiledTexturePlugin::view(int32_t tileIndex) const {
  std::lock_guard lock(viewsMutex_);
  if (tileIndex < 0 || static_cast<size_t>(tileIndex) >= views_.size()) return nullptr;
  // Handed out without adding a reference, so the pointer is good only while the view itself
  // lives.
  return views_[static_cast<size_t>(tileIndex)];
}

void TiledTexturePlugin::setObjectToRemove(GfxObject* object) {
  objectToRemove_.store(object, std::memory_order_relaxed);
  // Cleared here rather than in prepare, so the flag follows the removal of this object and not
  // the loading of an image.
  cleared_.store(false, std::memory_order_release);
}

GfxSamplerDesc TiledTexturePlugin::samplerDesc() const {
  GfxSamplerDesc desc{};
  switch (filterMode_.load(std::memory_order_relaxed)) {
    case 0: desc.filter = GFX_FILTER_MIN_MAG_LINEAR_MIP_POINT; break;
    case 1: desc.filter = GFX_FILTER_MIN_MAG_MIP_LINEAR; break;
    case 2:
      desc.filter = GFX_FILTER_ANISOTROPIC;
      desc.maxAnisotropy = 16;
      break;
    default: break;
  }
  // Coordinates outside 0 to 1 repeat the texture on all three axes.
  desc.addressU = desc.addressV = desc.addressW = GFX_ADDRESS_WRAP;
  desc.mipLodBias = 0.0f;
  desc.comparisonFunc = GFX_COMPARISON_ALWAYS;
  desc.minLod = 0.0f;
  // Equal limits of 0 hold sampling to the top level, the one level the tile textures have.
  desc.maxLod = 0.0f;
  return desc;
}

void TiledTexturePlugin::upload() {
  GfxDevice* device = device_.load(std::memory_order_acquire);
  // An empty tile list means nothing was decoded or an earlier upload used it up, so a repeated
  // event does nothing.
  if (!device || !decoded_.load(std::memory_order_acquire) || image_.tiles.empty()) return;
  const GfxTexture2DDesc textureDesc = tileTextureDesc(image_);
  GfxShaderResourceViewDesc viewDesc{};
  viewDesc.format = GFX_FORMAT_R8G8B8A8_UNORM;
  viewDesc.viewDimension = GFX_SRV_DIMENSION_TEXTURE2D;
  viewDesc.mostDetailedMip = 0;
  // UINT32_MAX asks Direct3D for all levels from the most detailed one down. As the textures have
  // a single level, both choices cover the same data.
  viewDesc.mipLevels = viewMipFlag_.load(std::memory_order_relaxed) == 1 ? 1u : UINT32_MAX;

  // Collected in a local list so that a failure midway leaves the published views untouched.
  std::vector<GfxObject*> views(image_.tiles.size(), nullptr);
  GfxObject* lastTexture = nullptr;
  bool failed = false;
  for (size_t i = 0; i < image_.tiles.size() && !failed; ++i) {
    // The pitch is the byte length of a tile row: 256 pixels give 1024. The last value, the slice
    // pitch, has no meaning for a 2D texture.
    const GfxSubresourceData initial{image_.tiles[i].get(), textureDesc.width * 4, 0};
    GfxObject* texture = nullptr;
    if (device->functions->createTexture2D(device, &textureDesc, &initial, &texture) < 0 || !texture) {
      failed = true;
      break;
    }
    if (device->functions->createShaderResourceView(device, texture, &viewDesc, &views[i]) < 0 || !views[i]) {
      views[i] = nullptr;
      failed = true;
    }
    // Kept as a bare pointer with no reference of its own; it stays valid through the last tile's
    // view.
    lastTexture = texture;
    // The view keeps the texture alive from here on.
    texture->functions->release(texture);
    // The texture was created with its own copy of the data, so freeing each tile at once keeps
    // the two full sets from existing together.
    image_.tiles[i].reset();
  }
  image_.tiles.clear();
  if (failed) {
    // Tiles not reached, or whose view failed, are null here and skipped by release.
    for (GfxObject* made : views) release(made);
    return;
  }

  const GfxSamplerDesc sampler = samplerDesc();
  release(sampler_);
  sampler_ = nullptr;
  // A missing sampler does not fail the upload; the views are published regardless.
  if (device->functions->createSamplerState(device, &sampler, &sampler_) < 0) sampler_ = nullptr;

  {
    std::lock_guard lock(viewsMutex_);
    // Replacing the list under the lock lets view see either the old set or the new one, not a
    // mixture. The old views are not released by this.
    views_ = std::move(views);
  }
  lastTexture_.store(lastTexture, std::memory_order_release);
  // Goes last, so a host that sees it set can already fetch the new views and last texture.
  uploaded_.store(true, std::memory_order_release);
}

void TiledTexturePlugin::releaseObjectToRemove() {
  // Taking the pointer out means a repeated event cannot release the same reference twice; with
  // nothing pending, cleared is left as it was.
  GfxObject* object = objectToRemove_.exchange(nullptr, std::memory_order_relaxed);
  if (!object) return;
  object->functions->release(object);
  cleared_.store(true, std::memory_order_release);
}

}  // namespace texplug
