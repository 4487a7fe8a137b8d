#pragma once

namespace object {

// Base of the objects the host holds by pointer. While the registry is on, each one
// is listed from construction to destruction, so that a pointer handed back can be
// checked before it is used. Objects are made and destroyed on the main thread or under
// the system lock; the list is guarded by a reader-writer lock, so isAlive may be called
// from any thread.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True only while the registry is on and lists the pointer.
  static bool isAlive(const void* pointer);
};

// Empties the list and switches the registry on; answers 0.
int initializeObjectRegistry();
// Releases the list and switches the registry off; answers 0.
int shutdownObjectRegistry();
// Destroys every listed object, newest first, after a warning with their number.
void destroyLeftoverObjects();

}  // namespace object
