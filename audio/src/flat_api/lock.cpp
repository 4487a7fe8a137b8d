/*
 * Hides a recursive mutex behind a pointer, so that code using the lock never needs the mutex's
 * definition.
 */
#include "flat_api/lock.h"

#include <mutex>
#include <new>

namespace kyxa {

struct FlatLock {
  std::recursive_mutex mutex;
};

bool createLock(FlatLock** lock) {
  *lock = new (std::nothrow) FlatLock;
  return *lock != nullptr;
}

void destroyLock(FlatLock* lock) { delete lock; }

void enterLock(FlatLock* lock) { lock->mutex.lock(); }

void leaveLock(FlatLock* lock) { lock->mutex.unlock(); }

}  // namespace kyxa
