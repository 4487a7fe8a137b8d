#pragma once

namespace kyxa {

// The flat context's lock: recursive, so a thread that holds it may enter it again.
struct FlatLock;

// False when memory is short (*lock is then null).
bool createLock(FlatLock** lock);
void destroyLock(FlatLock* lock);  // null ignored
void enterLock(FlatLock* lock);
void leaveLock(FlatLock* lock);

}  // namespace kyxa

namespace kyxa {

// Holds a flat lock for a scope; a null lock (a context without one) is not taken.
class FlatLockGuard {
 public:
  explicit FlatLockGuard(FlatLock* lock) : lock_(lock) {
    if (lock_) enterLock(lock_);
  }
  ~FlatLockGuard() {
    if (lock_) leaveLock(lock_);
  }
  FlatLockGuard(const FlatLockGuard&) = delete;
  FlatLockGuard& operator=(const FlatLockGuard&) = delete;

 private:
  FlatLock* lock_;
};

}  // namespace kyxa
