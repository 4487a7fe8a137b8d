#pragma once

#include <atomic>
#include <cstdint>

#include "EnginePluginApi.h"
#include "decode/decoded_image.h"
#include "frame/decode_threads.h"
#include "frame/engine_binding.h"
#include "frame/image_path.h"

namespace texplug {

// One image file to one OpenGL texture: render event 1 starts the decode thread,
// event 2 uploads on the render thread, event 4 deletes the texture to remove.
class SingleTexturePlugin {
 public:
  enum Event : int { kDecode = 1, kUpload = 2, kDelete = 4 };

  explicit SingleTexturePlugin(SingleImageDecoder decoder) : decoder_(decoder) {}

  void load(EngineInterfaces* interfaces, EngineDeviceEventCallback callback);
  // Unregisters from the engine and waits for a running decode.
  void unload();
  void onDeviceEvent(int type);
  void onRenderEvent(int id);

  void prepare(const char* path, int32_t filterMode);
  int32_t width() const { return width_.load(std::memory_order_relaxed); }
  int32_t height() const { return height_.load(std::memory_order_relaxed); }
  bool decoded() const { return decoded_.load(std::memory_order_acquire); }
  bool uploaded() const { return uploaded_.load(std::memory_order_acquire); }
  bool cleared() const { return cleared_.load(std::memory_order_acquire); }
  uint32_t texture() const { return texture_.load(std::memory_order_acquire); }
  void setTextureToRemove(int32_t name);

 private:
  void startDecode();
  void decode(const std::string& path);
  void upload();
  void deleteTextureToRemove();

  const SingleImageDecoder decoder_;
  EngineBinding engine_;
  ImagePath path_;
  std::atomic<bool> decoded_{false};
  std::atomic<bool> uploaded_{false};
  std::atomic<bool> cleared_{false};
  std::atomic<int32_t> filterMode_{0};
  std::atomic<int32_t> width_{0};
  std::atomic<int32_t> height_{0};
  // Written by the decode thread before decoded is set; taken by the upload.
  DecodedImage image_;
  std::atomic<uint32_t> texture_{0};
  std::atomic<int32_t> textureToRemove_{0};
  // Last member: destroyed first, so a running decode ends before the rest goes.
  DecodeThreads decodes_;
};

}  // namespace texplug
