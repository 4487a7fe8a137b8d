#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "loading/load_settings.h"

namespace loading {

// Settings of one kind of asset that a load carries to its parser.
class CustomLoadSettings {
 public:
  virtual ~CustomLoadSettings() = default;
};

// The options text of a clip loaded from memory.
class ClipLoadSettings final : public CustomLoadSettings {
 public:
  explicit ClipLoadSettings(std::string options) : options(std::move(options)) {}
  std::string options;
};

// What travels with one asset load, from the entry point through the loader, its
// tasks, loaders and parsers to the completion callbacks. A plain value: every holder
// keeps its own copy and shares the custom settings.
struct LoadInfo {
  LoadInfo() = default;
  // For an entity; 0 for a load that belongs to none.
  explicit LoadInfo(std::int32_t entityId) : entityId(entityId) {}

  std::int32_t entityId = 0;
  kyxAvatar2RequestId requestId = kyxAvatar2RequestId_Invalid;
  kyxAvatar2EntityLoadSettings loadSettings = defaultLoadSettings();
  // Set for the model loads an avatar specification starts.
  std::uint8_t fromSpecification = 0;
  // Set for the built-in default model the entity service loads.
  std::uint8_t defaultModel = 0;
  // Nothing clears it; a collection loaded with it cleared is ignored by the default
  // animation packages.
  std::uint8_t loadFlagC = 1;
  std::shared_ptr<const CustomLoadSettings> customLoadSettings;
  // The content type the source reported, filled after the fetch.
  std::string contentType;
  // The disk cache's name for the fetched bytes; empty: derived from the URI.
  std::string cacheKey;
};

}  // namespace loading
