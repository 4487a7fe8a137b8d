#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "GraphicsDevice.h"

namespace texplug::testing {

// A Direct3D 11 stand-in that records every call: the descriptions, a copy of each
// texture's initial data and every object's references. A view holds a reference
// to its texture, as the real device does. Objects stay inspectable after their
// last release. Not thread-safe: the render thread calls it, tests read it after.
class RecordingDevice {
 public:
  enum class Kind { Texture, View, Sampler };

  struct Object : GfxObject {
    RecordingDevice* owner = nullptr;
    Kind kind = Kind::Texture;
    uint32_t references = 1;
    Object* texture = nullptr;  // a view's texture
  };

  struct Texture {
    GfxTexture2DDesc desc;
    uint32_t rowPitch;
    uint32_t slicePitch;
    std::vector<uint8_t> data;  // rowPitch × height bytes
    Object* object;
  };
  struct View {
    GfxShaderResourceViewDesc desc;
    Object* texture;
    Object* object;
  };
  struct Sampler {
    GfxSamplerDesc desc;
    Object* object;
  };

  RecordingDevice();
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  GfxDevice* device() { return &device_; }

  // The n-th texture or view created from now on (0 the next one) is refused.
  void refuseTexture(size_t n) { refuseTexture_ = textures.size() + n; }
  void refuseView(size_t n) { refuseView_ = views.size() + n; }

  // Objects whose references have not all been released.
  size_t liveObjects(Kind kind) const;
  // Releases of an object that had no reference left.
  int overReleases() const { return overReleases_; }

  const View* viewOf(const void* object) const;

  std::vector<Texture> textures;
  std::vector<View> views;
  std::vector<Sampler> samplers;

 private:
  Object* make(Kind kind);
  static uint32_t addRef(GfxObject* object);
  static uint32_t release(GfxObject* object);
  static int32_t createTexture2D(GfxDevice* device, const GfxTexture2DDesc* desc, const GfxSubresourceData* data,
                                 GfxObject** texture);
  static int32_t createShaderResourceView(GfxDevice* device, GfxObject* resource,
                                          const GfxShaderResourceViewDesc* desc, GfxObject** view);
  static int32_t createSamplerState(GfxDevice* device, const GfxSamplerDesc* desc, GfxObject** sampler);
  static RecordingDevice& of(GfxDevice* device);

  struct DeviceRecord : GfxDevice {
    RecordingDevice* owner;
  };
  DeviceRecord device_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::optional<size_t> refuseTexture_;
  std::optional<size_t> refuseView_;
  int overReleases_ = 0;
};

}  // namespace texplug::testing
