/*
 * Creates, ends and waits on heap-held locks; create must have succeeded before a lock or wait,
 * which use the pointer unchecked.
 */
#include "platform/locks.h"

#include <new>

namespace kyxa {

bool Mutex::create() {
  mutex_.reset(new (std::nothrow) std::recursive_mutex);
  return mutex_ != nullptr;
}

bool Condition::create() {
  record_.reset(new (std::nothrow) Record);
  return record_ != nullptr;
}

void Condition::destroy() {
  if (!record_) return;
  record_->condition.notify_all();
  record_.reset();
}

void Condition::wait() {
  // Adopts the mutex the caller already holds; the release below leaves it locked on return.
  std::unique_lock lock(record_->mutex, std::adopt_lock);
  record_->condition.wait(lock);
  lock.release();
}

}  // namespace kyxa
