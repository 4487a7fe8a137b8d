/*
 * Loads animation assets from host buffers by giving each buffer a generated resource name and
 * running it through the synchronous loader. One template does the work for every asset kind; the
 * public methods choose the item type, the name format and whether load options apply. On success
 * the collection joins the animation tables' search order and its first item of the wanted type is
 * registered under the id returned to the host.
 */
#include <cinttypes>
#include <cstdio>

#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "animation/service/animation.h"
#include "loading/asset_loader.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"

// Animation assets the host hands in as buffers.
namespace animation {

template <typename ItemType>
kyxAvatar2Result Animation::loadFromMemory(const char* format, const void* data, std::size_t size,
                                           const char* options, std::uint32_t* assetId) {
  // A null buffer is accepted here when the size is 0. The output pointer is checked before
  // anything is written to it, and the id is zeroed next, so later failures leave 0 in it.
  if (assetId == nullptr || (data == nullptr && size != 0)) {
    KYX_LOG_AS(logger::Level::Error, "MemoryLoads",
        "An in-memory animation load needs a buffer and an output for the asset id");
    return kyxAvatar2Result_BadParameter;
  }
  *assetId = 0;
  // Each format must take an unsigned long long and then an int. The counter keeps names distinct
  // when the host reuses an address: a buffer at 0x7f00 with counter 3 becomes
  // in-memory-buffer-anim-hier-0x0000000000007f00-3.bin.
  char name[256];
  std::snprintf(name, sizeof name, format, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(data)),
                static_cast<int>(memoryLoadCounter_.fetch_add(1)));
  loading::LoadInfo info;
  if (options != nullptr) info.customLoadSettings = std::make_shared<loading::ClipLoadSettings>(options);
  std::shared_ptr<asset::ItemCollection> loaded;
  // The callback writes to a local by reference, which relies on the load finishing before this
  // call returns. A null collection leaves the local empty and ends in the error below.
  loading::loadFromMemorySync(
      name, name, static_cast<const std::uint8_t*>(data), size,
      [&loaded](std::string_view, std::shared_ptr<asset::ItemCollection> collection, const loading::LoadInfo&) {
        if (collection) loaded = std::move(collection);
      },
      info);
  if (!loaded) {
    KYX_LOG_AS(logger::Level::Error, "MemoryLoads", "Cannot load resource for %s", name);
    return kyxAvatar2Result_BadParameter;
  }
  // The list is held by reference, so the collection must stay alive until the item is registered.
  const auto& items = loaded->getItemsOfType<ItemType>();
  if (items.empty()) {
    KYX_LOG_AS(logger::Level::Error, "MemoryLoads", "No assets available for %s", name);
    return kyxAvatar2Result_BadParameter;
  }
  // Done only once a matching item is known to exist, so a failed load leaves the search order
  // untouched.
  animTables_->addToSearchOrder(loaded->assetId());
  *assetId = assetRegistry_.registerAsset(items.front(), loaded);
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result Animation::loadHierarchyFromMemory(const void* data, std::size_t size, std::uint32_t* assetId) {
  return loadFromMemory<asset::ModelAnimationHierarchy>("in-memory-buffer-anim-hier-0x%016llx-%d.bin", data, size,
                                                        nullptr, assetId);
}

kyxAvatar2Result Animation::loadClipFromMemory(const void* data, std::size_t size, const char* options,
                                               std::uint32_t* assetId) {
  return loadFromMemory<asset::ModelAnimationRtRigClip>("in-memory-buffer-anim-clip-0x%016llx-%d.anim", data, size,
                                                        options, assetId);
}

// Differs from loadClipFromMemory only in the extension of the generated name; item type and
// options handling are the same.
kyxAvatar2Result Animation::loadVersionedClipFromMemory(const void* data, std::size_t size, const char* options,
                                                     std::uint32_t* assetId) {
  return loadFromMemory<asset::ModelAnimationRtRigClip>("in-memory-buffer-anim-clip-0x%016llx-%d.anm", data, size,
                                                        options, assetId);
}

kyxAvatar2Result Animation::loadAnimStateMachineFromMemory(const void* data, std::size_t size,
                                                           std::uint32_t* assetId) {
  return loadFromMemory<asset::AnimStatMachineDefItem>(
      "in-memory-buffer-anim-state-machine-0x%016llx-%d.animstatemachine", data, size, nullptr, assetId);
}

}  // namespace animation
