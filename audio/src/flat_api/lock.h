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
