#pragma once

#include <memory>

#include "core/object.h"

namespace tracking {

// What the host holds for one provider: a live object owning it. The handle is the
// item's address and is accepted only while the item is alive.
template <class Provider>
class ExternalItem final : public object::Object {
 public:
  explicit ExternalItem(std::unique_ptr<Provider> owned) : provider(std::move(owned)) {}

  // The item behind a handle, or null when the handle names no live object.
  static ExternalItem* fromHandle(void* handle) {
    return object::Object::isAlive(handle) ? static_cast<ExternalItem*>(static_cast<object::Object*>(handle)) : nullptr;
  }
  void* handle() { return static_cast<object::Object*>(this); }

  std::unique_ptr<Provider> provider;
};

}  // namespace tracking
