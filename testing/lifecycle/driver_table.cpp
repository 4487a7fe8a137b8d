#include <array>

#include "library_driver.h"

namespace lifecycle {

extern const LibraryDriver kAvatar2Driver, kBodyDriver, kAudioDriver, kInteractionDriver, kGpuSkinningDriver,
    kPluginTrackingDriver, kAvatar1Driver, kIpcDriver, kPictorDriver, kTesselDriver, kVitrumDriver, kGlazierDriver;

const LibraryDriver* findDriver(const std::string& name) {
  static const std::array kDrivers{&kAvatar2Driver,         &kBodyDriver,    &kAudioDriver, &kInteractionDriver,
                                   &kGpuSkinningDriver,     &kPluginTrackingDriver, &kAvatar1Driver, &kIpcDriver,
                                   &kPictorDriver,          &kTesselDriver,  &kVitrumDriver, &kGlazierDriver};
  for (const LibraryDriver* driver : kDrivers)
    if (name == driver->name) return driver;
  return nullptr;
}

}  // namespace lifecycle
