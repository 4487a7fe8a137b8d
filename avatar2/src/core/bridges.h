#pragma once

#include "core/facet.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

// Facet bridges: each ties a process-wide module to the context's lifetime and
// announces the module's start and end.
namespace avatarSystem {

// Routes the JSON library's allocations through the runtime's allocator.
class Jansson_facetBridge final : public avatar::Facet<Jansson_facetBridge> {
 public:
  Jansson_facetBridge();
  ~Jansson_facetBridge() override;
};

class Dyno_facetBridge final : public avatar::Facet<Dyno_facetBridge> {
 public:
  Dyno_facetBridge();
  ~Dyno_facetBridge() override;
  // Whether dyno came up; start-up fails without it.
  bool initialized() const { return initialized_; }

 private:
  bool initialized_;
};

namespace events {
class EventSystem_facetBridge final : public avatar::Facet<EventSystem_facetBridge> {
 public:
  EventSystem_facetBridge();
  ~EventSystem_facetBridge() override;
};
}  // namespace events

namespace profiling {
class Profiling_facetBridge final : public avatar::Facet<Profiling_facetBridge> {
 public:
  Profiling_facetBridge();
  ~Profiling_facetBridge() override;
};
}  // namespace profiling

}  // namespace avatarSystem

namespace mem {
// Installs the host's allocation callbacks for the life of the system. The leak check
// runs at the very end of tear-down, once everything tracked is gone.
class Memory_facetBridge final : public avatar::Facet<Memory_facetBridge> {
 public:
  Memory_facetBridge(kyxAvatar2AllocateCallback allocate, kyxAvatar2FreeCallback free, void* context,
                     bool leakCheck);
  ~Memory_facetBridge() override;
};
}  // namespace mem

namespace object {
class Object_facetBridge final : public avatar::Facet<Object_facetBridge> {
 public:
  Object_facetBridge();
  ~Object_facetBridge() override;
};
}  // namespace object
