/*
 * Implements the device's function tables with calls that write down what they were given. The
 * static functions get back to their recorder through an owner pointer stored beside the device
 * and in each object. Creation adds a record and an object with one reference, and releases only
 * lower the count. Objects are kept until the recorder goes, so tests can still count live ones
 * and surplus releases afterwards.
 */
#include "recording_device.h"

namespace texplug::testing {
namespace {

constexpr int32_t kInvalidArgument = -2147024809;  // what the real device answers for a bad description

}  // namespace

RecordingDevice::RecordingDevice() {
  static const GfxDeviceFunctions functions = {&RecordingDevice::createTexture2D,
                                               &RecordingDevice::createShaderResourceView,
                                               &RecordingDevice::createSamplerState};
  device_.functions = &functions;
  device_.owner = this;
}

// The downcast holds only for the pointer device() hands out, which is the base of a DeviceRecord.
RecordingDevice& RecordingDevice::of(GfxDevice* device) { return *static_cast<DeviceRecord*>(device)->owner; }

RecordingDevice::Object* RecordingDevice::make(Kind kind) {
  static const GfxObjectFunctions functions = {&RecordingDevice::addRef, &RecordingDevice::release};
  auto object = std::make_unique<Object>();
  object->functions = &functions;
  object->owner = this;
  object->kind = kind;
  // Each object has its own allocation, so its address stays valid when the vector grows.
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

uint32_t RecordingDevice::addRef(GfxObject* object) { return ++static_cast<Object*>(object)->references; }

uint32_t RecordingDevice::release(GfxObject* object) {
  auto* o = static_cast<Object*>(object);
  // A surplus release is counted and the count stays at 0; decrementing would wrap it and make the
  // object look alive.
  if (o->references == 0) {
    ++o->owner->overReleases_;
    return 0;
  }
  // A view's last release gives back its hold on the texture. A texture with one view has 2
  // references: releasing the texture leaves 1, and releasing the view then brings it to 0.
  if (--o->references == 0 && o->texture) release(o->texture);
  return o->references;
}

int32_t RecordingDevice::createTexture2D(GfxDevice* device, const GfxTexture2DDesc* desc,
                                         const GfxSubresourceData* data, GfxObject** texture) {
  RecordingDevice& self = of(device);
  *texture = nullptr;
  // An unset refusal matches no index. With two textures recorded, refuseTexture(0) stores 2 and
  // the next call is refused. The list does not grow on a refusal, so without the reset every
  // later call would be refused too.
  if (self.refuseTexture_ == self.textures.size()) {
    self.refuseTexture_.reset();
    return kInvalidArgument;
  }
  if (desc->width == 0 || desc->height == 0) return kInvalidArgument;
  Texture record{*desc, data ? data->rowPitch : 0, data ? data->slicePitch : 0, {}, self.make(Kind::Texture)};
  if (data && data->data) {
    const auto* bytes = static_cast<const uint8_t*>(data->data);
    // Copies whole rows including padding, so the caller's buffer must hold rowPitch bytes for the
    // last row as well.
    record.data.assign(bytes, bytes + static_cast<size_t>(data->rowPitch) * desc->height);
  }
  self.textures.push_back(std::move(record));
  *texture = self.textures.back().object;
  return 0;
}

int32_t RecordingDevice::createShaderResourceView(GfxDevice* device, GfxObject* resource,
                                                  const GfxShaderResourceViewDesc* desc, GfxObject** view) {
  RecordingDevice& self = of(device);
  *view = nullptr;
  if (self.refuseView_ == self.views.size()) {
    self.refuseView_.reset();
    return kInvalidArgument;
  }
  auto* texture = static_cast<Object*>(resource);
  Object* object = self.make(Kind::View);
  object->texture = texture;
  addRef(texture);
  self.views.push_back(View{*desc, texture, object});
  *view = object;
  return 0;
}

int32_t RecordingDevice::createSamplerState(GfxDevice* device, const GfxSamplerDesc* desc, GfxObject** sampler) {
  RecordingDevice& self = of(device);
  Object* object = self.make(Kind::Sampler);
  self.samplers.push_back(Sampler{*desc, object});
  *sampler = object;
  return 0;
}

size_t RecordingDevice::liveObjects(Kind kind) const {
  size_t live = 0;
  for (const auto& object : objects_) {
    if (object->kind == kind && object->references > 0) ++live;
  }
  return live;
}

// The result points into the views vector, so creating another view may invalidate it. An object
// that is not a recorded view gives null.
const RecordingDevice::View* RecordingDevice::viewOf(const void* object) const {
  for (const auto& view : views) {
    if (view.object == object) return &view;
  }
  return nullptr;
}

}  // namespace texplug::testing
