#pragma once

#include <cstdint>

namespace avatar::context {
class BaseContext;
}

namespace animation_internal {

// Base of the reference objects the host holds as animation handles. Each takes the
// context's next avatar id, so ids are unique within a context.
class ExternalRefBase {
 public:
  // A context without an id provider stops the process.
  explicit ExternalRefBase(const avatar::context::BaseContext& context);
  virtual ~ExternalRefBase() = default;
  ExternalRefBase(const ExternalRefBase&) = delete;
  ExternalRefBase& operator=(const ExternalRefBase&) = delete;

  std::uint32_t id() const { return id_; }

 private:
  std::uint32_t id_;
};

}  // namespace animation_internal
