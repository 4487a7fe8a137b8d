#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "EnginePluginApi.h"
#include "decode/decoded_image.h"
#include "frame/decode_threads.h"
#include "frame/engine_binding.h"

namespace texplug {

// One image file to a grid of Direct3D 11 tile textures: the prepare starts the
// decode thread, render event 1 uploads every tile on the render thread, event 2
// releases the object to remove.
class TiledTexturePlugin {
 public:
  enum Event : int { kUpload = 1, kRelease = 2 };

  TiledTexturePlugin(TiledImageDecoder decoder, bool clearedAtStart)
      : decoder_(decoder), cleared_(clearedAtStart) {}

  void load(EngineInterfaces* interfaces, EngineDeviceEventCallback callback);
  // Unregisters from the engine, waits for a running decode and lets go of the sampler.
  void unload();
  void onDeviceEvent(int type);
  void onRenderEvent(int id);

  void prepare(const char* path, uint8_t viewMipFlag, int32_t filterMode, int32_t tilesAcross, int32_t tilesDown);
  GfxObject* view(int32_t tileIndex) const;
  void setObjectToRemove(GfxObject* object);
  bool decoded() const { return decoded_.load(std::memory_order_acquire); }
  bool uploaded() const { return uploaded_.load(std::memory_order_acquire); }
  bool cleared() const { return cleared_.load(std::memory_order_acquire); }
  int32_t width() const { return width_.load(std::memory_order_relaxed); }
  int32_t height() const { return height_.load(std::memory_order_relaxed); }
  int32_t tileWidth() const { return tileWidth_.load(std::memory_order_relaxed); }
  int32_t tileHeight() const { return tileHeight_.load(std::memory_order_relaxed); }
  GfxObject* lastTexture() const { return lastTexture_.load(std::memory_order_acquire); }

 private:
  void decode(const std::string& path, TileGrid grid);
  void upload();
  void releaseObjectToRemove();
  GfxSamplerDesc samplerDesc() const;

  const TiledImageDecoder decoder_;
  EngineBinding engine_;
  std::atomic<GfxDevice*> device_{nullptr};
  std::atomic<bool> decoded_{false};
  std::atomic<bool> uploaded_{false};
  std::atomic<bool> cleared_;
  std::atomic<uint8_t> viewMipFlag_{0};
  std::atomic<int32_t> filterMode_{0};
  std::atomic<int32_t> width_{0};
  std::atomic<int32_t> height_{0};
  std::atomic<int32_t> tileWidth_{0};
  std::atomic<int32_t> tileHeight_{0};
  // Written by the decode thread before decoded is set; emptied by the upload.
  TiledImage image_;
  mutable std::mutex viewsMutex_;
  std::vector<GfxObject*> views_;
  std::atomic<GfxObject*> lastTexture_{nullptr};
  std::atomic<GfxObject*> objectToRemove_{nullptr};
  GfxObject* sampler_ = nullptr;  // render thread only
  // Last member: destroyed first, so a running decode ends before the rest goes.
  DecodeThreads decodes_;
};

}  // namespace texplug
