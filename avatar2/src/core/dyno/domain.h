#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/dyno/ids.h"
#include "core/dyno/json_reader.h"

namespace dyno {

struct DomainSettings {
  // Type definitions read right after the primitives, when given.
  std::unique_ptr<JsonReader> jsonReader;
};

// The process-wide dyno state: brought up once per start of the runtime, with the
// fourteen primitive types, and torn down again.
class Domain {
 public:
  using OnInitialized = std::function<bool(std::vector<TypeID>* createdTypes)>;
  using OnShutdown = std::function<bool()>;

  // Fails, logging, and leaves the domain torn down when it is already up.
  static bool initialize(DomainSettings settings, OnInitialized onInitialized,
                         OnShutdown onShutdown, std::vector<TypeID>* createdTypes);
  static bool initializeWithDefaults();
  // True when the whole domain was up and the stored callback agreed; every step of
  // the tear-down runs regardless.
  static bool shutdown();
};

}  // namespace dyno
