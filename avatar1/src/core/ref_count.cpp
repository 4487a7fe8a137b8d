/*
 * Lets go of shared objects: the release call that takes the count from 1 to 0 deletes the object.
 */
#include "core/ref_count.h"

#include "core/log_message.h"

namespace kyxavatar {

AvatarRefCount::~AvatarRefCount() {
  if (count_.load(std::memory_order_relaxed) != 0)
    LogMessage(kLogWarning, kUnitAvatar, "AvatarRefCount: Non zero ref count on destruction");
}

void AvatarRefCount::release() {
  std::int32_t count = count_.load(std::memory_order_relaxed);
  do {
    // A failed exchange reloads count, so this test sees the fresh value and the count never drops
    // below 0 here.
    if (count < 1) return;
  } while (!count_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
  if (count == 1) delete this;
}

}  // namespace kyxavatar
