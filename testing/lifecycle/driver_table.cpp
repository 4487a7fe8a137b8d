/*
 * Gathers the drivers defined in other source files into one constant table, which callers list
 * whole or search by exact name.
 */
#include <array>

#include "library_driver.h"

namespace lifecycle {

extern const LibraryDriver kAvatar2Driver, kBodyDriver, kAudioDriver, kInteractionDriver, kGpuSkinningDriver,
    kPluginTrackingDriver, kAvatar1Driver, kIpcDriver, kPictorDriver, kTesselDriver, kVitrumDriver, kGlazierDriver;

namespace {

// The size is fixed at 12: an entry dropped without lowering it leaves a null pointer at the end,
// which findDriver would dereference.
constexpr std::array<const LibraryDriver*, 12> kDrivers{
    &kAvatar2Driver,        &kBodyDriver,    &kAudioDriver, &kInteractionDriver, &kGpuSkinningDriver,
    &kPluginTrackingDriver, &kAvatar1Driver, &kIpcDriver,   &kPictorDriver,      &kTesselDriver,
    &kVitrumDriver,         &kGlazierDriver};

}  // namespace

std::span<const LibraryDriver* const> allDrivers() { return kDrivers; }

const LibraryDriver* findDriver(const std::string& name) {
  for (const LibraryDriver* driver : kDrivers)
    if (name == driver->name) return driver;
  return nullptr;
}

}  // namespace lifecycle
