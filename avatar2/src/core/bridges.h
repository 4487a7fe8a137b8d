#pragma once

#include "core/facet.h"

// Facet bridges: each ties a process-wide module to the context's lifetime and
// announces the module's start and end.
namespace avatarSystem {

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

namespace object {
class Object_facetBridge final : public avatar::Facet<Object_facetBridge> {
 public:
  Object_facetBridge();
  ~Object_facetBridge() override;
};
}  // namespace object
